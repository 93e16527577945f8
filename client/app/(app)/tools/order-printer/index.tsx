// The order printer: pick a document type and up to 50 orders, preview the first, print them all.
import { useEffect, useMemo, useRef, useState } from 'react';
import { Link } from 'react-router-dom';
import { Button, Spinner, toast } from '../../../../components';
import { PreviewFrame, ToolFrame, TypeIcon } from '../../../../components/orderPrinter';
import { orderAPI } from '../../../../services/api/orders';
import {
  allSelected,
  customerName,
  loadAllOrders,
  MAX_SELECTED,
  matchingOrders,
  orderRef,
  pageCount,
  pageRows,
  previewHtml,
  printButtonLabel,
  printJobHtml,
  toggleAllVisible,
  toggleSelected,
  type PrintOrder,
  type StatusFilter,
} from '../../../../services/orderPrinter';
import { printHTML, type PrintSeller, type ReceiptRecord } from '../../../../services/printer';
import { TEMPLATES, type DocumentKey, BACKEND_TYPE } from '../../../../services/templates';
import { useAuthStore } from '../../../../stores/auth';
import { usePrinterStore } from '../../../../stores/printer';
import { templateFor, usePrintTemplatesStore } from '../../../../stores/printTemplates';

const FILTERS: { key: StatusFilter; label: string }[] = [
  { key: 'all', label: 'All' },
  { key: 'unfulfilled', label: 'Unfulfilled' },
  { key: 'fulfilled', label: 'Fulfilled' },
];

function shortDate(value: string | null | undefined): string {
  if (!value) return '';
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleDateString('en-KE', { day: '2-digit', month: 'short' });
}

