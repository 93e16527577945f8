// The order's customer: chosen or entered, then its contact, shipping address and phone code, and
// the business-purchase box with the buyer's KRA PIN.
import { Card } from '../ui/display';
import { Button } from '../ui/Button';
import { Checkbox } from '../ui/controls';
import { TextField } from '../ui/fields';
import type { CountryCode } from '../../services/orderForm/countries';
import type { FormAction, OrderForm } from '../../services/orderForm/form';

export const B2B_LABEL = 'This is a business purchase (B2B)';
export const B2B_HINT =
  'Under the Finance Act 2026, a KRA PIN on the eTIMS receipt lets the buyer expense this purchase and avoid the 30% non-deductible penalty.';

export function CustomerCard({
  form,
  countries,
  dialCode,
  onDialCode,
  dispatch,
  onSelect,
}: {
  form: OrderForm;
  countries: readonly CountryCode[];
  dialCode: string;
  onDialCode: (code: string) => void;
  dispatch: (a: FormAction) => void;
  onSelect: () => void;
}) {
  const c = form.customer;
  const setCustomer = (patch: Partial<OrderForm['customer']>) =>
    dispatch({ type: 'customer', customer: { ...c, ...patch } });
  const setAddress = (patch: Partial<OrderForm['address']>) =>
    dispatch({ type: 'set', patch: { address: { ...form.address, ...patch } } });
  const chosen = countries.find((x) => x.code === dialCode) ?? countries[0];
  return (
    <Card
      title="Customer"
      actions={
        form.customerSet ? (
          <Button variant="plain" size="sm" onClick={onSelect} aria-label={`Change customer ${c.name}`}>
            Change
          </Button>
        ) : null
      }
    >
      <div className="of-fields">
        {form.customerSet ? (
          <>
            <p className="of-line-title" style={{ margin: 0 }}>
              {c.name || '—'}
            </p>
            <TextField
              label="EMAIL"
              type="email"
              value={c.email}
              onChange={(email) => setCustomer({ email })}
            />
            <div className="of-phone">
              <div className="td-field">
                <label className="td-label" htmlFor="of-dial">
                  Code
                </label>
                <select
                  id="of-dial"
                  className="of-native-select"
                  value={chosen?.code ?? ''}
                  onChange={(e) => onDialCode(e.target.value)}
                >
                  {countries.map((x) => (
                    <option key={x.code} value={x.code}>{`${x.name} (${x.dial})`}</option>
                  ))}
                </select>
              </div>
              <TextField
                label="PHONE"
                type="tel"
                prefix={c.phone.trim().startsWith('+') ? undefined : chosen?.dial}
                value={c.phone}
                onChange={(phone) => setCustomer({ phone })}
              />
            </div>
            <p className="of-section-label">SHIPPING ADDRESS</p>
            <TextField label="Address" value={form.address.line} onChange={(line) => setAddress({ line })} />
            <div className="of-pair">
              <TextField label="City" value={form.address.city} onChange={(city) => setAddress({ city })} />
              <TextField
                label="Country"
                value={form.address.country}
                placeholder="Kenya"
                onChange={(country) => setAddress({ country })}
              />
            </div>
            <p className="of-section-label">BILLING ADDRESS</p>
            <p className="of-muted" style={{ margin: 0 }}>
              Same as shipping address
            </p>
          </>
        ) : (
          <Button variant="secondary" onClick={onSelect}>
            Select customer
          </Button>
        )}
        <Checkbox
          label={B2B_LABEL}
          description={B2B_HINT}
          checked={form.b2b}
          onChange={(b2b) => dispatch({ type: 'set', patch: { b2b } })}
        />
        <TextField
          label="BUYER KRA PIN"
          value={form.kraPin}
          maxLength={11}
          autoCapitalize="characters"
          placeholder={form.b2b ? 'e.g. P051234567X (required)' : 'e.g. A123456789Z (optional)'}
          onChange={(kraPin) => dispatch({ type: 'set', patch: { kraPin } })}
        />
      </div>
    </Card>
  );
}
