// How the shop is paid: its collection limit, payout account, fees and who pays them, the manual
// payment methods, and tax.
import { useCallback, useEffect, useState } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { errorMessage } from '../../../../../services/api/http';
import { sellerAPI, sellerSchema } from '../../../../../services/api/seller';
import { Button } from '../../../../../components/ui/Button';
import { Switch } from '../../../../../components/ui/controls';
import { Notice } from '../../../../../components/ui/display';
import { Spinner } from '../../../../../components/ui/Spinner';
import { toast } from '../../../../../components/ui/toastStore';
import { useAuthStore } from '../../../../../stores/auth';
import {
  collectionLimitCard,
  DEFAULT_PAYOUT_SETTINGS,
  parsePayoutSettings,
  PAYOUT_SCHEDULE_BLURB,
  payoutSummary,
  railFeeTable,
  TRANSFER_FEES_EXPLAINER,
  type PayoutSettingsView,
} from '../../lib/payments';
import { Panel, Row, Rows, Section } from '../SettingsRows';
import { LimitBar } from './LimitBar';
import { TaxSettings } from './TaxSettings';

type Load = 'loading' | 'ready' | 'failed';

interface Loaded {
  load: Load;
  settings: PayoutSettingsView | null;
}

/** The payout settings, and the seller record into the session (its tax fills the tax form). */
async function fetchPaymentSettings(): Promise<Loaded> {
  const [payout, profile] = await Promise.allSettled([sellerAPI.getPayoutSettings(), sellerAPI.getProfile()]);
  if (profile.status === 'fulfilled') {
    const seller = sellerSchema.safeParse(profile.value.data);
    if (seller.success) useAuthStore.getState().setSeller(seller.data);
  }
  return payout.status === 'fulfilled'
    ? { load: 'ready', settings: parsePayoutSettings(payout.value.data) }
    : { load: 'failed', settings: null };
}

function usePaymentSettings() {
  const [settings, setSettings] = useState<PayoutSettingsView>(DEFAULT_PAYOUT_SETTINGS);
  const [load, setLoad] = useState<Load>('loading');
  const apply = useCallback((next: Loaded) => {
    if (next.settings) setSettings(next.settings);
    setLoad(next.load);
  }, []);
  useEffect(() => {
    let live = true;
    void fetchPaymentSettings().then((next) => live && apply(next));
    return () => {
      live = false;
    };
  }, [apply]);
  const retry = () => {
    setLoad('loading');
    void fetchPaymentSettings().then(apply);
  };
  return { settings, setSettings, load, retry };
}

export function PaymentsScreen() {
  const navigate = useNavigate();
  const seller = useAuthStore((s) => s.seller);
  const { settings, setSettings, load, retry } = usePaymentSettings();
  const [switching, setSwitching] = useState(false);

  if (load === 'loading') return <Spinner label="Loading payment settings" />;
  const known = load === 'ready';
  const limit = known ? collectionLimitCard(settings) : null;
  const payout = payoutSummary(settings);

  // A switch shows its new state at once; a refused save puts it back.
  const flip = async (change: Partial<PayoutSettingsView>, body: Record<string, unknown>) => {
    // One switch save at a time; the switches stay enabled so the keyboard focus stays on them.
    if (switching) return;
    const before = settings;
    setSettings({ ...settings, ...change });
    setSwitching(true);
    try {
      const { data } = await sellerAPI.updatePayoutSettings(body);
      setSettings(parsePayoutSettings(data));
      // The till charges fees from the session's seller record.
      if ('pass_fees_to_buyer' in body) await useAuthStore.getState().loadSellerProfile();
    } catch (err) {
      setSettings(before);
      toast('Error', { description: errorMessage(err, 'Failed to save changes'), tone: 'critical' });
    } finally {
      setSwitching(false);
    }
  };

  const manual = (key: 'cash_on_delivery' | 'whatsapp', on: boolean) => {
    const next = { ...settings.manual_payments, [key]: on };
    void flip({ manual_payments: next }, { manual_payments: next });
  };

  return (
    <div>
      {!known ? (
        <div style={{ marginBottom: 24 }}>
          <Notice
            tone="critical"
            title="Payment settings could not be loaded"
            action={
              <Button variant="secondary" onClick={retry}>
                Try again
              </Button>
            }
          >
            Check your connection. Nothing is changed until they load.
          </Notice>
        </div>
      ) : null}

      {limit ? (
        <Section title="Collection limit">
          <button
            type="button"
            className="st-card"
            style={{ flexDirection: 'column', alignItems: 'stretch', cursor: 'pointer' }}
            onClick={() => void navigate('/settings/verification')}
          >
            <span className="st-card-title">{limit.title}</span>
            <span className="st-row-sub">{limit.text}</span>
            <LimitBar percent={limit.percent} tone={limit.tone} label="Collection limit used" />
          </button>
        </Section>
      ) : null}

      <Section
        title="Payout method"
        action={
          <Link
            to="/settings/payments/payout"
            className="td-btn"
            data-variant="secondary"
            aria-label="Manage payout method"
          >
            Manage
          </Link>
        }
      >
        <Rows>
          <Row
            title={known ? payout.title : '—'}
            sub={known ? payout.lines.join(' · ') || undefined : undefined}
          />
        </Rows>
      </Section>

      <Section title="Payout schedule">
        <Panel>
          <span>{PAYOUT_SCHEDULE_BLURB}</span>
        </Panel>
      </Section>

      <Section title="Transaction fees" subtitle="Fees vary by payment method. Choose who pays.">
        <Rows>
          {railFeeTable(seller).map((r) => (
            <Row key={r.rail} title={r.rail} sub={r.note} value={<strong>{r.rate}</strong>} />
          ))}
        </Rows>
        <Panel>
          <Switch
            label="Pass transaction fees to buyer"
            description={
              settings.pass_fees_to_buyer
                ? "Buyers pay the payment gateway fee at checkout based on their payment method. You receive 100% of your product price, minus Tendora's 1.5% platform fee."
                : "Buyers see clean prices. The payment gateway fee and Tendora's 1.5% platform fee are deducted from your settlement."
            }
            checked={settings.pass_fees_to_buyer}
            disabled={!known}
            onChange={(on) => void flip({ pass_fees_to_buyer: on }, { pass_fees_to_buyer: on })}
          />
        </Panel>
      </Section>

      <Section title="Payout transfer fees">
        <Panel>
          <span>{TRANSFER_FEES_EXPLAINER}</span>
        </Panel>
      </Section>

      <Section title="Manual payment methods" subtitle="Additional ways customers can pay at checkout">
        <Panel>
          <Switch
            label="Cash on delivery"
            description="Accept cash payments upon delivery"
            checked={settings.manual_payments.cash_on_delivery}
            disabled={!known}
            onChange={(on) => manual('cash_on_delivery', on)}
          />
          <Switch
            label="Pay via WhatsApp"
            description="Let customers pay through WhatsApp"
            checked={settings.manual_payments.whatsapp}
            disabled={!known}
            onChange={(on) => manual('whatsapp', on)}
          />
        </Panel>
      </Section>

      <TaxSettings />
    </div>
  );
}
