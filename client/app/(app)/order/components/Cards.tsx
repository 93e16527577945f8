// The cards of the order detail. Each takes the order and the actions it may call; none fetches.
import { keyWords } from '../../../../services/words';
import { useState } from 'react';
import { Link } from 'react-router-dom';
import { Button, Card, EmptyState, TextField } from '../../../../components';
import { SpecBadge } from '../../../../components/orders';
import {
  addressLines,
  addressName,
  billingSameAsShipping,
  contactOf,
  detailCustomerName,
  etimsView,
  itemSections,
  lineImage,
  longDateTime,
  mergeTimeline,
  money2,
  paymentBadge,
  paymentRows,
  pointOf,
  shortDateTime,
  unitCount,
  channelOf,
  type OfferedActions,
} from '../../../../services/orders';
import type { Order, OrderAddress, OrderLine } from '../../../../services/records';
import { qrSvg } from '../../../../services/templates';

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

function Line({ line, currency, faded }: { line: OrderLine; currency: string; faded?: boolean }) {
  const image = lineImage(line);
  const price = line.price ?? 0;
  const quantity = line.quantity ?? 0;
  const variant = line.variant_title ?? line.variant_name;
  return (
    <div className="ol-line" data-faded={faded ? 'true' : undefined}>
      {image ? (
        <img className="ol-thumb" src={image} alt="" />
      ) : (
        <span className="ol-thumb" aria-hidden="true" />
      )}
      <div className="ol-line-main">
        <span>{line.title || 'Item'}</span>
        {variant ? <span className="ol-subdued">{variant}</span> : null}
        {line.sku ? <span className="ol-subdued">SKU: {line.sku}</span> : null}
      </div>
      <span className="ol-subdued">
        {money2(price, currency)} × {quantity}
      </span>
      <strong>{money2(price * quantity, currency)}</strong>
    </div>
  );
}

export function ItemsCard({
  order,
  offered,
  onFulfil,
}: {
  order: Order;
  offered: OfferedActions;
  onFulfil: () => void;
}) {
  const sections = itemSections(order);
  const currency = order.currency || 'KES';
  const units = unitCount(order);
  const several = (order.items?.length ?? 0) > 1;
  return (
    <Card title={plural(units, 'item')}>
      {sections.unfulfilled.length > 0 ? (
        <section aria-label="Unfulfilled">
          <h3 className="ol-section-title">Unfulfilled</h3>
          {sections.unfulfilled.map((l, i) => (
            <Line key={l._id ?? i} line={l} currency={currency} />
          ))}
          {offered.fulfil ? (
            <Button size="sm" onClick={onFulfil}>
              {several ? 'Fulfill items' : 'Fulfill item'}
            </Button>
          ) : null}
        </section>
      ) : null}
      {sections.fulfilled.length > 0 ? (
        <section aria-label="Fulfilled">
          <h3 className="ol-section-title">Fulfilled</h3>
          {order.carrier || order.tracking_number ? (
            <p className="ol-subdued" style={{ margin: 0 }}>
              {[order.carrier, order.tracking_number].filter(Boolean).join(' · ')}
            </p>
          ) : null}
          {sections.fulfilled.map((l, i) => (
            <Line key={l._id ?? i} line={l} currency={currency} />
          ))}
        </section>
      ) : null}
      {sections.cancelled.length > 0 ? (
        <section aria-label="Cancelled">
          <h3 className="ol-section-title">Cancelled</h3>
          {sections.cancelled.map((l, i) => (
            <Line key={l._id ?? i} line={l} currency={currency} faded />
          ))}
        </section>
      ) : null}
    </Card>
  );
}

export function PaymentCard({
  order,
  offered,
  onMarkPaid,
}: {
  order: Order;
  offered: OfferedActions;
  onMarkPaid: () => void;
}) {
  const currency = order.currency || 'KES';
  return (
    <Card title="Payment">
      {paymentRows(order).map((r) => (
        <div key={r.label} className="ol-row">
          <span>
            {r.label} {r.detail ? <span className="ol-subdued">{r.detail}</span> : null}
          </span>
          <span>
            {r.negative ? '-' : ''}
            {money2(r.amount, currency)}
          </span>
        </div>
      ))}
      <div className="ol-row ol-row-total">
        <span>Total</span>
        <span>{money2(order.total, currency)}</span>
      </div>
      <div className="ol-actions" style={{ marginTop: 8 }}>
        <SpecBadge spec={paymentBadge(order, 'detail')} />
        {order.payment?.method ? <span className="ol-subdued">{keyWords(order.payment.method)}</span> : null}
        {offered.markPaid ? (
          <Button size="sm" variant="secondary" onClick={onMarkPaid}>
            Mark as paid
          </Button>
        ) : null}
      </div>
    </Card>
  );
}

