// The shop's verification state and starter limit, and the six-step wizard that submits its
// identity documents for review.
import { useCallback, useEffect, useState } from 'react';
import { errorMessage } from '../../../../../services/api/http';
import { sellerAPI } from '../../../../../services/api/seller';
import { SUPPORT_EMAIL } from '../../../../../services/outsideLinks';
import { Button } from '../../../../../components/ui/Button';
import { ErrorState, Notice } from '../../../../../components/ui/display';
import { Spinner } from '../../../../../components/ui/Spinner';
import {
  canStart,
  KYC_STATES,
  parseKyc,
  starterCard,
  startLabel,
  type KycRecord,
} from '../../lib/verification';
import { Panel, Section } from '../SettingsRows';
import { LimitBar } from '../payments/LimitBar';
import { useSellerFields, textOf } from '../saveSellerProfile';
import { VerificationWizard } from './VerificationWizard';

type Load = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'ready'; kyc: KycRecord };

const deadlineText = (iso: string) => {
  const d = new Date(iso);
  return Number.isNaN(d.getTime())
    ? iso
    : d.toLocaleDateString('en-KE', { day: 'numeric', month: 'long', year: 'numeric' });
};

function StatusCard({ kyc }: { kyc: KycRecord }) {
  const look = KYC_STATES[kyc.status];
  const note =
    kyc.status === 'needs_more_info'
      ? kyc.info_request
      : kyc.status === 'rejected'
        ? kyc.reject_reason
        : null;
  const idOnFile = ['submitted', 'in_review', 'approved'].includes(kyc.status) ? kyc.id_number_masked : null;
  return (
    <Panel>
      <span>
        <span className="st-badge" style={{ background: look.background, color: look.color }}>
          {look.label}
        </span>
      </span>
      <span>
        {look.text}
        {kyc.status === 'suspended' ? ` Contact ${SUPPORT_EMAIL} to resolve it.` : null}
      </span>
      {kyc.payouts_enabled ? <strong>Payouts active</strong> : null}
      {kyc.status === 'grandfathered' && kyc.grandfather_deadline ? (
        <strong>Deadline: {deadlineText(kyc.grandfather_deadline)}</strong>
      ) : null}
      {note ? <Notice tone="warning">{note}</Notice> : null}
      {idOnFile ? (
        <span className="st-row-sub">
          ID on file <strong>{idOnFile}</strong>
        </span>
      ) : null}
    </Panel>
  );
}

function StarterLimit({ kyc }: { kyc: KycRecord }) {
  const card = starterCard(kyc);
  if (!card) return null;
  return (
    <Section title="Starter limit">
      <Panel>
        <strong>{card.used}</strong>
        <LimitBar percent={card.percent} tone={card.tone} label="Starter limit used" />
        <span>{card.remaining}</span>
        <span className="st-row-sub">{card.hint}</span>
      </Panel>
    </Section>
  );
}

export function VerificationScreen() {
  const seller = useSellerFields();
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [inWizard, setInWizard] = useState(false);
  const [justSubmitted, setJustSubmitted] = useState(false);

  const fetchKyc = useCallback(async (): Promise<Load> => {
    try {
      return { state: 'ready', kyc: parseKyc((await sellerAPI.getKYC()).data) };
    } catch (err) {
      return { state: 'failed', message: errorMessage(err, 'Could not load your verification.') };
    }
  }, []);
  const reload = useCallback(async () => setLoad(await fetchKyc()), [fetchKyc]);
  useEffect(() => {
    let live = true;
    void fetchKyc().then((next) => live && setLoad(next));
    return () => {
      live = false;
    };
  }, [fetchKyc]);

  if (inWizard)
    return (
      <VerificationWizard
        initialBusiness={textOf(seller.business_type)}
        onLeave={() => setInWizard(false)}
        onSubmitted={() => {
          setInWizard(false);
          setJustSubmitted(true);
          void reload();
        }}
      />
    );

  if (load.state === 'loading') return <Spinner label="Loading verification" />;
  if (load.state === 'failed') return <ErrorState message={load.message} onRetry={() => void reload()} />;
  const { kyc } = load;

  return (
    <div>
      <Section
        title="Identity verification"
        subtitle="Required to remove your starter limit. Your details are encrypted and only used for verification."
      >
        {justSubmitted && (kyc.status === 'submitted' || kyc.status === 'in_review') ? (
          <Notice tone="success">
            Verification submitted! We&apos;ll notify you within 2 business days.
          </Notice>
        ) : null}
        <StatusCard kyc={kyc} />
      </Section>
      <StarterLimit kyc={kyc} />
      {canStart(kyc.status) ? (
        <Button
          onClick={() => {
            setJustSubmitted(false);
            setInWizard(true);
          }}
        >
          {startLabel(kyc.status)}
        </Button>
      ) : null}
    </div>
  );
}
