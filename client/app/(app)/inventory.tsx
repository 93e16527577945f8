// Inventory: stock of every product and variant, read-only; a row opens the product editor, where
// stock is changed.
import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { Button, Card, EmptyState, Notice, Pill } from '../../components';
import {
  ColumnPanel,
  ListSearch,
  ListState,
  ListTable,
  SavedOnDevice,
  useListView,
} from '../../components/lists';
import { StockHeader } from '../../components/stock';
import {
  filterInventory,
  INVENTORY_COLUMNS,
  INVENTORY_DEFAULT_SORT,
  INVENTORY_SORT_LABELS,
  inventoryEmpty,
  inventoryRows,
  nextInventorySortField,
  sortInventory,
  stockPill,
  toggleInventorySort,
  type InventoryColumnKey,
  type InventoryRow,
} from '../../services/inventory';
import { useResponsive } from '../../stores/responsive';
import { useInventory } from './inventory/lib/useInventory';

const VIEW = {
  columns: INVENTORY_COLUMNS,
  sort: INVENTORY_DEFAULT_SORT,
  toggleSort: toggleInventorySort,
  sortLabels: INVENTORY_SORT_LABELS,
  nextSortField: nextInventorySortField,
};

const NUMBER_KEYS: Record<Exclude<InventoryColumnKey, 'product' | 'sku'>, keyof InventoryRow> = {
  unavailable: 'unavailable',
  committed: 'committed',
  available: 'available',
  on_hand: 'onHand',
  incoming: 'incoming',
};

function ProductCell({ row, onOpen }: { row: InventoryRow; onOpen: (id: string) => void }) {
  return (
    <span className="st-product">
      {row.imageUrl ? (
        <img className="st-thumb" src={row.imageUrl} alt="" />
      ) : (
        <span className="st-thumb" aria-hidden="true" />
      )}
      <span className="st-product-text">
        <a
          className="st-link"
          href={`/product/${row.productId}`}
          onClick={(e) => {
            e.preventDefault();
            onOpen(row.productId);
          }}
        >
          {row.variantName ? `${row.title} – ${row.variantName}` : row.title}
        </a>
        {row.variantName ? <span className="st-sub">Variant</span> : null}
      </span>
    </span>
  );
}

export default function InventoryScreen() {
  const navigate = useNavigate();
  const { isMobile } = useResponsive();
  const inventory = useInventory();
  const [search, setSearch] = useState('');
  const view = useListView(VIEW);
  const rows = useMemo(() => inventoryRows(inventory.products ?? []), [inventory.products]);
  const shown = useMemo(
    () => sortInventory(filterInventory(rows, search), view.sort),
    [rows, search, view.sort],
  );
  const byId = useMemo(() => new Map(rows.map((r) => [r._id, r])), [rows]);
  const empty = inventoryEmpty(search);
  const openProduct = (productId: string) => navigate(`/product/${productId}`);
  const openRow = (id: string) => {
    const row = byId.get(id);
    if (row) openProduct(row.productId);
  };

  return (
    <div className="st-screen td-root">
      <StockHeader
        title="Inventory"
        subtitle="Stock of every product and variant. Open a product to change its stock."
        actions={
          <>
            <Button
              variant="secondary"
              loading={inventory.loading && inventory.products !== null}
              onClick={inventory.reload}
            >
              Refresh
            </Button>
            <Button variant="secondary" onClick={() => navigate('/transfers')}>
              Transfers
            </Button>
          </>
        }
      />
      <Card padding="none">
        <div className="st-toolbar">
          <div className="st-search">
            <ListSearch label="Search inventory" value={search} onChange={setSearch} />
          </div>
          <Button variant="secondary" onClick={view.openPanel}>
            Columns and sort
          </Button>
        </div>
        {inventory.fromCache ? <SavedOnDevice>Showing stock saved on this device.</SavedOnDevice> : null}
        {inventory.error && inventory.products !== null && !inventory.fromCache ? (
          <Notice tone="warning" title="Could not refresh the inventory">
            {inventory.error}. Showing what was loaded before.
          </Notice>
        ) : null}
        <ListState
          loading={inventory.products === null && inventory.loading}
          count={shown.length}
          failure={inventory.products === null && inventory.error ? inventory.error : null}
          onRetry={inventory.reload}
          empty={<EmptyState title={empty.title}>{empty.text}</EmptyState>}
        >
          {isMobile ? (
            <ul className="st-cards" aria-label="Inventory">
              {shown.map((row) => {
                const pill = stockPill(row.available);
                return (
                  <li key={row._id} className="st-card" onClick={() => openProduct(row.productId)}>
                    <div className="st-card-main">
                      <ProductCell row={row} onOpen={openProduct} />
                      <span className="st-card-meta">
                        <span>Available {row.available}</span>
                        <span>On hand {row.onHand}</span>
                        {row.sku ? <span>{row.sku}</span> : null}
                      </span>
                    </div>
                    <Pill tone={pill.tone}>{pill.label}</Pill>
                  </li>
                );
              })}
            </ul>
          ) : (
            <ListTable
              {...view.table(shown)}
              label="Inventory"
              classPrefix="st"
              selectAllLabel="Select all rows"
              selectLabel={(r) => `Select ${r.variantName ? `${r.title} – ${r.variantName}` : r.title}`}
              cell={(c, r) => {
                if (c.key === 'product') return <ProductCell row={r} onOpen={openProduct} />;
                if (c.key === 'sku') return r.sku || <span className="st-sub">—</span>;
                return <span className="st-num">{r[NUMBER_KEYS[c.key]] as number}</span>;
              }}
              onOpen={openRow}
            />
          )}
        </ListState>
      </Card>
      <ColumnPanel {...view.panel} />
    </div>
  );
}
