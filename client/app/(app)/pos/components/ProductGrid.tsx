// The sell tab's product grid: collection chips, search, and cards sized to the available width.
import { memo, useEffect, useLayoutEffect, useMemo, useRef, useState, type WheelEvent } from 'react';
import { fmtMoney, productImage } from '../../../../services/money';
import type { Product } from '../../../../services/records';
import { useSyncedTable } from '../../../../services/sync';
import { loadCollections, type TillCollection } from '../../../../services/till/collections';
import {
  gridColumns,
  gridProducts,
  optionsLabel,
  stockBadge,
  withoutScannedCode,
} from '../../../../services/till/grid';
import { exactSearchMatch } from '../../../../services/till/scan';
import { useAuthStore } from '../../../../stores/auth';
import { GRID_GAP, GRID_MARGIN } from './styles';
import { SyncEmpty } from './SyncEmpty';
import { TillIcon } from './icons';

// Cards are added a page at a time as the grid scrolls, so a shop of thousands stays quick.
const PAGE = 120;

export interface ProductGridProps {
  kiosk: boolean;
  onPick: (product: Product) => void;
  /** The camera scanner; not offered in kiosk mode. */
  onCamera?: () => void;
  /** Enter in the search with exactly one exact match: that product goes to the cart. */
  onAddExact?: (product: Product) => void;
  /** Changes with every new sale, which starts with an empty search. */
  saleNo?: number;
  /** The last wedge scan, whose code must not stay in the search box. */
  scan?: { code: string; id: number } | null;
}

function useWidth(ref: React.RefObject<HTMLElement | null>): number {
  const [width, setWidth] = useState(() => (typeof window === 'undefined' ? 1024 : window.innerWidth));
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    setWidth(el.clientWidth || window.innerWidth);
    if (typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => setWidth(el.clientWidth || window.innerWidth));
    ro.observe(el);
    return () => ro.disconnect();
  }, [ref]);
  return width;
}

