// Notification preferences: which channels each event reaches, the WhatsApp order sources and
// Do Not Disturb. The screen edits a draft, which joins the unsaved-changes bar while it differs.
import { useCallback, useEffect, useMemo } from 'react';
import {
  Button,
  Checkbox,
  ErrorState,
  Notice,
  Select,
  SkeletonText,
  Switch,
  TextField,
  toast,
} from '../../../components';
import { colors, fontSizes, fontWeights, space } from '../../../components/theme/tokens';
import {
  CHANNEL_LABELS,
  CHANNELS,
  groupEvents,
  groupLabel,
  isChannelOn,
  LANGUAGES,
  ORDER_SOURCE_LABELS,
  ORDER_SOURCES,
  preferencesDiffer,
  quietHoursIncomplete,
  resetEvent,
  textIn,
  timezones,
  whatsAppSources,
  type Language,
} from '../../../services/notifications/preferences';
import { useNotificationPreferencesStore } from '../../../services/notifications/preferencesStore';
import { useResponsive } from '../../../stores/responsive';
import { useUnsavedChanges } from '../../../stores/unsavedChanges';

// A shop-wide default is on, off, or left to each event.
const DEFAULT_CHOICES = [
  { value: 'event', label: 'Per event' },
  { value: 'on', label: 'On for all' },
  { value: 'off', label: 'Off for all' },
];
const defaultChoice = (v: boolean | undefined) => (v === undefined ? 'event' : v ? 'on' : 'off');

