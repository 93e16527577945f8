import { useState, type ReactNode } from 'react';
import { Navigate } from 'react-router-dom';
import {
  Badge,
  Button,
  Card,
  Checkbox,
  CodeInput,
  ConfirmDialog,
  DataTable,
  Dialog,
  EmptyState,
  ErrorState,
  Heading,
  IconButton,
  List,
  MoneyField,
  Notice,
  NumberField,
  PasswordField,
  PhoneField,
  Pill,
  ProgressBar,
  RadioGroup,
  Select,
  Sheet,
  Skeleton,
  SkeletonText,
  Spinner,
  Switch,
  Tabs,
  Text,
  TextField,
  Toaster,
  TwoLineTitle,
  colors,
  fontSizes,
  radii,
  space,
  toast,
  type Tone,
} from '@/components';

declare global {
  // Set by browser tests (an init script) to open the gallery in a production build.
  var __TENDORA_DEV_GALLERY__: boolean | undefined;
}

const TONES: Tone[] = ['neutral', 'success', 'warning', 'critical', 'info', 'primary'];

interface Row {
  id: string;
  name: string;
  stock: number;
  price: string;
}

const ROWS: Row[] = [
  { id: '1', name: 'Kikoi beach wrap', stock: 14, price: 'KES 1,450.00' },
  { id: '2', name: 'Maasai beaded sandals', stock: 3, price: 'KES 2,200.00' },
  { id: '3', name: 'Kenyan AA coffee, 500 g', stock: 0, price: 'KES 950.00' },
];

const COLUMNS = [
  { key: 'name', header: 'Product', render: (r: Row) => r.name },
  { key: 'stock', header: 'Stock', align: 'end' as const, render: (r: Row) => r.stock },
  { key: 'price', header: 'Price', align: 'end' as const, render: (r: Row) => r.price },
];

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} style={{ display: 'flex', flexDirection: 'column', gap: space[4] }}>
      <Heading size="md">{title}</Heading>
      {children}
    </section>
  );
}

function Line({ children, wrap = true }: { children: ReactNode; wrap?: boolean }) {
  return (
    <div style={{ display: 'flex', gap: space[3], alignItems: 'center', flexWrap: wrap ? 'wrap' : 'nowrap' }}>
      {children}
    </div>
  );
}

function Grid({ children, min = 240 }: { children: ReactNode; min?: number }) {
  return (
    <div
      style={{
        display: 'grid',
        gap: space[4],
        gridTemplateColumns: `repeat(auto-fill, minmax(${min}px, 1fr))`,
      }}
    >
      {children}
    </div>
  );
}

function galleryEnabled(): boolean {
  return import.meta.env.DEV || globalThis.__TENDORA_DEV_GALLERY__ === true;
}

/** Every component of the design system in its states, for development and screenshot checks. */
export default function GalleryScreen() {
  if (!galleryEnabled()) return <Navigate to="/" replace />;
  return <Gallery />;
}