export default function OrderPrinterScreen() {
  const templates = usePrintTemplatesStore((s) => s.templates);
  const seller = useAuthStore((s) => s.seller) as PrintSeller | null;
  const printer = usePrinterStore((s) => s.config);
  const [docKey, setDocKey] = useState<DocumentKey>('invoice');
  const [orders, setOrders] = useState<PrintOrder[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadFailed, setLoadFailed] = useState(false);
  const [selected, setSelected] = useState<string[]>([]);
  const [search, setSearch] = useState('');
  const [filter, setFilter] = useState<StatusFilter>('all');
  const [page, setPage] = useState(0);
  const [cache, setCache] = useState<Record<string, ReceiptRecord>>({});
  const [previewLoading, setPreviewLoading] = useState(false);
  const [printing, setPrinting] = useState(false);
  const requested = useRef(new Set<string>());

  const fetchOrders = () =>
    loadAllOrders(
      async (p, limit) => (await orderAPI.list({ page: p, limit })).data,
      (rows) => setOrders((prev) => [...prev, ...rows]),
      (err) => {
        console.error('Failed to load orders', err);
        setLoadFailed(true);
      },
    ).finally(() => setLoading(false));

  const retry = () => {
    setLoading(true);
    setLoadFailed(false);
    setOrders([]);
    void fetchOrders();
  };

  useEffect(() => {
    void usePrintTemplatesStore.getState().fetch();
    void fetchOrders();
  }, []);

  const template = templateFor(templates, docKey);
  const type = TEMPLATES.find((t) => t.key === docKey) ?? TEMPLATES[0];
  const matching = useMemo(() => matchingOrders(orders, search, filter), [orders, search, filter]);
  const pages = pageCount(matching.length);
  const shownPage = Math.min(page, pages - 1);
  const rows = pageRows(matching, shownPage);
  const atCap = selected.length >= MAX_SELECTED;
  const everyVisible = allSelected(selected, matching);

  const previewId = selected[0] ?? null;
  const previewOrder = previewId ? orders.find((o) => o._id === previewId) : undefined;
  useEffect(() => {
    if (!previewId || requested.current.has(previewId)) return;
    requested.current.add(previewId);
    setPreviewLoading(true);
    orderAPI
      .get(previewId)
      .then(({ data }) => setCache((c) => ({ ...c, [previewId]: data as ReceiptRecord })))
      .catch((err: unknown) => {
        requested.current.delete(previewId);
        console.error('Failed to load order detail', err);
      })
      .finally(() => setPreviewLoading(false));
  }, [previewId]);

  const preview = useMemo(() => {
    const full = previewId ? (cache[previewId] ?? previewOrder ?? null) : null;
    const cached = selected.map((id) => cache[id]).filter((o): o is ReceiptRecord => Boolean(o));
    return previewHtml({ key: docKey, template, seller, order: full, cached });
  }, [previewId, cache, previewOrder, selected, docKey, template, seller]);

  async function print() {
    if (selected.length === 0 || printing) return;
    setPrinting(true);
    try {
      const missing = selected.filter((id) => !cache[id]);
      const fetched = await Promise.all(
        missing.map(async (id) => [id, (await orderAPI.get(id)).data] as const),
      );
      const all = { ...cache, ...Object.fromEntries(fetched) } as Record<string, ReceiptRecord>;
      setCache(all);
      const chosen = selected.map((id) => all[id]).filter((o): o is ReceiptRecord => Boolean(o));
      printHTML(printJobHtml({ key: docKey, orders: chosen, template, seller, printer }));
    } catch (err) {
      console.error('Print failed', err);
      toast('Something went wrong preparing the print job. Please try again.', { tone: 'critical' });
    } finally {
      setPrinting(false);
    }
  }

  const customTypes = new Set(templates.map((t) => t.type));

  return (
    <ToolFrame
      title="Order printer"
      description="Print invoices, packing slips, receipts and run sheets for many orders at once."
      back={{ to: '/tools', label: 'Tools' }}
    >
      <section className="op-card" aria-labelledby="op-template">
        <div className="op-inline" style={{ justifyContent: 'space-between' }}>
          <h2 id="op-template">Template</h2>
          <Link className="op-link" to="/tools/order-printer/templates">
            Manage templates
          </Link>
        </div>
        <div className="op-chips" role="group" aria-label="Document type">
          {TEMPLATES.map((t) => (
            <button
              key={t.key}
              type="button"
              className="op-chip"
              aria-pressed={docKey === t.key}
              onClick={() => setDocKey(t.key)}
            >
              <TypeIcon type={t.key} />
              {t.name}
              {customTypes.has(BACKEND_TYPE[t.key]) ? <span className="op-badge">Custom</span> : null}
            </button>
          ))}
        </div>
        <p className="op-muted">
          {type?.description}
          {template ? ` Using your custom "${template.name}" layout.` : ''}
        </p>
      </section>

      <div className="op-layout">
        <section className="op-card" aria-labelledby="op-orders">
          <div className="op-inline" style={{ justifyContent: 'space-between' }}>
            <h2 id="op-orders">Orders</h2>
            <span className="op-muted" aria-live="polite">
              {selected.length} / {MAX_SELECTED}
            </span>
          </div>
          <div className="op-field">
            <label htmlFor="op-search" className="td-visually-hidden">
              Search by order # or customer
            </label>
            <div className="op-inline" style={{ flexWrap: 'nowrap' }}>
              <input
                id="op-search"
                type="search"
                placeholder="Search by order # or customer"
                value={search}
                onChange={(e) => {
                  setSearch(e.target.value);
                  setPage(0);
                }}
              />
              {search ? (
                <Button
                  variant="plain"
                  size="sm"
                  aria-label="Clear search"
                  onClick={() => {
                    setSearch('');
                    setPage(0);
                  }}
                >
                  Clear
                </Button>
              ) : null}
            </div>
          </div>
          <div className="op-inline" style={{ justifyContent: 'space-between' }}>
            <div className="op-chips" role="group" aria-label="Fulfilment">
              {FILTERS.map((f) => (
                <button
                  key={f.key}
                  type="button"
                  className="op-chip"
                  aria-pressed={filter === f.key}
                  onClick={() => {
                    setFilter(f.key);
                    setPage(0);
                  }}
                >
                  {f.label}
                </button>
              ))}
            </div>
            {matching.length > 0 ? (
              <Button
                variant="secondary"
                size="sm"
                onClick={() => setSelected((s) => toggleAllVisible(s, matching))}
              >
                {everyVisible ? 'Deselect all visible' : 'Select all visible'}
              </Button>
            ) : null}
          </div>
          {loadFailed ? (
            <div className="op-inline" role="alert">
              <p className="op-error">Some orders could not be loaded.</p>
              <Button variant="secondary" size="sm" onClick={retry} disabled={loading}>
                Try again
              </Button>
            </div>
          ) : null}
          {loading && orders.length === 0 ? (
            <p className="op-muted">Loading orders…</p>
          ) : rows.length === 0 ? (
            <p className="op-muted">
              {orders.length === 0 ? 'No orders yet' : 'No orders match your search'}
            </p>
          ) : (
            <ul className="op-rows" aria-label="Orders">
              {rows.map((o) => {
                const checked = selected.includes(o._id);
                const blocked = atCap && !checked;
                const name = customerName(o);
                return (
                  <li
                    key={o._id}
                    className="op-row"
                    role="checkbox"
                    tabIndex={0}
                    aria-checked={checked}
                    aria-disabled={blocked}
                    aria-label={`Order ${orderRef(o)}, ${name}`}
                    onClick={() => !blocked && setSelected((s) => toggleSelected(s, o._id))}
                    onKeyDown={(e) => {
                      if (e.key !== ' ' && e.key !== 'Enter') return;
                      e.preventDefault();
                      if (!blocked) setSelected((s) => toggleSelected(s, o._id));
                    }}
                  >
                    <input
                      type="checkbox"
                      checked={checked}
                      disabled={blocked}
                      readOnly
                      tabIndex={-1}
                      aria-hidden="true"
                    />
                    <span className="op-row-num">#{orderRef(o)}</span>
                    <span className="op-row-name">
                      <span className="op-muted">{shortDate(o.created_at)}</span> {name}
                    </span>
                    {o.fulfillment_status ? (
                      <span className="op-pill" data-done={o.fulfillment_status === 'fulfilled'}>
                        {o.fulfillment_status === 'fulfilled' ? 'Fulfilled' : 'Unfulfilled'}
                      </span>
                    ) : (
                      <span />
                    )}
                  </li>
                );
              })}
            </ul>
          )}
          {pages > 1 ? (
            <div className="op-paging">
              <Button
                variant="secondary"
                size="sm"
                disabled={shownPage === 0}
                onClick={() => setPage(shownPage - 1)}
              >
                Previous
              </Button>
              <span className="op-muted">
                {shownPage + 1} / {pages}
              </span>
              <Button
                variant="secondary"
                size="sm"
                disabled={shownPage >= pages - 1}
                onClick={() => setPage(shownPage + 1)}
              >
                Next
              </Button>
            </div>
          ) : null}
          <Button disabled={selected.length === 0 || printing} onClick={() => void print()}>
            {printButtonLabel(selected.length, docKey, printing)}
          </Button>
          {atCap ? <p className="op-muted">Max {MAX_SELECTED} orders per print job.</p> : null}
        </section>

        <section className="op-card op-sticky" aria-labelledby="op-preview">
          <div className="op-inline" style={{ justifyContent: 'space-between' }}>
            <h2 id="op-preview">Preview</h2>
            <span className="op-inline">
              {previewLoading ? <Spinner label="Loading order" /> : null}
              {previewOrder ? <span className="op-muted">Order {orderRef(previewOrder)}</span> : null}
            </span>
          </div>
          <PreviewFrame html={preview} />
        </section>
      </div>
    </ToolFrame>
  );
}