export default function NotificationSettingsScreen() {
  const { catalog, stored, draft, isLoading, isSaving, error } = useNotificationPreferencesStore();
  const store = useNotificationPreferencesStore.getState;
  const { isMobile } = useResponsive();

  useEffect(() => {
    void store().refresh();
  }, [store]);

  const dirty = draft !== null && preferencesDiffer(stored, draft);

  const save = useCallback(async () => {
    const current = store().draft;
    if (current && quietHoursIncomplete(current)) {
      toast('Add start and end times for Do Not Disturb.', { tone: 'critical' });
      throw new Error('Do Not Disturb times missing');
    }
    const failure = await store().save();
    if (failure) {
      toast(failure, { tone: 'critical' });
      throw new Error(failure);
    }
    toast('Notification preferences saved.', { tone: 'success' });
  }, [store]);
  const discard = useCallback(() => store().resetDraft(), [store]);
  useUnsavedChanges({ isDirty: dirty, onSave: save, onDiscard: discard });

  const zones = useMemo(() => timezones().map((z) => ({ value: z, label: z })), []);

  if (error && !draft)
    return (
      <div style={{ padding: space[6] }}>
        <ErrorState
          message="Notification preferences could not be loaded."
          onRetry={() => void store().refresh()}
          retryLabel="Retry"
        />
      </div>
    );
  if (isLoading || !draft)
    return (
      <div style={{ padding: space[6] }}>
        <SkeletonText lines={8} />
      </div>
    );

  const sources = whatsAppSources(draft);
  const quiet = draft.quiet_hours;
  const section = { display: 'grid', gap: space[3] } as const;
  const heading = { margin: 0, fontSize: fontSizes[3], fontWeight: fontWeights.bold } as const;

  return (
    <div
      style={{
        padding: isMobile ? space[4] : space[6],
        display: 'grid',
        gap: isMobile ? space[4] : space[6],
        maxWidth: 880,
      }}
    >
      <header
        style={{
          display: 'flex',
          justifyContent: 'space-between',
          alignItems: 'center',
          gap: space[3],
          flexWrap: 'wrap',
        }}
      >
        <h1 style={{ margin: 0, fontSize: fontSizes[6], fontWeight: fontWeights.extrabold }}>
          Notifications
        </h1>
        <div style={{ display: 'flex', gap: space[2] }}>
          <Button variant="secondary" size="sm" onClick={() => store().resetDraft()}>
            Reset to defaults
          </Button>
          <Button
            size="sm"
            loading={isSaving}
            disabled={!dirty}
            onClick={() => void save().catch(() => undefined)}
          >
            Save
          </Button>
        </div>
      </header>

      <section className="td-card" data-padding="md" style={section} aria-label="Language">
        <h2 style={heading}>Language</h2>
        <Select
          label="Language"
          value={draft.language}
          options={LANGUAGES.map((l) => ({ value: l.value, label: l.label }))}
          onChange={(v) => store().setLanguage(v as Language)}
        />
      </section>

      <section className="td-card" data-padding="md" style={section} aria-label="Default channels">
        <h2 style={heading}>Default channels</h2>
        <p style={{ margin: 0, color: colors.textSubdued, fontSize: fontSizes[1] }}>
          A channel set here applies to every event that has no setting of its own.
        </p>
        <div
          style={{
            display: 'grid',
            gridTemplateColumns: 'repeat(auto-fit, minmax(160px, 1fr))',
            gap: space[3],
          }}
        >
          {CHANNELS.map((c) => (
            <Select
              key={c}
              label={CHANNEL_LABELS[c]}
              value={defaultChoice(draft.defaults[c])}
              options={DEFAULT_CHOICES}
              onChange={(v) => store().setDefaultsChannel(c, v === 'on' ? true : v === 'off' ? false : null)}
            />
          ))}
        </div>
      </section>

      {groupEvents(catalog).map(({ group, events }) => (
        <section
          key={group}
          className="td-card"
          data-padding="md"
          style={section}
          aria-label={groupLabel(group)}
        >
          <h2 style={heading}>{groupLabel(group)}</h2>
          {events.map((e) => (
            <div
              key={e.id}
              style={{
                borderTop: `1px solid ${colors.border}`,
                paddingTop: space[3],
                display: 'grid',
                gap: space[2],
              }}
            >
              <div style={{ display: 'flex', justifyContent: 'space-between', gap: space[3] }}>
                <span>
                  <span style={{ fontWeight: fontWeights.semibold }}>
                    {textIn(e.label, draft.language) || e.id}
                  </span>
                  {e.critical ? (
                    <span style={{ color: colors.error, fontSize: fontSizes[1] }}> · Critical</span>
                  ) : null}
                  <span style={{ display: 'block', color: colors.textSubdued, fontSize: fontSizes[1] }}>
                    {textIn(e.description, draft.language)}
                  </span>
                </span>
                {e.id in draft.event_channels ? (
                  <Button
                    variant="plain"
                    size="sm"
                    aria-label={`Reset ${textIn(e.label, draft.language) || e.id}`}
                    onClick={() =>
                      useNotificationPreferencesStore.setState({ draft: resetEvent(draft, e.id) })
                    }
                  >
                    Reset
                  </Button>
                ) : null}
              </div>
              <div
                style={{
                  display: 'grid',
                  gridTemplateColumns: 'repeat(auto-fill, minmax(120px, 1fr))',
                  gap: space[3],
                }}
              >
                {CHANNELS.map((c) => (
                  <Checkbox
                    key={c}
                    label={CHANNEL_LABELS[c]}
                    accessibleName={`${textIn(e.label, draft.language) || e.id}: ${CHANNEL_LABELS[c]}`}
                    checked={isChannelOn(draft, e, c)}
                    onChange={(v) => store().setEventChannel(e.id, c, v)}
                  />
                ))}
              </div>
            </div>
          ))}
        </section>
      ))}

      <section className="td-card" data-padding="md" style={section} aria-label="Send WhatsApp for">
        <h2 style={heading}>Send WhatsApp for</h2>
        {ORDER_SOURCES.map((s) => (
          <Checkbox
            key={s}
            label={ORDER_SOURCE_LABELS[s]}
            checked={sources.includes(s)}
            onChange={(on) => store().toggleNewOrderWhatsAppSource(s, on)}
          />
        ))}
        {sources.length === 0 ? (
          <Notice tone="warning">
            No order sources selected — you won&apos;t get WhatsApp alerts for new orders.
          </Notice>
        ) : null}
      </section>

      <section className="td-card" data-padding="md" style={section} aria-label="Do Not Disturb">
        <h2 style={heading}>Do Not Disturb</h2>
        <Switch
          label="Do Not Disturb"
          checked={quiet.enabled}
          onChange={(on) => store().setQuietHours({ enabled: on })}
        />
        {quiet.enabled ? (
          <>
            <div
              style={{
                display: 'grid',
                gridTemplateColumns: 'repeat(auto-fit, minmax(160px, 1fr))',
                gap: space[3],
              }}
            >
              <TextField
                label="Start"
                type="time"
                value={quiet.start}
                onChange={(start) => store().setQuietHours({ start })}
              />
              <TextField
                label="End"
                type="time"
                value={quiet.end}
                onChange={(end) => store().setQuietHours({ end })}
              />
            </div>
            {quietHoursIncomplete(draft) ? (
              <Notice tone="critical">
                Start and end times are required when Do Not Disturb is enabled.
              </Notice>
            ) : null}
            <Select
              label="Timezone"
              value={quiet.timezone}
              options={zones}
              onChange={(timezone) => store().setQuietHours({ timezone })}
            />
            <Switch
              label="Allow critical alerts"
              description="Critical events still reach you during Do Not Disturb."
              checked={quiet.allow_critical}
              onChange={(allow_critical) => store().setQuietHours({ allow_critical })}
            />
          </>
        ) : null}
      </section>
    </div>
  );
}
