// One invoice: its document and activity, with the actions its stored state allows.
import { useCallback, useEffect, useRef, useState } from 'react';
import { Link, useNavigate, useParams } from 'react-router-dom';
import { Button, ConfirmDialog, Dialog, ErrorState, Spinner, TextField, toast } from '../../../../components';
import { ensureInvoiceStyles, InvoiceDocument, InvoiceStatusBadge } from '../../../../components/invoices';
import {
  createHeldKey,
  deleteDraftInvoice,
  fmtMoney,
  getInvoice,
  invoiceWriteError,
  mailInvoice,
  markInvoicePaid,
  voidInvoice,
  type Invoice,
} from '../../../../services/invoices';
import type { PrintSeller } from '../../../../services/printer';
import { useAuthStore } from '../../../../stores/auth';
import { printInvoice } from './lib/print';

ensureInvoiceStyles();

type Confirm = 'delete' | 'markPaid' | null;

function InvoicePage({ id }: { id: string }) {
  const navigate = useNavigate();
  const seller = useAuthStore((s) => s.seller) as PrintSeller | null;
  const [invoice, setInvoice] = useState<Invoice | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [confirm, setConfirm] = useState<Confirm>(null);
  const [voiding, setVoiding] = useState(false);
  const [reason, setReason] = useState('');
  const mailKey = useRef(createHeldKey());

  const load = useCallback(
    () =>
      getInvoice(id).then(
        (found) => {
          setInvoice(found);
          setLoadError(null);
        },
        (err: unknown) => {
          console.warn('[invoices] Loading the invoice failed', err);
          setLoadError(invoiceWriteError(err, "Couldn't load the invoice."));
        },
      ),
    [id],
  );

  useEffect(() => {
    void load();
  }, [load]);

  // Every action locks the buttons, reports its outcome and shows the invoice as it now stands.
  async function act(run: () => Promise<unknown>, done: string, rethrow = false): Promise<void> {
    setBusy(true);
    try {
      await run();
      toast('Done', { description: done, tone: 'success' });
      await load();
    } catch (err) {
      toast("Couldn't complete", {
        description: invoiceWriteError(err, 'Something went wrong. Try again.'),
        tone: 'critical',
      });
      if (rethrow) throw err;
    } finally {
      setBusy(false);
    }
  }

  if (!invoice)
    return (
      <div className="iv-page td-root">
        {loadError ? (
          <ErrorState message={loadError} onRetry={() => void load()} />
        ) : (
          <Spinner label="Loading invoice" size="lg" />
        )}
      </div>
    );

  const number = invoice.invoice_number;
  const state = invoice.stored_status;
  const email = invoice.customer?.email;
  const open = state === 'sent' || state === 'viewed';

  async function copyLink(url: string) {
    try {
      await navigator.clipboard.writeText(url);
      toast('Copied', { description: 'Payment link copied to clipboard.', tone: 'success' });
    } catch {
      toast("Couldn't complete", { description: 'Copy the link by hand: ' + url, tone: 'critical' });
    }
  }

  async function print() {
    if (!invoice) return;
    try {
      await printInvoice(invoice);
    } catch (err) {
      console.warn('[invoices] Preparing the print failed', err);
      toast("Couldn't prepare the invoice", { description: 'Try again in a moment.', tone: 'critical' });
    }
  }

  async function remove(draftId: string) {
    setBusy(true);
    try {
      await deleteDraftInvoice(draftId);
      navigate('/tools/invoices', { replace: true });
    } catch (err) {
      toast("Couldn't delete", {
        description: invoiceWriteError(err, 'Something went wrong.'),
        tone: 'critical',
      });
      throw err;
    } finally {
      setBusy(false);
    }
  }

  return (
    <div className="iv-page td-root">
      <nav className="iv-back" aria-label="Breadcrumb">
        <Link to="/tools/invoices">‹ Invoices</Link>
      </nav>
      <header className="iv-head">
        <div>
          <p className="iv-kicker">INVOICE</p>
          <h1 style={{ display: 'flex', flexWrap: 'wrap', gap: 12, alignItems: 'center' }}>
            {number}
            <InvoiceStatusBadge status={invoice.status} daysOverdue={invoice.days_overdue} long />
          </h1>
        </div>
        <div className="iv-actions" role="group" aria-label="Invoice actions">
          {state === 'draft' ? (
            <>
              <Button
                disabled={busy}
                onClick={() =>
                  void act(
                    () => mailInvoice('send', invoice._id, mailKey.current),
                    email ? `Sent to ${email}` : 'Sent.',
                  )
                }
              >
                Send invoice
              </Button>
              <Button variant="destructive" disabled={busy} onClick={() => setConfirm('delete')}>
                Delete draft
              </Button>
            </>
          ) : null}
          {open ? (
            <>
              {invoice.pay_url ? (
                <Button
                  variant="secondary"
                  disabled={busy}
                  onClick={() => void copyLink(invoice.pay_url ?? '')}
                >
                  Copy pay link
                </Button>
              ) : null}
              <Button
                variant="secondary"
                disabled={busy}
                onClick={() => void act(() => mailInvoice('send', invoice._id, mailKey.current), 'Re-sent.')}
              >
                Resend
              </Button>
              <Button
                variant="secondary"
                disabled={busy}
                onClick={() =>
                  void act(() => mailInvoice('remind', invoice._id, mailKey.current), 'Reminder sent.')
                }
              >
                Remind
              </Button>
              <Button disabled={busy} onClick={() => setConfirm('markPaid')}>
                Mark paid
              </Button>
              <Button variant="destructive" disabled={busy} onClick={() => setVoiding(true)}>
                Void
              </Button>
            </>
          ) : null}
          <Button variant="secondary" disabled={busy} onClick={() => void print()}>
            Print / Download
          </Button>
        </div>
      </header>
      <InvoiceDocument invoice={invoice} seller={seller} />

      <ConfirmDialog
        open={confirm === 'delete'}
        onOpenChange={(o) => !o && setConfirm(null)}
        title="Delete draft"
        message={`Delete draft ${number}? This can't be undone.`}
        confirmLabel="Delete draft"
        destructive
        onConfirm={() => remove(invoice._id)}
      />
      <ConfirmDialog
        open={confirm === 'markPaid'}
        onOpenChange={(o) => !o && setConfirm(null)}
        title="Mark paid"
        message={`Mark ${number} (${fmtMoney(invoice.total, invoice.currency)}) as paid? Use this when the customer paid outside Tendora.`}
        confirmLabel="Mark paid"
        onConfirm={() => act(() => markInvoicePaid(invoice._id), 'Marked as paid.', true)}
      />
      <Dialog
        open={voiding}
        onOpenChange={(o) => {
          if (!busy) setVoiding(o);
        }}
        title="Void invoice"
        description={`Void invoice ${number}? The payment link stops working and this can't be undone.`}
        footer={
          <>
            <Button variant="secondary" disabled={busy} onClick={() => setVoiding(false)}>
              Cancel
            </Button>
            <Button
              variant="destructive"
              loading={busy}
              onClick={() =>
                void act(() => voidInvoice(invoice._id, reason.trim()), 'Invoice voided.', true).then(
                  () => setVoiding(false),
                  () => undefined,
                )
              }
            >
              Void invoice
            </Button>
          </>
        }
      >
        <TextField label="Reason (optional)" value={reason} onChange={setReason} maxLength={500} />
      </Dialog>
    </div>
  );
}

export default function InvoiceScreen() {
  const { id = '' } = useParams();
  return <InvoicePage key={id} id={id} />;
}
