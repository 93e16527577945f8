// The WhatsApp numbers that receive the shop's alerts: add and verify, choose alerts, primary, pause.
import { useCallback, useEffect, useState } from 'react';
import { DropdownMenu } from 'radix-ui';
import { Icon } from '../../../../components/shell/icons';
import { Button, IconButton } from '../../../../components/ui/Button';
import { ConfirmDialog } from '../../../../components/ui/Dialog';
import { Skeleton } from '../../../../components/ui/display';
import { useRestoreFocus } from '../../../../components/ui/returnFocus';
import { toast } from '../../../../components/ui/toastStore';
import { ensureOrderStyles } from '../../../../components/orders/styles';
import { notificationPreferencesAPI } from '../../../../services/api/notifications';
import {
  actionFailure,
  alertsLabel,
  catalogueAlerts,
  displayPhone,
  MAX_RECIPIENTS,
  recipientTitle,
  roleInfo,
  sortRecipients,
  type CatalogueAlert,
  type WhatsAppRecipient,
} from '../../../../services/notifications/whatsappRecipients';
import { useWhatsAppRecipientsStore } from '../../../../stores/whatsappRecipients';
import { AddNumberDialog, AlertsDialog, RenameDialog } from './WhatsAppDialogs';

ensureOrderStyles();

const store = useWhatsAppRecipientsStore.getState;

type Open =
  | { kind: 'add'; pending: { id: string; phone: string; countdown: boolean } | null }
  | { kind: 'rename' | 'alerts' | 'deactivate' | 'delete'; recipient: WhatsAppRecipient };

const BADGES = {
  primary: { background: '#E3F1DF', color: '#0B5A3A' },
  unverified: { background: '#FFF1C7', color: '#5C4200' },
  optedOut: { background: '#FDECEA', color: '#8E1F0B' },
  role: { background: '#EDEEEF', color: '#202223' },
} as const;

function Badge({ tone, children }: { tone: keyof typeof BADGES; children: string }) {
  return (
    <span className="st-badge" style={BADGES[tone]}>
      {children}
    </span>
  );
}

async function run(work: () => Promise<void>, done: string, fallback: string) {
  try {
    await work();
    toast(done, { tone: 'success' });
  } catch (err) {
    toast(actionFailure(err, fallback), { tone: 'critical' });
  }
}

