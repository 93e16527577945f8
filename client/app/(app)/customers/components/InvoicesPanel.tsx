// The customer's invoices, loaded once when the tab is first shown.
import { keyWords } from '../../../../services/words';
import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { Badge, Button, Card, EmptyState, ErrorState, SkeletonText } from '../../../../components';
import { invoiceAPI } from '../../../../services/api';
import { listMoney } from '../../../../services/orders';

/** The fields of an invoice this panel reads. */
interface InvoiceRow {
  _id: string;
  invoice_number?: string;
  status?: string;
  total?: number;
  currency?: string;
  customer?: { buyer_id?: string };
}

function invoicesOf(data: unknown, customerId: string): InvoiceRow[] {
  const list = (data as { invoices?: unknown } | null)?.invoices;
  if (!Array.isArray(list)) return [];
  return list.filter(
    (i): i is InvoiceRow =>
      Boolean(i) && typeof i === 'object' && (i as InvoiceRow).customer?.buyer_id === customerId,
  );
}

export function InvoicesPanel({ customerId }: { customerId: string }) {
  const navigate = useNavigate();
  const [rows, setRows] = useState<InvoiceRow[] | null>(null);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    let live = true;
    invoiceAPI.list({ q: '', limit: 100 }).then(
      ({ data }) => live && setRows(invoicesOf(data, customerId)),
      () => live && setFailed(true),
    );
    return () => {
      live = false;
    };
  }, [customerId]);

  const newInvoice = (
    <Button
      size="sm"
      onClick={() => navigate(`/tools/invoices/new?prefill_buyer=${encodeURIComponent(customerId)}`)}
    >
      New invoice
    </Button>
  );
  if (failed) return <ErrorState message="Failed to load invoices" />;
  if (!rows) return <SkeletonText lines={3} />;
  return (
    <Card title="Invoices" actions={newInvoice}>
      {rows.length === 0 ? (
        <EmptyState title="No invoices yet" />
      ) : (
        <ul className="ol-cards" aria-label="Invoices">
          {rows.map((inv) => (
            <li
              key={inv._id}
              className="ol-card"
              onClick={() => navigate(`/tools/invoices/${encodeURIComponent(inv._id)}`)}
            >
              <div className="ol-card-main">
                <span className="ol-card-title">{inv.invoice_number ?? inv._id}</span>
                <span className="ol-card-meta">
                  <span>{listMoney(inv.total, inv.currency)}</span>
                  {inv.status ? <Badge>{keyWords(inv.status)}</Badge> : null}
                </span>
              </div>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