export function EtimsCard({
  order,
  onRetry,
  retrying,
}: {
  order: Order;
  onRetry: () => void;
  retrying: boolean;
}) {
  const view = etimsView(order);
  // Drawn here from the address itself: the receipt's address never goes to an outside QR service.
  const qr =
    view.kind === 'synced' && view.verifyUrl ? qrSvg(view.verifyUrl, 180, 'eTIMS receipt QR code') : null;
  return (
    <Card title="Tax Receipt (eTIMS)" actions={<SpecBadge spec={view.badge} />}>
      {view.kind === 'synced' ? (
        <div className="ol-stack">
          <dl className="ol-kv">
            <dt>CU Number</dt>
            <dd>{view.cuNumber}</dd>
            <dt>Invoice Number</dt>
            <dd>{view.invoiceNumber}</dd>
          </dl>
          {qr ? <div className="ol-qr" dangerouslySetInnerHTML={{ __html: qr }} /> : null}
          {view.verifyUrl ? (
            <a className="ol-link" href={view.verifyUrl} target="_blank" rel="noopener noreferrer">
              Verify on KRA
            </a>
          ) : null}
        </div>
      ) : (
        <div className="ol-stack">
          {view.lines.map((l) => (
            <p key={l} style={{ margin: 0 }}>
              {l}
            </p>
          ))}
          {view.retry ? (
            <div>
              <Button size="sm" variant="secondary" loading={retrying} onClick={onRetry}>
                Retry eTIMS sync
              </Button>
            </div>
          ) : null}
        </div>
      )}
    </Card>
  );
}

export function FulfillmentCard({ order }: { order: Order }) {
  if (!order.carrier && !order.tracking_number) return null;
  return (
    <Card title="Fulfillment">
      <dl className="ol-kv">
        <dt>Status</dt>
        <dd>{order.delivery_status || order.fulfillment_status || 'unfulfilled'}</dd>
        <dt>Carrier</dt>
        <dd>{order.carrier || '—'}</dd>
        <dt>Tracking #</dt>
        <dd>{order.tracking_number || '—'}</dd>
        <dt>Delivery method</dt>
        <dd>{order.delivery_method || 'Shipping'}</dd>
      </dl>
    </Card>
  );
}

export function NotesCard({ order, onPost }: { order: Order; onPost: (note: string) => Promise<boolean> }) {
  const added = (order.internal_notes ?? []).filter((n) => typeof n.message === 'string' && n.message);
  const [open, setOpen] = useState(false);
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);
  async function post() {
    const note = text.trim();
    if (!note) return;
    setBusy(true);
    const ok = await onPost(note);
    setBusy(false);
    if (ok) {
      setText('');
      setOpen(false);
    }
  }
  return (
    <Card
      title="Notes"
      actions={
        open ? null : (
          <Button size="sm" variant="plain" onClick={() => setOpen(true)}>
            Add note
          </Button>
        )
      }
    >
      {order.notes ? <p style={{ margin: 0, whiteSpace: 'pre-wrap' }}>{order.notes}</p> : null}
      {/* Notes added here are kept as a list beside the order's own note. */}
      {added.length ? (
        <ul className="ol-stack" style={{ listStyle: 'none', margin: 0, padding: 0 }} aria-label="Notes">
          {added.map((n, i) => (
            <li key={`${n.created_at ?? ''}-${i}`}>
              <p style={{ margin: 0, whiteSpace: 'pre-wrap' }}>{n.message}</p>
              <span className="ol-subdued">
                {[n.actor_name, shortDateTime(n.created_at)].filter(Boolean).join(' · ')}
              </span>
            </li>
          ))}
        </ul>
      ) : null}
      {!order.notes && !added.length ? (
        <p className="ol-subdued" style={{ margin: 0 }}>
          No notes yet
        </p>
      ) : null}
      {open ? (
        <div className="ol-stack" style={{ marginTop: 8 }}>
          <TextField
            label="Note"
            labelHidden
            placeholder="Leave a comment..."
            value={text}
            onChange={setText}
          />
          <div className="ol-actions">
            <Button size="sm" variant="secondary" onClick={() => setOpen(false)} disabled={busy}>
              Cancel
            </Button>
            <Button size="sm" onClick={() => void post()} loading={busy} disabled={!text.trim()}>
              Post
            </Button>
          </div>
        </div>
      ) : null}
    </Card>
  );
}

