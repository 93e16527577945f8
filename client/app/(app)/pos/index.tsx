// The till: product grid and cart, the sales and customers tabs, the branch chooser and kiosk mode.
// It reads only the local tables for products, customers and sales, so it sells with the network down.
import { useCallback, useEffect, useRef, useState, type CSSProperties } from 'react';
import { useNavigate } from 'react-router-dom';
import { backInApp } from '@/components/shell/backInApp';
import { AddDialog } from '../../../components/catalog/AddDialog';
import { KioskPinModal } from '../../../components/kiosk/KioskPinModal';
import { useKioskPalette, useKioskTheme } from '../../../components/kiosk/useKioskTheme';
import { fmtMoney, type FeeSeller } from '../../../services/money';
import type { Product } from '../../../services/records';
import { CameraScannerModal } from '../../../components/scanner/CameraScannerModal';
import { preloadScanSounds } from '../../../services/scanner/sounds';
import { useBarcodeScanner } from '../../../services/scanner/useBarcodeScanner';
import { readTable, useSyncStatus } from '../../../services/sync';
import { cartTotals, badgeCount, type CartLine } from '../../../services/till/cart';
import { KIOSK_IDLE_CHECK_MS, idleExpired } from '../../../services/till/idle';
import { addOutcome, scanOutcome, type ScanOutcome } from '../../../services/till/scan';
import { useAuthStore } from '../../../stores/auth';
import { useKioskStore } from '../../../stores/kiosk';
import { usePrinterStore } from '../../../stores/printer';
import { useCartStore, useTillLocation } from '../../../stores/till';
import { BranchChooser } from './components/BranchChooser';
import { CartPanel } from './components/CartPanel';
import { CustomerPicker, CustomersTab } from './components/CustomerPicker';
import { OrdersTab } from './components/OrdersTab';
import { ProductGrid } from './components/ProductGrid';
import { ScanToast, type ScanToastData } from './components/ScanToast';
import { TenderSheet } from '../../../components/tender';
import { TEXT } from '../../../services/tender/session';
import { tenderSession, useTenderStore } from '../../../stores/tender';
import { TillIcon, type TillIconName } from './components/icons';
import {
  PRINTER_SETTINGS_PATH,
  connectionDotColor,
  itemsText,
  printerLabel,
  tillLayout,
  type TillTab,
} from './model';
import { ensureTillStyles } from './components/styles';
import { CartSheet } from './components/CartSheet';
import { TillHelp, useTillShortcuts } from './components/TillHelp';
import { ShiftDialog } from './components/ShiftDialog';
import { ReturnDialog } from './components/ReturnDialog';
import { shiftRequired, useOpenShift, useTillShift } from '../../../stores/tillShift';

ensureTillStyles();

const SLIDE_MS = 300;

function useWindowWidth(): number {
  const [width, setWidth] = useState(() => window.innerWidth);
  useEffect(() => {
    const on = () => setWidth(window.innerWidth);
    window.addEventListener('resize', on);
    return () => window.removeEventListener('resize', on);
  }, []);
  return width;
}

function NavButton({
  label,
  icon,
  current,
  badge,
  dot,
  onClick,
}: {
  label: string;
  icon: TillIconName;
  current?: boolean;
  badge?: string | null;
  dot?: string | null;
  onClick: () => void;
}) {
  return (
    <button type="button" className="pos-nav" aria-current={current ? 'page' : undefined} onClick={onClick}>
      <span className="pos-nav-icon">
        <TillIcon name={icon} />
      </span>
      {label}
      {badge ? <span className="pos-nav-badge">{badge}</span> : null}
      {dot ? <span className="pos-dot" style={{ background: dot }} aria-hidden="true" /> : null}
    </button>
  );
}

