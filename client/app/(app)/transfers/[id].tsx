// A transfer: its route, courier, timeline and manifest; a draft is sent or deleted here, and a
// transfer in transit is received in batches until every unit is accounted for.
import { useCallback, useEffect, useState } from 'react';
import { useLocation, useNavigate, useParams, useSearchParams } from 'react-router-dom';
import { Button, Card, ConfirmDialog, ErrorState, Notice, SkeletonText, toast } from '../../../components';
import { StockHeader } from '../../../components/stock';
import { errorMessage, transferAPI } from '../../../services/api';
import {
  accounted,
  manifestText,
  receivePayload,
  transferDateTime,
  transferOf,
  type BatchCount,
  type Transfer,
} from '../../../services/inventory';
import { ReceivePanel } from './components/ReceivePanel';
import { TransferStatusBadge } from './components/StatusBadge';

export default function TransferScreen() {
  const { id = '' } = useParams();
  const navigate = useNavigate();
  const location = useLocation();
  const [params] = useSearchParams();
  const [transfer, setTransfer] = useState<Transfer | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [receiving, setReceiving] = useState(false);
  const [busy, setBusy] = useState<'send' | 'receive' | null>(null);
  const [actionError, setActionError] = useState<string | null>(
    () => (location.state as { sendError?: string } | null)?.sendError ?? null,
  );
  const [confirmDelete, setConfirmDelete] = useState(false);
  const wantsReceive = params.get('receive') === '1';

  const fetchTransfer = useCallback(() => {
    transferAPI.get(id).then(
      ({ data }) => {
        const t = transferOf(data);
        if (!t) return setLoadError('Transfer not found.');
        setTransfer(t);
        setLoadError(null);
        if (t.status === 'in_transit' && wantsReceive) setReceiving(true);
      },
      () => setLoadError('Transfer not found.'),
    );
  }, [id, wantsReceive]);
  useEffect(() => fetchTransfer(), [fetchTransfer]);
  const load = () => {
    setLoadError(null);
    fetchTransfer();
  };

  async function send() {
    if (!transfer || busy) return;
    setBusy('send');
    setActionError(null);
    try {
      setTransfer(transferOf((await transferAPI.send(transfer._id)).data) ?? transfer);
      toast('Transfer sent', { tone: 'success' });
    } catch (err) {
      setActionError(errorMessage(err, 'Failed to send transfer'));
    } finally {
      setBusy(null);
    }
  }

  async function remove() {
    if (!transfer) return;
    try {
      await transferAPI.delete(transfer._id);
      toast('Transfer deleted', { tone: 'success' });
      navigate('/transfers', { replace: true });
    } catch (err) {
      toast('Failed to delete transfer', { description: errorMessage(err, ''), tone: 'critical' });
      throw err;
    }
  }

  async function receive(counts: Record<string, BatchCount>): Promise<boolean> {
    if (!transfer || busy) return false;
    setBusy('receive');
    setActionError(null);
    try {
      const next = transferOf(
        (await transferAPI.receive(transfer._id, receivePayload(transfer.line_items, counts))).data,
      );
      if (next) {
        setTransfer(next);
        if (next.status !== 'in_transit') {
          setReceiving(false);
          toast(next.status === 'completed' ? 'Transfer completed' : 'Transfer received with a discrepancy', {
            tone: next.status === 'completed' ? 'success' : 'warning',
          });
        }
      }
      return true;
    } catch (err) {
      setActionError(errorMessage(err, 'Failed to receive transfer'));
      return false;
    } finally {
      setBusy(null);
    }
  }

  if (loadError)
    return (
      <div className="st-screen td-root">
        <StockHeader back={{ to: '/transfers', label: 'Transfers' }} title="Transfer" />
        <Card>
          <ErrorState message={loadError} onRetry={load} />
        </Card>
      </div>
    );
  if (!transfer)
    return (
      <div className="st-screen td-root" aria-busy="true">
        <StockHeader back={{ to: '/transfers', label: 'Transfers' }} title="Transfer" />
        <Card>
          <SkeletonText lines={6} />
        </Card>
      </div>
    );

  const t = transfer;
  const anyAccounted = t.line_items.some((l) => accounted(l) > 0);
  const courier = t.courier_name || t.courier_phone || t.vehicle_plate;
  return (
    <div className="st-screen td-root">
      <StockHeader
        back={{ to: '/transfers', label: 'Transfers' }}
        title={
          <>
            {t.transfer_no} <TransferStatusBadge status={t.status} />
          </>
        }
        subtitle={`${t.origin_name ?? '—'} → ${t.destination_name ?? '—'}`}
        actions={
          t.status === 'draft' ? (
            <>
              <Button variant="destructive" onClick={() => setConfirmDelete(true)}>
                Delete
              </Button>
              <Button loading={busy === 'send'} onClick={() => void send()}>
                Send transfer
              </Button>
            </>
          ) : t.status === 'in_transit' && !receiving ? (
            <Button onClick={() => setReceiving(true)}>
              {anyAccounted ? 'Continue receiving' : 'Receive stock'}
            </Button>
          ) : null
        }
      />
      {actionError && !receiving ? <Notice tone="critical">{actionError}</Notice> : null}
      {receiving && t.status === 'in_transit' ? (
        <ReceivePanel
          transfer={t}
          submitting={busy === 'receive'}
          error={actionError}
          onSubmit={receive}
          onCancel={() => {
            setReceiving(false);
            setActionError(null);
          }}
        />
      ) : null}
      <div className="st-grid">
        <div className="st-stack">
          <Card title="Manifest" subtitle="Items on this transfer.">
            <ul className="st-lines" aria-label="Manifest">
              {t.line_items.map((l) => (
                <li key={l.product_id} className="st-line">
                  {l.image ? (
                    <img className="st-thumb" src={l.image} alt="" />
                  ) : (
                    <span className="st-thumb" aria-hidden="true" />
                  )}
                  <span className="st-line-main">
                    <strong>{l.title}</strong>
                    <span className="st-sub">{manifestText(l)}</span>
                  </span>
                </li>
              ))}
            </ul>
          </Card>
          {t.notes ? (
            <Card title="Notes">
              <p style={{ margin: 0 }}>{t.notes}</p>
            </Card>
          ) : null}
        </div>
        <div className="st-stack">
          <Card title="Summary">
            <dl className="st-dl">
              <dt>Total items</dt>
              <dd>{t.total_items}</dd>
              <dt>Received intact</dt>
              <dd>{t.total_received}</dd>
              <dt>Damaged</dt>
              <dd>{t.total_damaged}</dd>
              <dt>Missing</dt>
              <dd>{t.total_missing}</dd>
            </dl>
          </Card>
          <Card title="Timeline">
            <dl className="st-dl">
              <dt>Created</dt>
              <dd>{transferDateTime(t.created_at)}</dd>
              <dt>Dispatched</dt>
              <dd>{transferDateTime(t.sent_at)}</dd>
              <dt>Received</dt>
              <dd>{transferDateTime(t.received_at)}</dd>
            </dl>
          </Card>
          {courier ? (
            <Card title="Courier">
              <dl className="st-dl">
                {t.courier_name ? (
                  <>
                    <dt>Driver</dt>
                    <dd>{t.courier_name}</dd>
                  </>
                ) : null}
                {t.courier_phone ? (
                  <>
                    <dt>Phone</dt>
                    <dd>{t.courier_phone}</dd>
                  </>
                ) : null}
                {t.vehicle_plate ? (
                  <>
                    <dt>Vehicle</dt>
                    <dd>{t.vehicle_plate}</dd>
                  </>
                ) : null}
              </dl>
            </Card>
          ) : null}
        </div>
      </div>
      <ConfirmDialog
        open={confirmDelete}
        onOpenChange={setConfirmDelete}
        title="Delete transfer?"
        message={`${t.transfer_no} will be removed. Nothing has moved yet.`}
        confirmLabel="Delete"
        destructive
        onConfirm={remove}
      />
    </div>
  );
}