export function TimelineCard({ order }: { order: Order }) {
  const entries = mergeTimeline(order);
  return (
    <Card title="Timeline">
      {entries.length === 0 ? (
        <p className="ol-subdued" style={{ margin: 0 }}>
          No activity yet
        </p>
      ) : (
        <ol style={{ listStyle: 'none', margin: 0, padding: 0 }} aria-label="Timeline">
          {entries.map((e) => (
            <li key={e.key} className="ol-event">
              <span>{e.message}</span>
              <span className="ol-subdued" style={{ fontSize: 12 }}>
                {[e.actor, shortDateTime(e.at)].filter(Boolean).join(' · ')}
              </span>
            </li>
          ))}
        </ol>
      )}
    </Card>
  );
}

export function CustomerCard({ order }: { order: Order }) {
  const name = detailCustomerName(order);
  const id = order.customer?._id;
  const count = order.customer?.orders_count;
  const contact = contactOf(order);
  return (
    <Card title="Customer">
      <div className="ol-stack">
        {id ? (
          <Link className="ol-link" to={`/customers/${id}`}>
            {name}
          </Link>
        ) : (
          <span>{name}</span>
        )}
        {typeof count === 'number' ? <span className="ol-subdued">{plural(count, 'order')}</span> : null}
        {order.customer?.company ? <span>{order.customer.company}</span> : null}
        <h3 className="ol-section-title">Contact</h3>
        {contact.email || contact.phone ? (
          <>
            {contact.email ? <span>{contact.email}</span> : null}
            {contact.phone ? <span>{contact.phone}</span> : null}
          </>
        ) : (
          <span className="ol-subdued">No contact info on file</span>
        )}
      </div>
    </Card>
  );
}

function AddressBlock({ address }: { address: OrderAddress }) {
  return (
    <address style={{ fontStyle: 'normal' }} className="ol-stack">
      {addressName(address) ? <span>{addressName(address)}</span> : null}
      {addressLines(address).map((l) => (
        <span key={l}>{l}</span>
      ))}
      {address.phone ? <span>{address.phone}</span> : null}
    </address>
  );
}

export function AddressCards({
  order,
  onNavigate,
  onCopyPin,
}: {
  order: Order;
  onNavigate: () => void;
  onCopyPin: () => void;
}) {
  const shipping = order.shipping_address;
  const point = pointOf(shipping?.latitude, shipping?.longitude);
  return (
    <>
      <Card title="Shipping address">
        {shipping ? (
          <AddressBlock address={shipping} />
        ) : (
          <span className="ol-subdued">No shipping address</span>
        )}
        {point ? (
          <div className="ol-actions" style={{ marginTop: 8 }}>
            <Button size="sm" variant="secondary" onClick={onNavigate}>
              Navigate to pin
            </Button>
            <Button size="sm" variant="secondary" onClick={onCopyPin}>
              Copy rider link
            </Button>
          </div>
        ) : null}
      </Card>
      <Card title="Billing address">
        {billingSameAsShipping(order) || !order.billing_address ? (
          <span className="ol-subdued">Same as shipping address</span>
        ) : (
          <AddressBlock address={order.billing_address} />
        )}
      </Card>
    </>
  );
}