export default function PointOfSaleScreen() {
  const navigate = useNavigate();
  const seller = useAuthStore((s) => s.seller);
  const kiosk = useKioskStore((s) => s.active);
  const palette = useKioskPalette();
  const cart = useCartStore((s) => s.cart);
  const dispatch = useCartStore((s) => s.dispatch);
  const locations = useTillLocation((s) => s.locations);
  const status = useSyncStatus();
  const width = useWindowWidth();

  const [chosenTab, setTab] = useState<TillTab>('sell');
  // Kiosk mode has only the sell tab.
  const tab: TillTab = kiosk ? 'sell' : chosenTab;
  const [adding, setAdding] = useState<{ product: Product; editing: CartLine | null } | null>(null);
  const [pickerOpen, setPickerOpen] = useState(false);
  // Opens at once over a kept sale (see below), so nothing else can be charged first.
  const [tenderOpen, setTenderOpen] = useState(
    () => tenderSession.actions.keptSale(useAuthStore.getState().seller?._id ?? '') !== null,
  );
  const [cartSheetOpen, setCartSheetOpen] = useState(false);
  const [cameraOpen, setCameraOpen] = useState(false);
  const [branchOpen, setBranchOpen] = useState(false);
  const [pinMode, setPinMode] = useState<'activate' | 'unlock' | null>(null);
  const [toast, setToast] = useState<ScanToastData | null>(null);
  const [helpOpen, setHelpOpen] = useState(false);
  const [shiftOpen, setShiftOpen] = useState(false);
  const [shiftAsked, setShiftAsked] = useState(false);
  // The sale a return starts from (null: find it first); undefined while no return is open.
  const [returnFor, setReturnFor] = useState<string | null | undefined>(undefined);
  const [returnScan, setReturnScan] = useState<{ code: string; id: number } | null>(null);
  const openShift = useOpenShift();
  const [leaving, setLeaving] = useState(false);
  const [saleNo, setSaleNo] = useState(0);
  const [lastScan, setLastScan] = useState<{ code: string; id: number } | null>(null);
  const printer = usePrinterStore((s) => s.config);
  const paidAfterCancel = useTenderStore((s) => s.paidAfterCancel);
  const lastActivity = useRef(0);
  const paymentInFlight = useRef(false);

  const layout = tillLayout(width, kiosk);
  const totals = cartTotals(cart);
  const dot = connectionDotColor(status);

  useEffect(() => {
    void useTillLocation.getState().hydrate();
    usePrinterStore.getState().hydrate();
    void useTillShift.getState().hydrate();
    useKioskStore.getState().hydrate();
    preloadScanSounds();
  }, []);
  useEffect(() => {
    if (kiosk) void useKioskTheme.getState().hydrate();
  }, [kiosk]);

  // A sale whose answer was lost before a reload comes back first, with its own cart, and is
  // confirmed on its key before anything else can be charged.
  const sellerId = seller?._id ?? '';
  useEffect(() => {
    const kept = sellerId ? tenderSession.actions.keptSale(sellerId) : null;
    if (!kept) return;
    const { lines, customer, discount, note } = kept.snapshot;
    dispatch({ type: 'reset' });
    dispatch({ type: 'write', lines });
    dispatch({ type: 'customer', customer });
    dispatch({ type: 'discount', discount });
    dispatch({ type: 'note', note });
  }, [sellerId, dispatch]);

  const resetSale = useCallback(() => {
    setAdding(null);
    setPickerOpen(false);
    setTenderOpen(false);
    setCartSheetOpen(false);
    setCameraOpen(false);
    setBranchOpen(false);
    dispatch({ type: 'reset' });
    setSaleNo((n) => n + 1);
    setTab('sell');
  }, [dispatch]);

  // Stable, so the sheet reports only changes of its payment state: each report counts as a touch.
  const onPaymentInFlight = useCallback((on: boolean) => {
    paymentInFlight.current = on;
    lastActivity.current = Date.now();
  }, []);

  // The kiosk starts over after 90 s without a touch, unless a payment is under way.
  useEffect(() => {
    if (!kiosk) return;
    lastActivity.current = Date.now();
    const timer = setInterval(() => {
      if (idleExpired(lastActivity.current, Date.now(), paymentInFlight.current)) {
        lastActivity.current = Date.now();
        setPinMode(null);
        resetSale();
      }
    }, KIOSK_IDLE_CHECK_MS);
    return () => clearInterval(timer);
  }, [kiosk, resetSale]);

  const showToast = useCallback(
    (t: Omit<ScanToastData, 'id'>) => setToast({ ...t, id: Date.now() + Math.random() }),
    [],
  );
  const clearToast = useCallback(() => setToast(null), []);

  const applyOutcome = useCallback(
    (outcome: ScanOutcome) => {
      switch (outcome.kind) {
        case 'ignore':
          return;
        case 'miss':
          showToast({ kind: 'miss', title: 'Unknown code', subtitle: outcome.code });
          return;
        case 'choose':
          setTab('sell');
          setAdding({ product: outcome.product, editing: null });
          showToast({ kind: 'ok', title: 'Choose variant', subtitle: outcome.product.title ?? '' });
          return;
        case 'add':
          dispatch({ type: 'scan', line: outcome.line });
          setTab('sell');
          showToast({ kind: 'ok', title: outcome.title, subtitle: outcome.subtitle });
      }
    },
    [dispatch, showToast],
  );
  const onScan = useCallback(
    (code: string) => applyOutcome(scanOutcome(readTable('products'), code)),
    [applyOutcome],
  );
  const addExact = useCallback((product: Product) => applyOutcome(addOutcome(product)), [applyOutcome]);

  // The scanner listens wherever the focus is, so a burst never lands in a quantity, a discount or
  // an amount. While payment is being taken the cart must not change under it.
  const onWedgeScan = useCallback(
    (code: string, whole?: string) => {
      // A receipt's QR code or number read while a return is open finds its sale.
      if (returnFor !== undefined) {
        setReturnScan({ code: (whole ?? code).trim(), id: Date.now() + Math.random() });
        return;
      }
      if (tenderOpen) {
        if (code.trim())
          showToast({ kind: 'miss', title: 'Finish the payment first', subtitle: code.trim() });
        return;
      }
      setLastScan({ code, id: Date.now() + Math.random() });
      // A key typed just before the burst is left out of the code; should that find nothing, the
      // scanner itself may have paused after its first key.
      const products = readTable('products');
      const outcome = scanOutcome(products, code);
      const retry = outcome.kind === 'miss' && whole ? scanOutcome(products, whole) : null;
      applyOutcome(retry && retry.kind !== 'miss' ? retry : outcome);
    },
    [tenderOpen, returnFor, applyOutcome, showToast],
  );
  useBarcodeScanner(true, onWedgeScan);

  const otherDialogOpen =
    !!adding ||
    pickerOpen ||
    cameraOpen ||
    branchOpen ||
    pinMode !== null ||
    helpOpen ||
    shiftOpen ||
    returnFor !== undefined;
  // The owner may ask for an open shift before any sale: charging then opens the shift first.
  const charge = () => {
    if (!kiosk && !openShift && shiftRequired()) {
      setShiftAsked(true);
      setShiftOpen(true);
      return;
    }
    setTenderOpen(true);
  };
  useTillShortcuts({
    canPay: cart.lines.length > 0 && !tenderOpen && !otherDialogOpen,
    canHelp: !tenderOpen && !otherDialogOpen,
    onPay: charge,
    onHelp: () => setHelpOpen(true),
  });

  const pick = useCallback((product: Product) => setAdding({ product, editing: null }), []);
  const openCamera = useCallback(() => setCameraOpen(true), []);
  const editLine = (line: CartLine) => {
    const product = readTable('products').find((p) => p._id === line.product_id);
    if (product) setAdding({ product, editing: line });
  };

  const exit = () => {
    setLeaving(true);
    setTimeout(() => {
      backInApp(navigate, '/');
    }, SLIDE_MS);
  };

  const cartPanel = (full: boolean) => (
    <CartPanel
      full={full}
      onClose={full ? () => setCartSheetOpen(false) : undefined}
      lines={cart.lines}
      customer={cart.customer}
      discount={cart.discount}
      note={cart.note}
      kiosk={kiosk}
      seller={seller as FeeSeller | null}
      onDiscount={(discount) => dispatch({ type: 'discount', discount })}
      onNote={(note) => dispatch({ type: 'note', note })}
      onEditLine={editLine}
      onPickCustomer={() => setPickerOpen(true)}
      onClearCustomer={() => dispatch({ type: 'customer', customer: null })}
      onCharge={charge}
      onClear={() => dispatch({ type: 'clear' })}
    />
  );

  const navItems = (
    <>
      <NavButton
        label="Sell"
        icon="cart"
        current={tab === 'sell'}
        badge={totals.itemCount > 0 ? badgeCount(totals.itemCount) : null}
        onClick={() => setTab('sell')}
      />
      <NavButton label="Orders" icon="receipt" current={tab === 'orders'} onClick={() => setTab('orders')} />
      {!kiosk ? (
        <>
          <NavButton
            label={openShift ? 'Shift' : 'Open shift'}
            icon="cash"
            onClick={() => setShiftOpen(true)}
          />
          <NavButton label="Returns" icon="refresh" onClick={() => setReturnFor(null)} />
        </>
      ) : null}
      <NavButton
        label="Customers"
        icon="users"
        current={tab === 'customers'}
        onClick={() => setTab('customers')}
      />
      {layout === 'wide' ? <div className="pos-rail-spacer" /> : null}
      {layout === 'wide' ? (
        <span
          className="pos-nav"
          role="img"
          aria-label={status.forcedOffline ? 'Offline mode' : status.online ? 'Online' : 'Offline'}
        >
          <span className="pos-dot" style={{ background: dot, position: 'static' }} />
        </span>
      ) : null}
      {locations.length >= 2 ? (
        <NavButton label="Branch" icon="store" onClick={() => setBranchOpen(true)} />
      ) : null}
      <NavButton
        label={printerLabel(printer)}
        icon="printer"
        onClick={() => void navigate(PRINTER_SETTINGS_PATH)}
      />
      <NavButton label="Kiosk" icon="lock" onClick={() => setPinMode('activate')} />
      <NavButton label="Exit" icon="exit" dot={layout === 'narrow' ? dot : null} onClick={exit} />
    </>
  );

  const rootStyle = palette
    ? ({
        '--pos-frame': palette.frame,
        '--pos-on-frame': palette.onFrame,
        '--pos-on-frame-faded': palette.onFrameFaded,
        '--pos-overlay': palette.overlay,
        '--pos-soft': palette.soft,
        '--pos-soft-text': palette.softText,
        background: palette.soft,
      } as CSSProperties)
    : undefined;

  const hasLines = cart.lines.length > 0;
  const sideCart = (layout === 'wide' || (kiosk && width >= 900)) && hasLines;
  const barCart = !sideCart && hasLines && tab === 'sell';
  const logo = (seller?.logo as { url?: string } | null | undefined)?.url;

  return (
    <div
      className="pos-root td-root"
      role="region"
      aria-label="Till"
      data-layout={layout}
      data-kiosk={kiosk}
      data-leaving={leaving}
      style={rootStyle}
      onPointerDownCapture={() => (lastActivity.current = Date.now())}
      onKeyDownCapture={() => (lastActivity.current = Date.now())}
    >
      {kiosk ? (
        <header className="pos-kiosk-header">
          {logo ? (
            <img className="pos-kiosk-logo" src={logo} alt="" />
          ) : (
            <span className="pos-kiosk-logo" aria-hidden="true">
              <TillIcon name="store" size={26} />
            </span>
          )}
          <div>
            <h1 className="pos-kiosk-name">{seller?.store_name || 'Order here'}</h1>
            <p className="pos-kiosk-hint">Tap items to add them to your order</p>
          </div>
          <button type="button" className="pos-kiosk-lock" onClick={() => setPinMode('unlock')}>
            <TillIcon name="lock" size={18} />
            Staff exit
            <span className="pos-dot" style={{ background: dot }} aria-hidden="true" />
          </button>
        </header>
      ) : layout === 'wide' ? (
        <nav className="pos-rail" aria-label="Till menu">
          {navItems}
        </nav>
      ) : null}

      <CartSheet
        open={cartSheetOpen}
        title={kiosk ? 'My Order' : 'Cart'}
        onClose={() => setCartSheetOpen(false)}
      >
        {cartPanel(true)}
      </CartSheet>

      {paidAfterCancel && !kiosk ? (
        <div className="pos-alert" role="alert">
          <span>{`${TEXT.paidAfterCancel} (${paidAfterCancel.orderNumber}).`}</span>
          <button type="button" onClick={tenderSession.actions.dismissPaidAfterCancel}>
            Dismiss
          </button>
        </div>
      ) : null}
      <div className="pos-main">
        {tab === 'sell' ? (
          <ProductGrid
            key={seller?._id ?? ''}
            kiosk={kiosk}
            onPick={pick}
            onCamera={kiosk ? undefined : openCamera}
            onAddExact={addExact}
            saleNo={saleNo}
            scan={lastScan}
          />
        ) : tab === 'orders' ? (
          <OrdersTab onReturn={(id) => setReturnFor(id)} />
        ) : (
          <CustomersTab
            selected={cart.customer}
            onChoose={(customer) => {
              dispatch({ type: 'customer', customer });
              setTab('sell');
            }}
          />
        )}
        {sideCart && tab === 'sell' ? cartPanel(false) : null}
      </div>

      {barCart ? (
        <div className="pos-floating" aria-label="Cart summary">
          <span className="pos-floating-text">{`${itemsText(totals.itemCount)} · ${fmtMoney(totals.total)}`}</span>
          <button type="button" onClick={() => setCartSheetOpen(true)}>
            {kiosk ? 'Review' : 'View cart'}
          </button>
          {kiosk ? (
            <button type="button" data-pay="true" onClick={() => setTenderOpen(true)}>
              PAY
            </button>
          ) : null}
        </div>
      ) : null}

      {layout === 'narrow' ? (
        <nav className="pos-bottom" aria-label="Till menu">
          {navItems}
        </nav>
      ) : null}

      <TillHelp open={helpOpen} onClose={() => setHelpOpen(false)} />
      {!kiosk ? (
        <ShiftDialog
          open={shiftOpen}
          reason={shiftAsked ? 'required' : null}
          onClose={() => {
            setShiftOpen(false);
            setShiftAsked(false);
          }}
        />
      ) : null}
      {returnFor !== undefined ? (
        <ReturnDialog
          key={returnFor ?? 'find'}
          // Stepped aside while the camera reads the receipt, keeping what was chosen.
          open={!cameraOpen}
          orderId={returnFor}
          scanned={returnScan}
          onCamera={() => setCameraOpen(true)}
          onClose={() => {
            setReturnFor(undefined);
            setReturnScan(null);
          }}
        />
      ) : null}

      {adding ? (
        <AddDialog
          key={`${adding.product._id}:${adding.editing?.key ?? ''}`}
          product={adding.product}
          editing={adding.editing}
          onConfirm={(lines, replaces) => dispatch({ type: 'write', lines, replaces })}
          onRemove={(key) => dispatch({ type: 'remove', key })}
          onClose={() => setAdding(null)}
          returnFocusTo={() =>
            document.querySelector<HTMLElement>('.pos-cart .pos-line, .pos-cart .pos-charge')
          }
        />
      ) : null}
      {!kiosk ? (
        <CustomerPicker
          visible={pickerOpen}
          selected={cart.customer}
          onChoose={(customer) => dispatch({ type: 'customer', customer })}
          onClose={() => setPickerOpen(false)}
        />
      ) : null}
      <TenderSheet
        visible={tenderOpen}
        lines={cart.lines}
        customer={cart.customer}
        discount={cart.discount}
        note={cart.note}
        sellerId={seller?._id ?? ''}
        kiosk={kiosk}
        onClose={() => setTenderOpen(false)}
        onComplete={resetSale}
        onPaymentInFlight={onPaymentInFlight}
      />
      <CameraScannerModal
        visible={cameraOpen}
        onClose={() => setCameraOpen(false)}
        onScan={
          returnFor !== undefined
            ? (code: string) => setReturnScan({ code: code.trim(), id: Date.now() + Math.random() })
            : onScan
        }
      />
      <BranchChooser open={branchOpen} onClose={() => setBranchOpen(false)} />
      {pinMode ? (
        <KioskPinModal mode={pinMode} onClose={() => setPinMode(null)} onDone={() => setPinMode(null)} />
      ) : null}
      <ScanToast toast={toast} onDone={clearToast} />
    </div>
  );
}