function RowMenu({ r, onOpen }: { r: WhatsAppRecipient; onOpen: (next: Open) => void }) {
  const verified = Boolean(r.is_verified);
  const entries: { label: string; onSelect: () => void; danger?: boolean }[] = [];
  if (verified && r.is_active && !r.is_primary)
    entries.push({
      label: 'Set as primary',
      onSelect: () =>
        void run(
          () => store().patch(r.id, { is_primary: true }),
          'Primary number updated.',
          'Failed to update WhatsApp recipient',
        ),
    });
  entries.push({ label: 'Choose alerts', onSelect: () => onOpen({ kind: 'alerts', recipient: r }) });
  entries.push({ label: 'Rename', onSelect: () => onOpen({ kind: 'rename', recipient: r }) });
  if (!verified) {
    entries.push({
      label: 'Enter verification code',
      onSelect: () => onOpen({ kind: 'add', pending: { id: r.id, phone: r.phone_e164, countdown: false } }),
    });
    entries.push({
      label: 'Resend verification code',
      onSelect: () =>
        void store()
          .resend(r.id)
          .then(
            () => {
              toast('Code sent.', { tone: 'success' });
              onOpen({ kind: 'add', pending: { id: r.id, phone: r.phone_e164, countdown: true } });
            },
            (err: unknown) =>
              toast(actionFailure(err, 'Failed to resend WhatsApp code'), { tone: 'critical' }),
          ),
    });
  }
  if (r.is_active)
    entries.push({
      label: 'Deactivate',
      onSelect: () =>
        r.is_primary
          ? onOpen({ kind: 'deactivate', recipient: r })
          : void run(
              () => store().patch(r.id, { is_active: false }),
              'Number deactivated.',
              'Failed to update WhatsApp recipient',
            ),
    });
  else
    entries.push({
      label: 'Activate',
      onSelect: () =>
        void run(
          () => store().patch(r.id, { is_active: true }),
          'Number activated.',
          'Failed to update WhatsApp recipient',
        ),
    });
  entries.push({ label: 'Delete', danger: true, onSelect: () => onOpen({ kind: 'delete', recipient: r }) });

  const title = `${recipientTitle(r)} · ${displayPhone(r.phone_e164)}`;
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <IconButton label={`Actions for ${title}`}>⋯</IconButton>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="ol-menu td-root" align="end" sideOffset={4} aria-label={title}>
          <DropdownMenu.Label className="ol-menu-item" style={{ fontWeight: 700, cursor: 'default' }}>
            {title}
          </DropdownMenu.Label>
          {entries.map((e) => (
            <DropdownMenu.Item
              key={e.label}
              className="ol-menu-item"
              data-danger={e.danger ? 'true' : undefined}
              onSelect={e.onSelect}
            >
              {e.label}
            </DropdownMenu.Item>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

function Row({ r, onOpen }: { r: WhatsAppRecipient; onOpen: (next: Open) => void }) {
  const verified = Boolean(r.is_verified);
  return (
    <li>
      <div className="st-row" data-static="true" style={r.is_active ? undefined : { background: '#F6F6F7' }}>
        <span className="st-row-text">
          <span className="st-row-title" style={r.is_active ? undefined : { color: '#5C5F62' }}>
            {recipientTitle(r)}
            {r.is_active ? null : <span className="td-visually-hidden">(inactive)</span>}
            {r.is_primary ? <Badge tone="primary">Primary</Badge> : null}
            {!verified ? <Badge tone="unverified">Unverified</Badge> : null}
            {r.opt_out_at ? <Badge tone="optedOut">Opted out</Badge> : null}
            <Badge tone="role">{roleInfo(r.role).label}</Badge>
          </span>
          <span className="st-row-sub">{displayPhone(r.phone_e164)}</span>
          <span>
            {verified ? (
              <Button variant="plain" size="sm" onClick={() => onOpen({ kind: 'alerts', recipient: r })}>
                {alertsLabel(r)}
              </Button>
            ) : (
              <Button
                variant="plain"
                size="sm"
                onClick={() =>
                  onOpen({ kind: 'add', pending: { id: r.id, phone: r.phone_e164, countdown: false } })
                }
              >
                Enter verification code
              </Button>
            )}
          </span>
        </span>
        <RowMenu r={r} onOpen={onOpen} />
      </div>
    </li>
  );
}

function Empty({ onAdd }: { onAdd: () => void }) {
  return (
    <div className="st-lock">
      <span className="st-lock-icon" aria-hidden="true">
        <Icon name="marketing" size={40} />
      </span>
      <h3 style={{ margin: 0 }}>Get order alerts on WhatsApp</h3>
      <ul style={{ margin: 0, paddingLeft: 20, textAlign: 'left' }}>
        <li>Instant new-order pings</li>
        <li>Payment received confirmations</li>
        <li>Add up to 5 team members</li>
      </ul>
      <Button onClick={onAdd}>Add business WhatsApp</Button>
      <p className="st-row-sub" style={{ margin: 0 }}>
        We send a 6-digit code to verify the number belongs to you. Only verified numbers receive messages.
      </p>
    </div>
  );
}

export function WhatsAppRecipientsScreen() {
  const { items, isLoading, isMutating } = useWhatsAppRecipientsStore();
  const [loaded, setLoaded] = useState(false);
  // Only a failed load shows the retry card; a failed change is told in a notice and keeps the list.
  const [loadError, setLoadError] = useState<string | null>(null);
  const [catalogue, setCatalogue] = useState<CatalogueAlert[] | null>(null);
  const [open, setOpen] = useState<Open | null>(null);
  const restoreFocus = useRestoreFocus();

  const settle = useCallback(() => {
    setLoadError(store().error);
    setLoaded(true);
  }, []);
  const retry = () => void store().refresh().then(settle);

  useEffect(() => {
    let live = true;
    void store()
      .refresh()
      .then(() => live && settle());
    notificationPreferencesAPI.catalog().then(
      (reply) => live && setCatalogue(catalogueAlerts(reply)),
      () => live && setCatalogue([]),
    );
    return () => {
      live = false;
      store().reset();
    };
  }, [settle]);

  const list = sortRecipients(items);
  const firstLoad = !loaded && isLoading;
  const failed = loaded && loadError !== null && items.length === 0;
  const openAdd = () => setOpen({ kind: 'add', pending: null });
  const close = () => {
    setOpen(null);
    restoreFocus();
  };

  return (
    <div>
      <section className="st-section" aria-labelledby="wa-title">
        <div className="st-section-head">
          <div>
            <h2 id="wa-title">Your verified numbers</h2>
            <p className="st-row-sub" style={{ margin: 0 }}>
              Manage the WhatsApp numbers used for seller notifications.
            </p>
          </div>
          <Button onClick={openAdd} disabled={items.length >= MAX_RECIPIENTS || isMutating}>
            Add number
          </Button>
        </div>

        {firstLoad ? (
          <ul className="st-rows" aria-label="Loading WhatsApp numbers">
            {[0, 1, 2].map((i) => (
              <li key={i} className="st-row" data-static="true">
                <Skeleton width="60%" height={16} />
              </li>
            ))}
          </ul>
        ) : null}

        {failed ? (
          <div className="st-lock" role="alert">
            <h3 style={{ margin: 0 }}>Couldn&apos;t load your WhatsApp numbers</h3>
            <p className="st-row-sub" style={{ margin: 0 }}>
              {loadError}
            </p>
            <Button variant="secondary" onClick={retry} loading={isLoading}>
              {isLoading ? 'Retrying…' : 'Retry'}
            </Button>
          </div>
        ) : null}

        {loaded && !failed && list.length === 0 ? <Empty onAdd={openAdd} /> : null}

        {list.length > 0 ? (
          <ul className="st-rows" aria-label="WhatsApp numbers">
            {list.map((r) => (
              <Row key={r.id} r={r} onOpen={setOpen} />
            ))}
          </ul>
        ) : null}
        {items.length >= MAX_RECIPIENTS ? (
          <p className="st-row-sub" style={{ margin: 0 }}>
            You have {MAX_RECIPIENTS} numbers, the most a shop can keep. Delete one to add another.
          </p>
        ) : null}
      </section>

      {open?.kind === 'add' ? (
        <AddNumberDialog key={open.pending?.id ?? 'new'} pending={open.pending} onClose={close} />
      ) : null}
      {open?.kind === 'rename' ? <RenameDialog recipient={open.recipient} onClose={close} /> : null}
      {open?.kind === 'alerts' ? (
        <AlertsDialog recipient={open.recipient} catalogue={catalogue} onClose={close} />
      ) : null}
      <ConfirmDialog
        open={open?.kind === 'deactivate'}
        onOpenChange={(o) => !o && close()}
        title="Deactivate primary number?"
        message="This number is your primary. Deactivating will leave you without a primary until you set another. Continue?"
        confirmLabel="Deactivate"
        destructive
        onConfirm={async () => {
          if (open?.kind !== 'deactivate') return;
          try {
            await store().patch(open.recipient.id, { is_active: false });
            toast('Number deactivated.', { tone: 'success' });
          } catch (err) {
            toast(actionFailure(err, 'Failed to update WhatsApp recipient'), { tone: 'critical' });
            throw err;
          }
        }}
      />
      <ConfirmDialog
        open={open?.kind === 'delete'}
        onOpenChange={(o) => !o && close()}
        title="Remove this number?"
        message="You can add it back later. Delivery history is kept for reference."
        confirmLabel="Delete"
        destructive
        onConfirm={async () => {
          if (open?.kind !== 'delete') return;
          try {
            await store().softDelete(open.recipient.id);
          } catch (err) {
            toast(actionFailure(err, 'Failed to delete WhatsApp recipient'), { tone: 'critical' });
            throw err;
          }
        }}
      />
    </div>
  );
}
