import { useEffect, useRef, useState } from 'react';
import { Button } from '../../../components/ui/Button';
import { Card } from '../../../components/ui/display';
import { TextField } from '../../../components/ui/fields';
import { useMarketing } from '../../../components/analytics/context';
import { Icon } from '../../../components/analytics/icons';
import { Empty, SectionBody, SectionHeader, Table, Thumb } from '../../../components/analytics/parts';
import { colors, fontSizes, radii, space } from '../../../components/theme/tokens';
import { useAuthStore } from '../../../stores/auth';
import {
  capitalise,
  formatCount,
  formatMoney,
  makeRef,
  SHARE_CHANNELS,
  shareLink,
  shareText,
  smsUrl,
  whatsappUrl,
} from '../../../services/analytics/figures';
import { productAPI } from '../../../services/api/products';
import { copyText } from '../../../services/dashboard/share';
import { useStoreUrl } from '../../../services/dashboard/storeUrl';
import { openExternal } from '../../../services/orders/links';

interface PickProduct {
  id: string;
  title: string;
  slug: string;
  image: string | null;
}

type Rec = Record<string, unknown>;
const isRec = (v: unknown): v is Rec => typeof v === 'object' && v !== null;
const str = (v: unknown) => (typeof v === 'string' ? v : '');

function productsOf(data: unknown): PickProduct[] {
  const list = Array.isArray(data) ? data : isRec(data) && Array.isArray(data.products) ? data.products : [];
  return list.filter(isRec).flatMap((p) => {
    const id = str(p._id) || str(p.id);
    const title = str(p.title);
    if (!id || !title) return [];
    const images = Array.isArray(p.images) ? p.images : [];
    const first = images[0];
    const image =
      (typeof first === 'string' ? first : isRec(first) ? str(first.url) : '') || str(p.thumbnail);
    const slug =
      str(p.slug) ||
      title
        .toLowerCase()
        .replace(/[^a-z0-9]+/g, '-')
        .replace(/^-|-$/g, '');
    return [{ id, title, slug, image: image || null }];
  });
}

export const COPIED_MS = 2500;

