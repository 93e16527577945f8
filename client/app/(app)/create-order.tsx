// Create order: staff key in a full order outside the till, from the catalogue, a barcode, the camera
// or custom items, for a customer with address and KRA PIN; it ends as a paid order (recorded on the
// device when the service cannot be reached), an invoice, or a draft. Drafts reopen here.
import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router-dom';
import { backInApp } from '@/components/shell/backInApp';
import { Button, Card, ConfirmDialog, Dialog, Notice, TextField, toast } from '../../components';
import { AddDialog } from '../../components/catalog/AddDialog';
import {
  BranchCard,
  CustomerCard,
  CustomItemDialog,
  NewCustomerDialog,
  NotesCard,
  OrderLines,
  PaymentCard,
  ProductPicker,
  SelectCustomerDialog,
  useOrderSubmit,
  type CustomerChoice,
} from '../../components/orderForm';
import { api, customerAPI, orderAPI, productAPI } from '../../services/api';
import {
  BUILT_IN_COUNTRIES,
  countryServiceUrl,
  loadCountries,
  type CountryCode,
} from '../../services/orderForm/countries';
import {
  EMPTY_FORM,
  formHasWork,
  formReducer,
  formTotals,
  type FormAction,
  type OrderForm,
  type PickedLine,
} from '../../services/orderForm/form';
import { HANDOFF_TEXT, draftParam, resolveOrderDraft } from '../../services/orderForm/handoff';
import {
  codeOutcome,
  customersOf,
  pickOutcome,
  productsOf,
  type CodeOutcome,
} from '../../services/orderForm/lookup';
import {
  ASSISTANT_ON_DRAFT,
  applyAssistantDraft,
  customerFromReply,
  draftFromReply,
  type ResolvedOrderDraft,
} from '../../services/orderForm/prefill';
import { TEXT } from '../../services/orderForm/submit';
import type { Product } from '../../services/records';
import { CameraScannerModal, type ScanFeedback } from '../../components/scanner/CameraScannerModal';
import { playScanFeedback, preloadScanSounds } from '../../services/scanner/sounds';
import { useAuthStore } from '../../stores/auth';
import { useTillLocation } from '../../stores/till';

const askCountries = () =>
  countryServiceUrl()
    ? fetch(countryServiceUrl()).then((r) => (r.ok ? r.json() : null))
    : api.get('/countries').then((r) => r.data);

type ScreenAction = FormAction | { type: 'assistant'; draft: ResolvedOrderDraft };

function screenReducer(form: OrderForm, action: ScreenAction): OrderForm {
  return action.type === 'assistant' ? applyAssistantDraft(form, action.draft) : formReducer(form, action);
}

function feedback(ok: boolean) {
  playScanFeedback(ok ? 'success' : 'error');
  navigator.vibrate?.(ok ? 30 : [40, 60, 40]);
}

