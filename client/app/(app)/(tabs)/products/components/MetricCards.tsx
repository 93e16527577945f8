import type { ProductMetrics } from '../../../../../services/products';

const CARDS: { key: keyof ProductMetrics; label: string }[] = [
  { key: 'total', label: 'Total products' },
  { key: 'active', label: 'Active' },
  { key: 'draft', label: 'Draft' },
  { key: 'archived', label: 'Archived' },
  { key: 'outOfStock', label: 'Out of stock' },
];

export function MetricCards({ metrics }: { metrics: ProductMetrics }) {
  return (
    <section className="pl-metrics" aria-label="Product figures">
      {CARDS.map((card) => (
        <div key={card.key} className="pl-metric">
          <span className="pl-metric-label">{card.label}</span>
          <span className="pl-metric-value">{metrics[card.key].toLocaleString('en-KE')}</span>
        </div>
      ))}
    </section>
  );
}