export function DetailsCard({ order }: { order: Order }) {
  return (
    <Card title="Order details">
      <dl className="ol-kv">
        <dt>Order</dt>
        <dd>{order.order_number ?? order._id}</dd>
        <dt>Channel</dt>
        <dd>{channelOf(order)}</dd>
        <dt>Location</dt>
        <dd>{order.location_name || '—'}</dd>
        <dt>Status</dt>
        <dd>{keyWords(order.status) || '—'}</dd>
        <dt>Placed</dt>
        <dd>{longDateTime(order.created_at) || '—'}</dd>
        {/* The till's own time of the sale, kept as it sent it even when its clock was wrong. */}
        {order.time_of_supply && order.time_of_supply !== order.created_at ? (
          <>
            <dt>Time of supply</dt>
            <dd>{longDateTime(order.time_of_supply) || order.time_of_supply}</dd>
          </>
        ) : null}
        <dt>Updated</dt>
        <dd>{longDateTime(order.updated_at) || '—'}</dd>
      </dl>
    </Card>
  );
}

export function TagsCard({ order, onSave }: { order: Order; onSave: (text: string) => Promise<boolean> }) {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState((order.tags ?? []).join(', '));
  const [busy, setBusy] = useState(false);
  const tags = order.tags ?? [];
  async function save() {
    setBusy(true);
    const ok = await onSave(text);
    setBusy(false);
    if (ok) setEditing(false);
  }
  return (
    <Card
      title="Tags"
      actions={
        editing ? null : (
          <Button
            size="sm"
            variant="plain"
            onClick={() => {
              setText(tags.join(', '));
              setEditing(true);
            }}
          >
            Edit
          </Button>
        )
      }
    >
      {editing ? (
        <div className="ol-stack">
          <TextField
            label="Tags"
            labelHidden
            placeholder="Add tags separated by commas"
            value={text}
            onChange={setText}
          />
          <div>
            <Button size="sm" onClick={() => void save()} loading={busy}>
              Save
            </Button>
          </div>
        </div>
      ) : tags.length > 0 ? (
        <div className="ol-badges">
          {tags.map((t) => (
            <span key={t} className="td-badge" data-tone="neutral">
              {t}
            </span>
          ))}
        </div>
      ) : (
        <span className="ol-subdued">No tags</span>
      )}
    </Card>
  );
}

export function ShippingQuoteCard({
  order,
  payLink,
  onQuote,
  onCopy,
  onWhatsApp,
}: {
  order: Order;
  payLink: string | null;
  onQuote: (text: string) => Promise<void>;
  onCopy: () => void;
  onWhatsApp: () => void;
}) {
  const [amount, setAmount] = useState('');
  const [busy, setBusy] = useState(false);
  if (order.pay_url) {
    return (
      <Card title="Pay link ready">
        <div className="ol-stack">
          <p style={{ margin: 0 }}>
            Send this link to your customer so they can pay. The link stays valid until the order is paid or
            cancelled.
          </p>
          {payLink ? (
            <a className="ol-link" href={payLink} target="_blank" rel="noopener noreferrer">
              {payLink}
            </a>
          ) : (
            <span className="ol-subdued">{order.pay_url}</span>
          )}
          <div className="ol-actions">
            <Button size="sm" variant="secondary" onClick={onCopy} disabled={!payLink}>
              Copy
            </Button>
            <Button size="sm" onClick={onWhatsApp} disabled={!payLink}>
              Send via WhatsApp
            </Button>
          </div>
        </div>
      </Card>
    );
  }
  return (
    <Card title="Shipping quote needed">
      <div className="ol-stack">
        <p style={{ margin: 0 }}>
          Customer asked for a shipping quote. After agreeing the fee with them (e.g. on WhatsApp), enter it
          below to generate a secure pay link.
        </p>
        <TextField
          label="Shipping cost"
          labelHidden
          prefix="KES"
          placeholder="0.00"
          inputMode="decimal"
          value={amount}
          onChange={setAmount}
        />
        <div>
          <Button
            size="sm"
            loading={busy}
            onClick={() => {
              setBusy(true);
              void onQuote(amount).finally(() => setBusy(false));
            }}
          >
            Generate pay link
          </Button>
        </div>
      </div>
    </Card>
  );
}

export function DetailEmpty({ title, text, onRetry }: { title: string; text: string; onRetry?: () => void }) {
  return (
    <EmptyState
      title={title}
      action={
        onRetry ? (
          <Button variant="secondary" size="sm" onClick={onRetry}>
            Try again
          </Button>
        ) : undefined
      }
    >
      {text}
    </EmptyState>
  );
}
