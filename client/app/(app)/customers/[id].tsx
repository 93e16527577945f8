// A customer's page: header with its actions, figures, orders, invoices, timeline, addresses and notes,
// and the contact, marketing and tag cards. Edits go through one save routine that keeps them offline
// when the network is down.
import { useMemo, useRef, useState } from 'react';
import { Navigate, useNavigate, useParams, useSearchParams } from 'react-router-dom';
import {
  Badge,
  Button,
  ConfirmDialog,
  ErrorState,
  Notice,
  SkeletonText,
  Tabs,
  TextField,
} from '../../../components';
import { ensureCustomerStyles, useCustomerRights } from '../../../components/customers';
import { failure, Menu, notice, type MenuEntry } from '../../../components/orders';
import { customerAPI, errorMessage } from '../../../services/api';
import {
  defaultAddress,
  displayName,
  initials,
  joinDate,
  lastActiveAt,
  pathId,
  recency,
  searchOrders,
  splitOrders,
} from '../../../services/customers';
import {
  hydrateAll,
  isNetworkError,
  notify,
  readTable,
  saveCustomerEditOffline,
} from '../../../services/sync';
import { useUnsavedChangesStore } from '../../../stores/unsavedChanges';
import {
  AddressesPanel,
  ContactCard,
  MarketingCard,
  NotesPanel,
  OrderList,
  StatCards,
  TagsCard,
  TimelinePanel,
} from './components/Cards';
import { InvoicesPanel } from './components/InvoicesPanel';
import { StoreCreditDialog } from './components/StoreCreditDialog';
import { useCustomerPage, type CustomerPageDeps } from './lib/useCustomerPage';

ensureCustomerStyles();

const TABS = ['Overview', 'Orders', 'Invoices', 'Timeline', 'Addresses', 'Notes'] as const;
type TabName = (typeof TABS)[number];

const OFFLINE_TITLE = 'Saved offline';
const OFFLINE_TEXT = "Customer changes will sync when you're back online.";
const OFFLINE_ORDERS = "Orders show when you're back online.";

const pageDeps: CustomerPageDeps = {
  get: (id) => customerAPI.get(pathId(id)),
  update: (id, changes) => customerAPI.update(pathId(id), changes),
  localRow: async (id) => {
    await hydrateAll();
    return readTable('customers').find((c) => c._id === id) ?? null;
  },
  saveOffline: saveCustomerEditOffline,
  isNetworkError,
  savedOffline: () => {
    notice(OFFLINE_TITLE, OFFLINE_TEXT, 'info');
    void notify(OFFLINE_TITLE, OFFLINE_TEXT);
  },
};

function tabFrom(param: string | null): TabName {
  const found = TABS.find((t) => t.toLowerCase() === (param ?? '').toLowerCase());
  return found ?? 'Overview';
}

export default function CustomerScreen() {
  const { canView, canManage } = useCustomerRights();
  const { id = '' } = useParams();
  if (!canView) return <Navigate to="/" replace />;
  return <CustomerPage key={id} id={id} canManage={canManage} />;
}

type Confirm = 'erase' | 'delete' | null;

