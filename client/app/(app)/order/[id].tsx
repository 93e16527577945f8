// One order: its items, payment, eTIMS receipt, timeline, customer and addresses, with the actions
// the service offers for its state. Shows the copy on this device when the service cannot answer.
import { useState } from 'react';
import { useNavigate, useParams } from 'react-router-dom';
import { Button, ConfirmDialog, Notice, SkeletonText } from '../../../components';
import { ensureOrderStyles, failure, Menu, notice, SpecBadge, OrdersGate } from '../../../components/orders';
import { orderAPI } from '../../../services/api';
import { errorMessage } from '../../../services/api/http';
import {
  directionsUrl,
  fulfillmentBadge,
  invoicePath,
  isCancelled,
  longDateTime,
  offeredActions,
  openExternal,
  parseShippingQuote,
  payLinkMessage,
  paymentBadge,
  pinUrl,
  pointOf,
  tagsFromText,
  whatsappUrl,
  type OfferedActions,
} from '../../../services/orders';
import type { Order } from '../../../services/records';
import {
  AddressCards,
  CustomerCard,
  DetailEmpty,
  DetailsCard,
  EtimsCard,
  FulfillmentCard,
  ItemsCard,
  NotesCard,
  PaymentCard,
  ShippingQuoteCard,
  TagsCard,
  TimelineCard,
} from './components/Cards';
import { printInvoice } from './lib/invoice';
import { reprintOrder } from '../../../stores/tender';
import { refundStateLabel } from '../../../services/till/returns';
import { useOrderDetail } from './lib/useOrderDetail';

ensureOrderStyles();

type Confirm = 'cancel' | 'archive' | 'fulfil' | 'markPaid';

async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

function OrderScreenBody() {
  const { id = '' } = useParams();
  return <OrderDetail key={id} id={id} />;
}

function OrderDetail({ id }: { id: string }) {
  const { state, reload } = useOrderDetail(id);
  if (state.kind === 'loading')
    return (
      <div className="ol-screen td-root" aria-busy="true">
        <p className="ol-subdued">Loading order details...</p>
        <SkeletonText lines={6} />
      </div>
    );
  if (state.kind === 'gone')
    return (
      <div className="ol-screen td-root">
        <DetailEmpty title="Order not found" text="This order no longer exists." />
      </div>
    );
  if (state.kind === 'error')
    return (
      <div className="ol-screen td-root">
        <DetailEmpty
          title="Could not load order"
          text="Check your connection and try again."
          onRetry={() => reload()}
        />
      </div>
    );
  // Keyed by the order so the tag and note fields start from its own values.
  return (
    <OrderView key={state.order._id} order={state.order} local={state.local} reload={() => reload(true)} />
  );
}