function Gallery() {
  const [text, setText] = useState('Amina Styles');
  const [password, setPassword] = useState('Duka2025!');
  const [qty, setQty] = useState<number | null>(12);
  const [amount, setAmount] = useState<number | null>(1450);
  const [phone, setPhone] = useState('0712 345 678');
  const [category, setCategory] = useState<string | null>('fashion');
  const [on, setOn] = useState(true);
  const [checked, setChecked] = useState(true);
  const [channel, setChannel] = useState('email');
  const [digits, setDigits] = useState(['1', '2', '3', '', '', '']);
  const [tab, setTab] = useState('all');
  const [dialog, setDialog] = useState(false);
  const [confirm, setConfirm] = useState(false);
  const [sheet, setSheet] = useState<null | 'bottom' | 'right' | 'left'>(null);

  return (
    <div
      className="td-root"
      style={{ minHeight: '100vh', padding: `clamp(${space[4]}px, 4vw, ${space[7]}px)` }}
    >
      <div
        style={{ maxWidth: 1120, margin: '0 auto', display: 'flex', flexDirection: 'column', gap: space[9] }}
      >
        <header style={{ display: 'flex', flexDirection: 'column', gap: space[2] }}>
          <TwoLineTitle lines={['Design', 'system']} />
          <Text variant="subdued">Every shared component in its states. Development builds only.</Text>
        </header>

        <Section title="Colours">
          <Grid min={150}>
            {Object.entries(colors).map(([name, value]) => (
              <div key={name} style={{ display: 'flex', flexDirection: 'column', gap: space[1] }}>
                <span
                  style={{
                    height: 56,
                    borderRadius: radii.md,
                    background: value,
                    border: `1px solid ${colors.border}`,
                  }}
                />
                <Text variant="caption">
                  <strong>{name}</strong> {value}
                </Text>
              </div>
            ))}
          </Grid>
        </Section>

        <Section title="Spacing, radii and type">
          <Card>
            <div style={{ display: 'flex', flexDirection: 'column', gap: space[2] }}>
              {space.map((s) => (
                <Line key={s} wrap={false}>
                  <Text variant="caption" style={{ width: 32 }}>
                    {s}
                  </Text>
                  <span
                    style={{ width: s, height: 12, background: colors.primary, borderRadius: radii.xs }}
                  />
                </Line>
              ))}
            </div>
          </Card>
          <Line>
            {Object.entries(radii).map(([name, r]) => (
              <div
                key={name}
                style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: space[1] }}
              >
                <span
                  style={{
                    width: 64,
                    height: 64,
                    background: colors.surface,
                    border: `2px solid ${colors.text}`,
                    borderRadius: r,
                  }}
                />
                <Text variant="caption">
                  {name} {r === radii.full ? 'full' : r}
                </Text>
              </div>
            ))}
          </Line>
          <Card>
            {fontSizes.map((f) => (
              <p key={f} style={{ margin: 0, fontSize: f, fontWeight: f >= 24 ? 800 : 400 }}>
                {f} · Plus Jakarta Sans
              </p>
            ))}
          </Card>
        </Section>

        <Section title="Buttons">
          <Line>
            <Button>Primary</Button>
            <Button variant="secondary">Secondary</Button>
            <Button variant="dark">Dark</Button>
            <Button variant="destructive">Delete</Button>
            <Button variant="plain">Plain link</Button>
            <IconButton label="Back">←</IconButton>
          </Line>
          <Line>
            <Button size="sm">Small</Button>
            <Button size="lg">Large</Button>
            <Button disabled>Disabled</Button>
            <Button loading>Saving</Button>
            <Button variant="secondary" loading>
              Sending
            </Button>
          </Line>
        </Section>

        <Section title="Fields">
          <Grid>
            <TextField label="Store name" value={text} onChange={setText} hint="Shown on receipts" />
            <TextField
              label="Email"
              value="owner@duka"
              onChange={() => undefined}
              error="Enter a valid email address"
            />
            <TextField label="Disabled" value="Read only" onChange={() => undefined} disabled />
            <PasswordField label="Password" value={password} onChange={setPassword} />
            <NumberField label="Quantity" value={qty} onChange={setQty} />
            <MoneyField label="Price" value={amount} onChange={setAmount} />
            <PhoneField label="M-Pesa phone" value={phone} onChange={setPhone} />
            <PhoneField
              label="WhatsApp number"
              dialCode="+254"
              value="712 345 678"
              onChange={() => undefined}
            />
            <Select
              label="Category"
              value={category}
              onChange={setCategory}
              placeholder="Select a category"
              options={[
                { value: 'fashion', label: 'Fashion & Apparel' },
                { value: 'electronics', label: 'Electronics' },
                { value: 'food', label: 'Food & Beverages' },
              ]}
            />
            <Select
              label="Experience"
              value={null}
              onChange={() => undefined}
              placeholder="Select your experience"
              error="Select your experience"
              options={[{ value: 'starting', label: "I'm just getting started" }]}
            />
          </Grid>
        </Section>

        <Section title="Switches, checkboxes and choices">
          <Grid>
            <Card>
              <div style={{ display: 'flex', flexDirection: 'column', gap: space[4] }}>
                <Switch
                  label="Offline mode"
                  description="Record sales on this device"
                  checked={on}
                  onChange={setOn}
                />
                <Switch label="Disabled switch" checked={false} onChange={() => undefined} disabled />
                <Checkbox label="Print a receipt" checked={checked} onChange={setChecked} />
                <Checkbox label="Disabled checkbox" checked onChange={() => undefined} disabled />
              </div>
            </Card>
            <RadioGroup
              label="Delivery method"
              card
              value={channel}
              onChange={setChannel}
              options={[
                { value: 'email', label: 'Email', description: 'o***@duka.co.ke' },
                { value: 'whatsapp', label: 'WhatsApp', description: '+254 7** *** 678' },
              ]}
            />
            <div className="td-choice-group" role="group" aria-label="Sales channels">
              <Checkbox card label="Online store" checked onChange={() => undefined} />
              <Checkbox card label="In person" checked={false} onChange={() => undefined} />
            </div>
          </Grid>
        </Section>

        <Section title="Code entry">
          <Grid min={300}>
            <CodeInput label="Partly filled" digits={digits} onChange={setDigits} />
            <CodeInput label="Empty" digits={['', '', '', '', '', '']} onChange={() => undefined} />
            <CodeInput
              label="Invalid"
              digits={['4', '8', '1', '5', '1', '6']}
              onChange={() => undefined}
              invalid
            />
          </Grid>
        </Section>

        <Section title="Badges, pills and notices">
          <Line>
            {TONES.map((t) => (
              <Badge key={t} tone={t}>
                {t}
              </Badge>
            ))}
          </Line>
          <Line>
            {TONES.map((t) => (
              <Pill key={t} tone={t}>
                {t}
              </Pill>
            ))}
          </Line>
          <Grid>
            <Notice tone="info" title="Syncing">
              12 sales waiting to reach the service.
            </Notice>
            <Notice tone="success">WhatsApp login enabled.</Notice>
            <Notice tone="warning">
              WhatsApp delivery is temporarily unavailable. Email login codes remain available.
            </Notice>
            <Notice tone="critical">Login failed. Please try again.</Notice>
          </Grid>
        </Section>

        <Section title="Cards and tabs">
          <Grid>
            <Card
              title="Today's sales"
              subtitle="All tills"
              actions={
                <Button size="sm" variant="secondary">
                  View
                </Button>
              }
            >
              <Heading size="lg">KES 48,250.00</Heading>
            </Card>
            <Card padding="lg">
              <Tabs
                label="Order filters"
                value={tab}
                onChange={setTab}
                items={[
                  { value: 'all', label: 'All', content: <Text>All orders</Text> },
                  { value: 'open', label: 'Open', content: <Text>Open orders</Text> },
                  { value: 'paid', label: 'Paid', content: <Text>Paid orders</Text> },
                ]}
              />
            </Card>
          </Grid>
        </Section>

        <Section title="Lists">
          <Grid min={320}>
            <List
              label="Products"
              items={ROWS}
              keyOf={(r) => r.id}
              renderItem={(r) => (
                <>
                  <span style={{ flex: 1 }}>{r.name}</span>
                  <Pill tone={r.stock > 0 ? 'success' : 'critical'}>
                    {r.stock > 0 ? `${r.stock} in stock` : 'Sold out'}
                  </Pill>
                </>
              )}
            />
            <List
              label="Loading products"
              items={[]}
              keyOf={(r: Row) => r.id}
              renderItem={(r) => r.name}
              loading
            />
            <List
              label="No products"
              items={[]}
              keyOf={(r: Row) => r.id}
              renderItem={(r) => r.name}
              emptyTitle="No products yet"
              emptyText="Add your first product to start selling."
              emptyAction={<Button size="sm">Add product</Button>}
            />
            <List
              label="Failed products"
              items={[]}
              keyOf={(r: Row) => r.id}
              renderItem={(r) => r.name}
              error="Could not load products."
              onRetry={() => undefined}
            />
          </Grid>
        </Section>

        <Section title="Tables">
          <DataTable label="Stock" columns={COLUMNS} rows={ROWS} rowKey={(r) => r.id} />
          <Grid min={320}>
            <DataTable
              label="Loading stock"
              columns={COLUMNS}
              rows={[]}
              rowKey={(r) => r.id}
              loading
              skeletonRows={2}
            />
            <DataTable
              label="Empty stock"
              columns={COLUMNS}
              rows={[]}
              rowKey={(r) => r.id}
              emptyTitle="No stock records"
            />
          </Grid>
        </Section>

        <Section title="Loading states">
          <Grid>
            <Card>
              <SkeletonText lines={3} />
            </Card>
            <Card>
              <Line>
                <Skeleton width={48} height={48} radius={radii.md} />
                <Spinner />
                <Spinner size="lg" />
              </Line>
            </Card>
            <Card>
              <div style={{ display: 'flex', flexDirection: 'column', gap: space[3] }}>
                <ProgressBar value={1} max={3} label="Step 1 of 3" />
                <ProgressBar value={2} max={3} label="Step 2 of 3" />
                <ProgressBar value={3} max={3} label="Step 3 of 3" />
              </div>
            </Card>
            <EmptyState title="Nothing to show">States have their own look.</EmptyState>
            <ErrorState message="Something went wrong." onRetry={() => undefined} />
          </Grid>
        </Section>

        <Section title="Overlays">
          <Line>
            <Button variant="secondary" onClick={() => setDialog(true)}>
              Open dialog
            </Button>
            <Button variant="secondary" onClick={() => setConfirm(true)}>
              Open confirmation
            </Button>
            <Button variant="secondary" onClick={() => setSheet('bottom')}>
              Bottom sheet
            </Button>
            <Button variant="secondary" onClick={() => setSheet('right')}>
              Side sheet
            </Button>
            <Button
              variant="secondary"
              onClick={() => toast('Saved', { tone: 'success', description: 'Store details updated.' })}
            >
              Show notice
            </Button>
          </Line>
        </Section>
      </div>

      <Dialog
        open={dialog}
        onOpenChange={setDialog}
        title="Set up WhatsApp"
        description="Include your country code, for example +254."
        footer={
          <>
            <Button variant="secondary" onClick={() => setDialog(false)}>
              Cancel
            </Button>
            <Button onClick={() => setDialog(false)}>Save</Button>
          </>
        }
      >
        <PhoneField label="Personal WhatsApp number" value={phone} onChange={setPhone} />
      </Dialog>
      <ConfirmDialog
        open={confirm}
        onOpenChange={setConfirm}
        title="Log out?"
        message="3 sales have not reached the service yet. Logging out discards them."
        confirmLabel="Log out anyway"
        destructive
        onConfirm={() => undefined}
      />
      <Sheet
        open={sheet !== null}
        onOpenChange={(o) => !o && setSheet(null)}
        side={sheet ?? 'bottom'}
        title="Cart"
        footer={<Button fullWidth>CHARGE KES 3,650.00</Button>}
      >
        <Text>2 items</Text>
      </Sheet>
      <Toaster />
    </div>
  );
}