function CustomerPage({ id, canManage }: { id: string; canManage: boolean }) {
  const navigate = useNavigate();
  const [params, setParams] = useSearchParams();
  const tab = tabFrom(params.get('tab'));
  const state = useCustomerPage(pageDeps, id);
  const [orderSearch, setOrderSearch] = useState('');
  const [confirm, setConfirm] = useState<Confirm>(null);
  const [invoicesShown, setInvoicesShown] = useState(tab === 'Invoices');
  const [creditOpen, setCreditOpen] = useState(false);
  const noteRef = useRef<HTMLTextAreaElement>(null);

  const orders = useMemo(() => state.page?.orders ?? [], [state.page]);
  const split = useMemo(() => splitOrders(orders), [orders]);
  const searched = useMemo(() => searchOrders(orders, orderSearch), [orders, orderSearch]);

  if (state.loading && !state.page)
    return (
      <div className="ol-screen td-root">
        <SkeletonText lines={6} />
      </div>
    );
  if (!state.page)
    return (
      <div className="ol-screen td-root">
        <ErrorState message={state.error ?? 'Failed to load customer'} onRetry={state.reload} />
      </div>
    );

  const { customer, stats } = state.page;
  const name = displayName(customer);
  const lastOrderAt = stats?.last_order_at ?? state.page.lastOrder?.created_at ?? null;
  const active = recency(lastActiveAt(customer, lastOrderAt), new Date());
  const city = defaultAddress(customer)?.city;
  const since = joinDate(customer.created_at);
  const meta = [
    customer.email,
    customer.phone,
    city,
    since ? `Since ${since}` : '',
    active ? `Active ${active}` : '',
  ]
    .filter(Boolean)
    .join('  ·  ');
  // Only a count someone knows makes a customer "New"; offline the row may carry none.
  const orderCount = stats?.total_orders ?? customer.total_orders;
  const noOrders = orderCount === 0;

  function chooseTab(next: string) {
    const t = tabFrom(next);
    if (t === 'Invoices') setInvoicesShown(true);
    setParams(
      (p) => {
        const q = new URLSearchParams(p);
        q.set('tab', t.toLowerCase());
        return q;
      },
      { replace: true },
    );
  }

  async function sendInvite() {
    try {
      await customerAPI.sendInvite(pathId(id));
      notice('Invite sent.');
    } catch (err) {
      failure('Invite not sent', errorMessage(err, 'The invitation could not be sent. Please try again.'));
    }
  }

  async function requestData() {
    try {
      await customerAPI.requestData(pathId(id));
      notice("Data request queued. We'll email it to the customer.");
    } catch (err) {
      failure('Request not sent', errorMessage(err, 'The data request could not be sent. Please try again.'));
    }
  }

  // The record is gone or emptied: edits still open on its cards no longer hold the user here.
  function leave() {
    useUnsavedChangesStore.getState().clear();
    navigate('/customers');
  }

  async function erase() {
    try {
      await customerAPI.erase(pathId(id));
      notice('Personal data erased');
      leave();
    } catch (err) {
      failure('Erase failed', errorMessage(err, 'Erase failed'));
      throw err;
    }
  }

  async function remove() {
    try {
      await customerAPI.delete(pathId(id));
      notice('Customer deleted');
      leave();
    } catch (err) {
      failure(errorMessage(err, 'Delete failed'));
      throw err;
    }
  }

  const more: MenuEntry[] = [{ label: 'Send invite', onSelect: () => void sendInvite() }];
  if (canManage) {
    more.push(
      { label: 'Request customer data', onSelect: () => void requestData() },
      { label: 'Erase personal data', onSelect: () => setConfirm('erase'), danger: true },
      { label: 'Delete customer', onSelect: () => setConfirm('delete'), danger: true },
    );
  }

  const overview = (
    <div className="ol-stack">
      {split.open.length ? (
        <section className="ol-stack" aria-label="Follow up">
          <h3 className="ol-section-title">Follow up</h3>
          <OrderList orders={split.open.slice(0, 4)} empty="" />
        </section>
      ) : null}
      {state.page.lastOrder ? (
        <section className="ol-stack" aria-label="Last order">
          <h3 className="ol-section-title">Last order</h3>
          <OrderList orders={[state.page.lastOrder]} empty="" />
        </section>
      ) : null}
      <section className="ol-stack" aria-label="Recent orders">
        <h3 className="ol-section-title">Recent orders</h3>
        <OrderList
          orders={orders.slice(0, 5)}
          empty={state.fromCache && orderCount !== 0 ? OFFLINE_ORDERS : 'No orders yet.'}
        />
      </section>
    </div>
  );

  const ordersTab = (
    <div className="ol-stack">
      <TextField
        label="Search by order number"
        labelHidden
        placeholder="Search by order number"
        type="search"
        value={orderSearch}
        onChange={setOrderSearch}
      />
      <OrderList orders={searched} empty="No orders found." />
      {split.abandoned.length ? (
        <p className="ol-subdued" style={{ margin: 0 }}>
          {split.abandoned.length} abandoned checkout(s)
        </p>
      ) : null}
    </div>
  );

  const items = [
    { value: 'Overview', label: 'Overview', content: overview },
    { value: 'Orders', label: 'Orders', content: ordersTab },
    {
      value: 'Invoices',
      label: 'Invoices',
      content: invoicesShown ? <InvoicesPanel customerId={id} /> : null,
    },
    { value: 'Timeline', label: 'Timeline', content: <TimelinePanel events={state.page.timeline} /> },
    { value: 'Addresses', label: 'Addresses', content: <AddressesPanel customer={customer} /> },
    {
      value: 'Notes',
      label: 'Notes',
      content: <NotesPanel customer={customer} save={state.save} inputRef={noteRef} />,
    },
  ];

  return (
    <div className="ol-screen td-root">
      <Button
        variant="plain"
        size="sm"
        onClick={() => navigate('/customers')}
        style={{ alignSelf: 'flex-start' }}
      >
        ← Customers
      </Button>
      <header className="cu-head">
        <span className="cu-avatar" data-size="lg" aria-hidden="true">
          {initials(customer)}
        </span>
        <div className="cu-head-main">
          <div className="cu-head-title">
            <h1>{name}</h1>
            <Badge tone={(customer.status ?? 'active') === 'active' ? 'success' : 'neutral'}>
              {customer.status ?? 'active'}
            </Badge>
            {noOrders ? <Badge tone="info">New</Badge> : null}
            {customer.tax_exempt ? <Badge tone="warning">Tax-exempt</Badge> : null}
          </div>
          {meta ? <span className="cu-meta">{meta}</span> : null}
        </div>
        <div className="ol-actions">
          <Button
            variant="secondary"
            size="sm"
            disabled={!customer.email}
            onClick={() => {
              if (customer.email) window.location.href = `mailto:${encodeURIComponent(customer.email)}`;
            }}
          >
            Message
          </Button>
          <Button
            variant="secondary"
            size="sm"
            onClick={() => {
              chooseTab('Notes');
              setTimeout(() => noteRef.current?.focus(), 0);
            }}
          >
            Add note
          </Button>
          <Menu label="More" entries={more} />
          <Button size="sm" onClick={() => navigate(`/create-order?customer_id=${encodeURIComponent(id)}`)}>
            Create order
          </Button>
        </div>
      </header>

      {state.fromCache ? (
        <Notice tone="warning" title="Offline">
          Showing the copy saved on this device; figures and orders need a connection.
        </Notice>
      ) : null}
      {stats ? (
        <StatCards
          stats={stats}
          customer={customer}
          onAdjustCredit={canManage ? () => setCreditOpen(true) : undefined}
        />
      ) : null}

      <div className="cu-page">
        {/* On a phone the six sections sit in two rows of three rather than a strip wider than the page. */}
        <div className="ol-col cu-sections">
          <Tabs label="Customer sections" items={items} value={tab} onChange={chooseTab} />
        </div>
        <div className="ol-col">
          <ContactCard key={`contact-${customer.updated_at ?? ''}`} customer={customer} save={state.save} />
          <MarketingCard customer={customer} save={state.save} />
          <TagsCard customer={customer} save={state.save} />
        </div>
      </div>

      <StoreCreditDialog
        customerId={id}
        open={creditOpen}
        onOpenChange={setCreditOpen}
        onDone={state.reload}
      />
      <ConfirmDialog
        open={confirm === 'erase'}
        onOpenChange={(o) => !o && setConfirm(null)}
        title="Erase personal data"
        message="Erase this customer's personal data? Orders remain but PII is cleared."
        confirmLabel="Erase"
        destructive
        onConfirm={erase}
      />
      <ConfirmDialog
        open={confirm === 'delete'}
        onOpenChange={(o) => !o && setConfirm(null)}
        title="Delete customer"
        message="Delete this customer?"
        confirmLabel="Delete"
        destructive
        onConfirm={remove}
      />
    </div>
  );
}