function OrderView({ order, local, reload }: { order: Order; local: boolean; reload: () => void }) {
  const navigate = useNavigate();
  const [confirm, setConfirm] = useState<Confirm | null>(null);
  const [retrying, setRetrying] = useState(false);
  const offered: OfferedActions = offeredActions(order);
  const number = String(order.order_number ?? order._id);

  async function act(
    call: () => Promise<unknown>,
    ok: string,
    fail: string,
    serverText = false,
  ): Promise<boolean> {
    try {
      await call();
      notice(ok);
      reload();
      return true;
    } catch (err) {
      failure(serverText ? errorMessage(err, fail) : fail);
      return false;
    }
  }

  const dialogs: Record<
    Confirm,
    { title: string; message: string; confirm: string; run: () => Promise<unknown>; danger?: boolean }
  > = {
    cancel: {
      title: 'Cancel order',
      message: `Are you sure you want to cancel order ${number}? This cannot be undone.`,
      confirm: 'Cancel order',
      danger: true,
      run: () => act(() => orderAPI.cancel(order._id), 'Order cancelled', 'Failed to cancel order'),
    },
    archive: {
      title: 'Archive order',
      message: `Archive order ${number}? It will be hidden from the active orders list.`,
      confirm: 'Archive',
      run: () => act(() => orderAPI.archive(order._id), 'Order archived', 'Failed to archive order'),
    },
    fulfil: {
      title: 'Fulfill order',
      message: `Mark all items in order ${number} as fulfilled?`,
      confirm: 'Mark as fulfilled',
      run: () =>
        act(() => orderAPI.fulfill(order._id, {}), 'Order marked as fulfilled', 'Failed to fulfill order'),
    },
    markPaid: {
      title: 'Mark as paid',
      message: 'Confirm this order has been paid? This will also trigger eTIMS fiscalization.',
      confirm: 'Mark as paid',
      run: () =>
        act(() => orderAPI.markPaid(order._id), 'Order marked as paid', 'Failed to mark as paid', true),
    },
  };
  const open = confirm ? dialogs[confirm] : null;

  async function retryEtims() {
    setRetrying(true);
    await act(
      () => orderAPI.retryEtims(order._id),
      'eTIMS sync re-queued',
      'Failed to re-queue eTIMS sync',
      true,
    );
    setRetrying(false);
  }

  async function quote(text: string) {
    const cost = parseShippingQuote(text);
    if (cost === null) {
      failure('Invalid amount', 'Enter a valid shipping cost in KES.');
      return;
    }
    await act(
      () => orderAPI.setShippingQuote(order._id, cost),
      'Pay link generated',
      'Failed to set shipping quote',
    );
  }

  function sendPayLink() {
    if (!offered.payLink) return;
    const url = whatsappUrl(order.shipping_address?.phone, payLinkMessage(order, offered.payLink));
    if (!openExternal(url)) failure('Could not open WhatsApp');
  }

  async function print() {
    try {
      await printInvoice(order);
    } catch {
      failure('Failed to prepare invoice');
    }
  }

  const point = pointOf(order.shipping_address?.latitude, order.shipping_address?.longitude);
  const moreEntries = [
    offered.unarchive
      ? {
          label: 'Unarchive order',
          onSelect: () =>
            void act(() => orderAPI.unarchive(order._id), 'Order unarchived', 'Failed to unarchive order'),
        }
      : { label: 'Archive order', onSelect: () => setConfirm('archive') },
    ...(offered.cancel
      ? [{ label: 'Cancel order', onSelect: () => setConfirm('cancel'), danger: true }]
      : []),
  ];

  return (
    <div className="ol-screen td-root">
      <div>
        <Button variant="plain" size="sm" onClick={() => navigate('/orders')}>
          ← Orders
        </Button>
      </div>
      <header className="ol-header">
        <div className="ol-stack" style={{ gap: 4 }}>
          <h1 className={isCancelled(order) ? 'ol-struck' : undefined}>
            {number}
            {order.flagged ? (
              <span className="ol-flag" role="img" aria-label="Flagged">
                {' '}
                ⚑
              </span>
            ) : null}
          </h1>
          <span className="ol-subdued">{longDateTime(order.created_at)}</span>
          <span className="ol-badges">
            <SpecBadge spec={paymentBadge(order, 'detail')} />
            <SpecBadge spec={fulfillmentBadge(order, 'detail')} />
            {order.refund_status ? (
              <SpecBadge
                spec={{
                  label: refundStateLabel(
                    order.refund_status === 'refunded' ? 'refunded' : 'partially_refunded',
                  ),
                  tone: 'warning',
                }}
              />
            ) : null}
          </span>
        </div>
        <div className="ol-actions">
          {offered.payLink ? (
            <Button variant="secondary" size="sm" onClick={sendPayLink}>
              Send pay link
            </Button>
          ) : null}
          <Button variant="secondary" size="sm" onClick={() => void print()}>
            Print / Download Invoice
          </Button>
          {order.payment?.status === 'paid' ? (
            <Button
              variant="secondary"
              size="sm"
              onClick={() => void reprintOrder(order).then((text) => text && failure(text))}
            >
              Reprint receipt
            </Button>
          ) : null}
          {offered.invoice ? (
            <Button variant="secondary" size="sm" onClick={() => navigate(invoicePath(order))}>
              Invoice this order
            </Button>
          ) : null}
          {offered.fulfil ? (
            <Button size="sm" onClick={() => setConfirm('fulfil')}>
              Mark as fulfilled
            </Button>
          ) : null}
          <Menu label="More actions" entries={moreEntries} />
        </div>
      </header>

      {local ? <Notice tone="info">Showing the copy saved on this device.</Notice> : null}
      {order.sync_rejected_reason ? (
        <Notice tone="critical" title="The service did not accept this sale">
          {order.sync_rejected_reason}
        </Notice>
      ) : null}
      {order.flagged ? (
        <Notice tone="warning" title="Order flagged">
          This order has been marked for review.
        </Notice>
      ) : null}

      <div className="ol-detail">
        <div className="ol-col">
          {offered.quoteCard ? (
            <ShippingQuoteCard
              order={order}
              payLink={offered.payLink}
              onQuote={quote}
              onCopy={() => {
                if (!offered.payLink) return;
                void copyText(offered.payLink).then((ok) =>
                  ok ? notice('Link copied') : failure('Could not copy the link'),
                );
              }}
              onWhatsApp={sendPayLink}
            />
          ) : null}
          <ItemsCard order={order} offered={offered} onFulfil={() => setConfirm('fulfil')} />
          <PaymentCard order={order} offered={offered} onMarkPaid={() => setConfirm('markPaid')} />
          <EtimsCard order={order} onRetry={() => void retryEtims()} retrying={retrying} />
          <FulfillmentCard order={order} />
          <NotesCard
            order={order}
            onPost={(note) =>
              act(() => orderAPI.addNote(order._id, note), 'Note added', 'Failed to add note')
            }
          />
          <TimelineCard order={order} />
        </div>
        <div className="ol-col">
          <CustomerCard order={order} />
          <AddressCards
            order={order}
            onNavigate={() => {
              if (point && !openExternal(directionsUrl(point))) failure('Could not open the map');
            }}
            onCopyPin={() => {
              if (!point) return;
              void copyText(pinUrl(point)).then((ok) =>
                ok
                  ? notice(
                      'Pin copied',
                      'Delivery pin link copied. Paste it in WhatsApp or your courier app to share with the rider.',
                    )
                  : failure('Could not copy the link'),
              );
            }}
          />
          <DetailsCard order={order} />
          <TagsCard
            order={order}
            onSave={(text) =>
              act(
                () => orderAPI.updateTags(order._id, tagsFromText(text)),
                'Tags saved',
                'Failed to save tags',
              )
            }
          />
        </div>
      </div>

      {open ? (
        <ConfirmDialog
          open
          onOpenChange={(next) => {
            if (!next) setConfirm(null);
          }}
          title={open.title}
          message={open.message}
          confirmLabel={open.confirm}
          cancelLabel="Go back"
          destructive={open.danger}
          onConfirm={async () => {
            await open.run();
          }}
        />
      ) : null}
    </div>
  );
}

export default function OrderScreen() {
  return (
    <OrdersGate>
      <OrderScreenBody />
    </OrdersGate>
  );
}