export default function ShareLinksScreen() {
  const m = useMarketing();
  const store = useStoreUrl();
  const sellerId = useAuthStore((s) => s.seller?._id ?? '');
  const [products, setProducts] = useState<PickProduct[]>([]);
  const [picking, setPicking] = useState(false);
  const [search, setSearch] = useState('');
  const [product, setProduct] = useState<PickProduct | null>(null);
  const [channel, setChannel] = useState('whatsapp');
  const [link, setLink] = useState<string | null>(null);
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const pickerButton = useRef<HTMLButtonElement | null>(null);

  useEffect(() => {
    let live = true;
    productAPI.listMine({ limit: 50, status: 'active' }).then(
      (r) => live && setProducts(productsOf(r.data)),
      () => live && setProducts([]),
    );
    return () => {
      live = false;
      clearTimeout(copiedTimer.current);
    };
  }, []);

  const generate = () => {
    setLink(shareLink({ store, slug: product?.slug, ref: makeRef(sellerId, Date.now()), channel }));
    setCopied(false);
  };
  const text = link ? shareText(link, product?.title) : '';
  const shown = products.filter((p) => p.title.toLowerCase().includes(search.trim().toLowerCase()));
  const choose = (p: PickProduct | null) => {
    setProduct(p);
    setPicking(false);
    pickerButton.current?.focus();
  };

  return (
    <main
      style={{
        padding: space[4],
        maxWidth: 1100,
        margin: '0 auto',
        display: 'grid',
        gridTemplateColumns: 'minmax(0, 1fr)',
        gap: space[4],
      }}
    >
      <SectionHeader title="Share Links" section={m} />
      <Card title="Create a trackable link">
        <div style={{ display: 'grid', gap: space[3] }}>
          <div>
            <div style={{ fontSize: fontSizes[2], marginBottom: space[1] }}>Product (optional)</div>
            <Button
              variant="secondary"
              aria-expanded={picking}
              onClick={(e) => {
                pickerButton.current = e.currentTarget;
                setPicking((o) => !o);
              }}
            >
              {product ? product.title : 'Entire store'} ▾
            </Button>
            {picking ? (
              <div
                style={{
                  marginTop: space[2],
                  border: `1px solid ${colors.border}`,
                  borderRadius: radii.md,
                  padding: space[2],
                  maxWidth: 420,
                }}
              >
                <TextField
                  label="Search products"
                  labelHidden
                  placeholder="Search products…"
                  value={search}
                  onChange={setSearch}
                  autoFocus
                />
                <ul
                  role="listbox"
                  aria-label="Products"
                  style={{
                    listStyle: 'none',
                    margin: `${space[2]}px 0 0`,
                    padding: 0,
                    maxHeight: 260,
                    overflowY: 'auto',
                  }}
                >
                  {[null, ...shown].map((p) => (
                    <li key={p?.id ?? 'store'}>
                      <button
                        type="button"
                        role="option"
                        aria-selected={(product?.id ?? null) === (p?.id ?? null)}
                        onClick={() => choose(p)}
                        style={{
                          display: 'flex',
                          alignItems: 'center',
                          gap: space[2],
                          width: '100%',
                          padding: space[2],
                          border: 'none',
                          background: 'transparent',
                          font: 'inherit',
                          color: colors.text,
                          textAlign: 'left',
                          cursor: 'pointer',
                        }}
                      >
                        {p ? (
                          <Thumb src={p.image} />
                        ) : (
                          <span style={{ width: 36, display: 'inline-flex', justifyContent: 'center' }}>
                            <Icon name="store" size={20} />
                          </span>
                        )}
                        {p ? p.title : 'Entire store'}
                      </button>
                    </li>
                  ))}
                </ul>
              </div>
            ) : null}
          </div>
          <div
            role="radiogroup"
            aria-label="Channel"
            style={{ display: 'flex', gap: space[2], flexWrap: 'wrap' }}
          >
            {SHARE_CHANNELS.map((c) => (
              <button
                key={c.key}
                type="button"
                role="radio"
                aria-checked={channel === c.key}
                onClick={() => setChannel(c.key)}
                style={{
                  padding: `${space[1]}px ${space[3]}px`,
                  borderRadius: radii.full,
                  border: `2px solid ${channel === c.key ? c.colour : colors.border}`,
                  background: channel === c.key ? colors.background : colors.surface,
                  color: colors.text,
                  font: 'inherit',
                  cursor: 'pointer',
                }}
              >
                {c.label}
              </button>
            ))}
          </div>
          <div>
            <Button onClick={generate} disabled={!store}>
              Generate Link
            </Button>
          </div>
          {link ? (
            <div style={{ display: 'grid', gap: space[2] }}>
              <code
                data-testid="share-link"
                style={{
                  wordBreak: 'break-all',
                  padding: space[2],
                  background: colors.background,
                  borderRadius: radii.sm,
                }}
              >
                {link}
              </code>
              <div style={{ display: 'flex', gap: space[2], flexWrap: 'wrap' }}>
                <Button
                  variant="secondary"
                  onClick={() => {
                    void copyText(link).then((ok) => {
                      if (!ok) return;
                      setCopied(true);
                      clearTimeout(copiedTimer.current);
                      copiedTimer.current = setTimeout(() => setCopied(false), COPIED_MS);
                    });
                  }}
                >
                  {copied ? 'Copied' : 'Copy'}
                </Button>
                <Button variant="secondary" onClick={() => openExternal(whatsappUrl(text))}>
                  WhatsApp
                </Button>
                <Button
                  variant="secondary"
                  onClick={() => {
                    window.location.href = smsUrl(text);
                  }}
                >
                  SMS
                </Button>
              </div>
            </div>
          ) : null}
        </div>
      </Card>
      <SectionBody section={m}>
        {(d) => (
          <Card title="Active links">
            {d.share_links.length === 0 ? (
              <Empty title="No tracked links yet">
                Share your first link to start tracking clicks and sales
              </Empty>
            ) : (
              <Table
                head={['Product', 'Source', 'Clicks', 'Orders', 'Revenue']}
                rows={d.share_links.map((l) => [
                  <span key="p" style={{ display: 'flex', alignItems: 'center', gap: space[2] }}>
                    <Thumb src={l.product_image} />
                    {l.product_title ?? 'Store'}
                  </span>,
                  capitalise(l.source),
                  formatCount(l.clicks),
                  formatCount(l.orders),
                  formatMoney(l.revenue),
                ])}
              />
            )}
          </Card>
        )}
      </SectionBody>
    </main>
  );
}