function Chips({
  sellerId,
  value,
  onChange,
}: {
  sellerId: string;
  value: string | null;
  onChange: (id: string | null) => void;
}) {
  const [collections, setCollections] = useState<TillCollection[]>([]);
  useEffect(() => {
    let live = true;
    loadCollections(sellerId).then(
      (list) => live && setCollections(list),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [sellerId]);
  // A mouse wheel moves the chip row sideways.
  const onWheel = (e: WheelEvent<HTMLDivElement>) => {
    if (Math.abs(e.deltaY) > Math.abs(e.deltaX)) e.currentTarget.scrollLeft += e.deltaY;
  };
  return (
    <div className="pos-chips" role="toolbar" aria-label="Collections" onWheel={onWheel}>
      <button type="button" className="pos-chip" aria-pressed={value === null} onClick={() => onChange(null)}>
        All
      </button>
      {collections.map((c) => (
        <button
          key={c._id}
          type="button"
          className="pos-chip"
          aria-pressed={value === c._id}
          onClick={() => onChange(c._id)}
        >
          {c.title}
        </button>
      ))}
    </div>
  );
}

const ProductCard = memo(function ProductCard({
  product,
  width,
  onPick,
}: {
  product: Product;
  width: number;
  onPick: (p: Product) => void;
}) {
  const image = productImage(product);
  const badge = stockBadge(product.stock);
  const options = optionsLabel(product);
  // The card's name is its text: title, price, options and stock (said in full where the badge is short).
  const spokenStock =
    typeof product.stock !== 'number'
      ? null
      : badge === 'Out'
        ? ' of stock'
        : badge
          ? null
          : `${product.stock} in stock`;
  return (
    <button type="button" className="pos-card" style={{ width }} onClick={() => onPick(product)}>
      {image ? (
        <img className="pos-card-img" src={image} alt="" loading="lazy" />
      ) : (
        <span className="pos-card-img" aria-hidden="true">
          <TillIcon name="box" size={36} />
        </span>
      )}
      <span className="pos-card-body">
        <span className="pos-card-title">{product.title || 'Product'}</span>
        <span className="pos-card-price">{fmtMoney(product.price ?? 0)}</span>
        {options ? <span className="pos-card-meta">{options}</span> : null}
      </span>
      {badge ? (
        <span className="pos-stock" data-out={badge === 'Out'}>
          {badge}
          {spokenStock ? <span className="td-visually-hidden">{spokenStock}</span> : null}
        </span>
      ) : spokenStock ? (
        <span className="td-visually-hidden">{spokenStock}</span>
      ) : null}
    </button>
  );
});

function ProductGridImpl({ kiosk, onPick, onCamera, onAddExact, saleNo, scan }: ProductGridProps) {
  const sellerId = useAuthStore((s) => s.seller?._id ?? '');
  const products = useSyncedTable('products');
  const [collectionId, setCollectionId] = useState<string | null>(null);
  const [search, setSearch] = useState('');
  const [shown, setShown] = useState(PAGE);
  const wrapRef = useRef<HTMLDivElement>(null);
  const sentinelRef = useRef<HTMLDivElement>(null);
  const width = useWidth(wrapRef);

  const rows = useMemo(
    () => gridProducts(products, { collectionId, search }),
    [products, collectionId, search],
  );
  const chooseCollection = (id: string | null) => {
    setCollectionId(id);
    setShown(PAGE);
  };
  const changeSearch = (text: string) => {
    setSearch(text);
    setShown(PAGE);
  };
  const layout = gridColumns(width, rows.length, { kiosk, margin: GRID_MARGIN, gap: GRID_GAP });

  // Adjusted while rendering, as React advises for state that follows a prop.
  const [seenSale, setSeenSale] = useState(saleNo);
  if (seenSale !== saleNo) {
    setSeenSale(saleNo);
    setSearch('');
  }
  const [seenScan, setSeenScan] = useState(scan);
  if (seenScan !== scan) {
    setSeenScan(scan);
    if (scan) setSearch((text) => withoutScannedCode(text, scan.code));
  }

  useEffect(() => {
    const el = sentinelRef.current;
    if (!el || typeof IntersectionObserver === 'undefined') return;
    const io = new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting)) setShown((n) => n + PAGE);
    });
    io.observe(el);
    return () => io.disconnect();
  }, [rows.length, shown]);

  return (
    <div className="pos-content">
      <div className="pos-toolbar">
        <div style={{ display: 'flex', gap: GRID_GAP }}>
          <input
            className="pos-search"
            type="search"
            placeholder="Search products, SKU or barcode"
            aria-label="Search products"
            value={search}
            onChange={(e) => changeSearch(e.target.value)}
            onKeyDown={(e) => {
              if (e.key !== 'Enter' || !onAddExact) return;
              const hit = exactSearchMatch(rows, search);
              if (!hit) return;
              e.preventDefault();
              onAddExact(hit);
              changeSearch('');
            }}
          />
          {onCamera ? (
            <button type="button" className="pos-chip" onClick={onCamera} aria-label="Scan with camera">
              Scan
            </button>
          ) : null}
        </div>
        <Chips sellerId={sellerId} value={collectionId} onChange={chooseCollection} />
      </div>
      <div className="pos-grid-wrap" ref={wrapRef}>
        {rows.length === 0 ? (
          <SyncEmpty
            icon={<TillIcon name="box" size={40} />}
            emptyText="No products yet - add products to your store to start selling"
            searchQuery={search}
            searchText="No products match your search"
          />
        ) : (
          <div
            className="pos-grid"
            role="list"
            aria-label="Products"
            style={{ gridTemplateColumns: `repeat(${layout.columns}, ${layout.cardWidth}px)` }}
          >
            {rows.slice(0, shown).map((p) => (
              <div role="listitem" key={p._id}>
                <ProductCard product={p} width={layout.cardWidth} onPick={onPick} />
              </div>
            ))}
          </div>
        )}
        {shown < rows.length ? <div ref={sentinelRef} style={{ height: 1 }} /> : null}
      </div>
    </div>
  );
}

export const ProductGrid = memo(ProductGridImpl);