export default function CreateOrderScreen() {
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const seller = useAuthStore((s) => s.seller);
  const tillBranch = useTillLocation((s) => s.location);
  const locations = useTillLocation((s) => s.locations);
  const [form, dispatch] = useReducer(screenReducer, EMPTY_FORM);
  const totals = formTotals(form);

  const [pickerOpen, setPickerOpen] = useState(false);
  const [preset, setPreset] = useState<{ products: Product[]; search: string } | null>(null);
  const [adding, setAdding] = useState<Product | null>(null);
  const [customOpen, setCustomOpen] = useState(false);
  const [selectOpen, setSelectOpen] = useState(false);
  const [newOpen, setNewOpen] = useState(false);
  const [cameraOpen, setCameraOpen] = useState(false);
  const [scanned, setScanned] = useState(0);
  const [code, setCode] = useState('');
  const codeRef = useRef<HTMLInputElement>(null);
  const [countries, setCountries] = useState<readonly CountryCode[]>(BUILT_IN_COUNTRIES);
  const [dialCode, setDialCode] = useState('KE');
  const [handoff, setHandoff] = useState<{
    tone: 'info' | 'critical';
    text: string;
    issues?: string[];
  } | null>(null);
  const [pendingDraft, setPendingDraft] = useState<string | null>(null);

  useEffect(() => {
    void useTillLocation.getState().hydrate();
    preloadScanSounds();
    let live = true;
    void loadCountries(askCountries).then((list) => live && setCountries(list));
    return () => {
      live = false;
    };
  }, []);

  // The till's branch is the default until a draft or the user chose one.
  const location = form.locationChosen ? form.location : (form.location ?? tillBranch);

  const customerId = params.get('customer_id');
  const draftId = params.get('draft_id');
  useEffect(() => {
    let live = true;
    if (draftId) {
      orderAPI.get(draftId).then(
        (r) => {
          const f = draftFromReply(r.data, draftId);
          if (live && f) dispatch({ type: 'replace', form: f });
        },
        () => undefined,
      );
    } else if (customerId) {
      customerAPI.get(customerId).then(
        (r) => {
          const c = customerFromReply(r.data);
          if (live && c)
            dispatch({ type: 'customer', customer: c.customer, kraPin: c.kraPin, address: c.address });
        },
        () => undefined,
      );
    }
    return () => {
      live = false;
    };
  }, [customerId, draftId]);

  // An assistant draft: refused over a saved draft, asked about over work in progress, else applied.
  const draftKey = draftParam(params);
  const handoffKey = draftKey.kind === 'key' ? draftKey.key : null;
  const handoffProblem =
    draftKey.kind === 'invalid'
      ? HANDOFF_TEXT.invalid
      : handoffKey && (draftId || form.draftId)
        ? ASSISTANT_ON_DRAFT
        : null;
  const [handoffSeen, setHandoffSeen] = useState<string | null>(null);
  const [resolving, setResolving] = useState<string | null>(null);
  const [problemDismissed, setProblemDismissed] = useState(false);
  // Decided while rendering, as React advises for state that follows a parameter.
  if (handoffKey && !handoffProblem && handoffSeen !== handoffKey) {
    setHandoffSeen(handoffKey);
    if (formHasWork(form)) setPendingDraft(handoffKey);
    else setResolving(handoffKey);
  }
  useEffect(() => {
    if (!resolving) return;
    let live = true;
    resolveOrderDraft(resolving).then(
      ({ draft, issues }) => {
        if (!live) return;
        dispatch({ type: 'assistant', draft });
        setHandoff({ tone: 'info', text: HANDOFF_TEXT.applied, issues });
        setResolving(null);
      },
      (err: unknown) => {
        if (!live) return;
        const message = err instanceof Error && err.message ? err.message : HANDOFF_TEXT.unable;
        setHandoff({ tone: 'critical', text: message });
        setResolving(null);
      },
    );
    return () => {
      live = false;
    };
  }, [resolving]);

  const resetAll = useCallback((openDraft: string | null) => {
    dispatch({ type: 'replace', form: EMPTY_FORM });
    setScanned(0);
    // A draft completed as an order leaves the drafts list, so it cannot be completed twice.
    if (openDraft) orderAPI.deleteDraft(openDraft).catch(() => undefined);
  }, []);
  const formForSubmit = useMemo(() => ({ ...form, location }), [form, location]);
  const submit = useOrderSubmit(formForSubmit, seller as Parameters<typeof useOrderSubmit>[1], resetAll, () =>
    dispatch({ type: 'clearSale' }),
  );

  const askProducts = useCallback(
    (search: string | undefined) =>
      productAPI.listMine({ limit: 20, ...(search ? { search } : {}) }).then((r) => productsOf(r.data)),
    [],
  );
  const askCustomers = useCallback(
    (search: string | undefined) =>
      customerAPI.list({ limit: 20, ...(search ? { search } : {}) }).then((r) => customersOf(r.data)),
    [],
  );

  const addPicked = (line: PickedLine) => dispatch({ type: 'addOne', line });
  const onPick = (product: Product) => {
    const out = pickOutcome(product);
    if (out.kind === 'options') setAdding(product);
    else if (out.kind === 'add') addPicked(out.line);
  };

  const lookUp = (raw: string): Promise<CodeOutcome | 'failed'> =>
    productAPI
      .listMine({ search: raw.trim(), limit: 5 })
      .then((r) => codeOutcome(productsOf(r.data), raw.trim()))
      .catch(() => 'failed' as const);

  const onCode = async () => {
    const typed = code.trim();
    if (!typed) return;
    const out = await lookUp(typed);
    setCode('');
    codeRef.current?.focus();
    if (out === 'failed') {
      feedback(false);
      toast('Error', { description: 'Failed to look up barcode.', tone: 'critical', duration: 4000 });
      return;
    }
    feedback(out.kind !== 'none');
    if (out.kind === 'add') addPicked(out.line);
    else if (out.kind === 'options') setAdding(out.product);
    else if (out.kind === 'choose') {
      setPreset({ products: out.products, search: typed });
      setPickerOpen(true);
    } else
      toast('Not found', {
        description: `No product found for "${typed}".`,
        tone: 'warning',
        duration: 4000,
      });
  };

  const onCameraCode = async (scannedCode: string): Promise<ScanFeedback> => {
    const out = await lookUp(scannedCode);
    if (out === 'failed') {
      feedback(false);
      return { text: '✗ Lookup failed', ms: 1500 };
    }
    if (out.kind === 'add') {
      feedback(true);
      addPicked(out.line);
      setScanned((n) => n + 1);
      return { text: `✓ ${out.title}`, ms: 1000 };
    }
    if (out.kind === 'none') {
      feedback(false);
      return { text: `✗ No product for "${scannedCode}"`, ms: 1500 };
    }
    feedback(true);
    if (out.kind === 'options') setAdding(out.product);
    else {
      setPreset({ products: out.products, search: scannedCode });
      setPickerOpen(true);
    }
    return { text: '', ms: 0, close: true };
  };

  const applyCustomer = (c: CustomerChoice) =>
    dispatch({
      type: 'customer',
      customer: c.customer,
      ...(c.kraPin !== undefined ? { kraPin: c.kraPin } : {}),
      ...(c.address ? { address: c.address } : {}),
    });

  return (
    <div className="of-page td-root">
      <header className="of-head">
        <h1>{form.draftId ? 'Edit draft order' : 'Create order'}</h1>
        <Button variant="secondary" loading={submit.busy} onClick={() => void submit.draft()}>
          Save draft
        </Button>
      </header>

      {resolving ? <Notice tone="info">{HANDOFF_TEXT.loading}</Notice> : null}
      {handoffProblem && !problemDismissed ? (
        <Notice
          tone="critical"
          action={
            <Button variant="secondary" size="sm" onClick={() => setProblemDismissed(true)}>
              Dismiss
            </Button>
          }
        >
          {handoffProblem}
        </Notice>
      ) : null}
      {handoff ? (
        <Notice
          tone={handoff.tone}
          action={
            <Button variant="secondary" size="sm" onClick={() => setHandoff(null)}>
              Dismiss
            </Button>
          }
        >
          {handoff.text}
          {handoff.issues?.length ? (
            <ul>
              {handoff.issues.map((i) => (
                <li key={i}>{i}</li>
              ))}
            </ul>
          ) : null}
        </Notice>
      ) : null}
      {submit.held ? (
        <Notice
          tone="warning"
          action={
            <span className="of-tools">
              <Button size="sm" loading={submit.busy} onClick={() => void submit.retryHeld()}>
                Try again
              </Button>
              <Button variant="secondary" size="sm" disabled={submit.busy} onClick={submit.dropHeld}>
                Discard
              </Button>
            </span>
          }
        >
          {TEXT.held}
        </Notice>
      ) : null}

      <div className="of-cols">
        <div className="of-col">
          <Card title="Products">
            <div className="of-tools">
              <Button
                variant="secondary"
                onClick={() => {
                  setPreset(null);
                  setPickerOpen(true);
                }}
              >
                Add product
              </Button>
              <Button variant="secondary" onClick={() => setCustomOpen(true)}>
                Add custom item
              </Button>
              <Button variant="secondary" onClick={() => setCameraOpen(true)}>
                Scan
              </Button>
            </div>
            <form
              className="of-scan"
              onSubmit={(e) => {
                e.preventDefault();
                void onCode();
              }}
            >
              <TextField
                ref={codeRef}
                label="Barcode or SKU"
                labelHidden
                placeholder="Scan or type barcode / SKU..."
                value={code}
                onChange={setCode}
                autoComplete="off"
              />
            </form>
            <OrderLines lines={form.lines} dispatch={dispatch} />
          </Card>
          <PaymentCard
            form={form}
            totals={totals}
            busy={submit.busy || submit.held !== null}
            dispatch={dispatch}
            onInvoice={() => void submit.submit('invoice')}
            onPaid={() => void submit.submit('paid')}
          />
        </div>
        <div className="of-col">
          <CustomerCard
            form={form}
            countries={countries}
            dialCode={dialCode}
            onDialCode={setDialCode}
            dispatch={dispatch}
            onSelect={() => setSelectOpen(true)}
          />
          <BranchCard
            locations={locations}
            chosen={location}
            onChoose={(l) => dispatch({ type: 'set', patch: { location: l, locationChosen: true } })}
          />
          <NotesCard form={form} dispatch={dispatch} />
        </div>
      </div>

      <ProductPicker
        open={pickerOpen}
        preset={preset}
        ask={askProducts}
        onPick={(p) => {
          setPickerOpen(false);
          onPick(p);
        }}
        onClose={() => setPickerOpen(false)}
      />
      {adding ? (
        <AddDialog
          key={adding._id}
          product={adding}
          editing={null}
          onConfirm={(lines) => dispatch({ type: 'merge', lines })}
          onRemove={() => undefined}
          onClose={() => setAdding(null)}
          returnFocusTo={() => codeRef.current}
        />
      ) : null}
      <CustomItemDialog
        open={customOpen}
        onAdd={(line) => dispatch({ type: 'custom', line })}
        onClose={() => setCustomOpen(false)}
      />
      <SelectCustomerDialog
        open={selectOpen}
        ask={askCustomers}
        onApply={applyCustomer}
        onNew={() => {
          setSelectOpen(false);
          setNewOpen(true);
        }}
        onClose={() => setSelectOpen(false)}
      />
      <NewCustomerDialog open={newOpen} onApply={applyCustomer} onClose={() => setNewOpen(false)} />
      <CameraScannerModal
        visible={cameraOpen}
        onClose={() => setCameraOpen(false)}
        onScan={() => undefined}
        onEachScan={onCameraCode}
        counter={`${scanned} scanned`}
      />
      <ConfirmDialog
        open={submit.asking}
        onOpenChange={(o) => !o && submit.closeQuestion()}
        title="No connection"
        message={<span style={{ whiteSpace: 'pre-line' }}>{TEXT.askOffline}</span>}
        confirmLabel="Save offline"
        onConfirm={() => submit.saveOffline()}
      />
      <ConfirmDialog
        open={pendingDraft !== null}
        onOpenChange={(o) => !o && setPendingDraft(null)}
        title="Ivra order draft"
        message={submit.busy ? HANDOFF_TEXT.saving : HANDOFF_TEXT.pending}
        cancelLabel={HANDOFF_TEXT.keep}
        confirmLabel={HANDOFF_TEXT.replace}
        onConfirm={() => {
          setResolving(pendingDraft);
          setPendingDraft(null);
        }}
      />
      <Dialog
        open={submit.draftSaved}
        onOpenChange={(o) => !o && backInApp(navigate, '/drafts')}
        title={TEXT.saved}
        description={TEXT.savedDraft}
        footer={<Button onClick={() => backInApp(navigate, '/drafts')}>OK</Button>}
      />
    </div>
  );
}
