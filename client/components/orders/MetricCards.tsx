import { ensureOrderStyles } from './styles';

ensureOrderStyles();

export function MetricCards({
  label,
  metrics,
}: {
  label: string;
  metrics: readonly { label: string; value: string }[];
}) {
  return (
    <section className="ol-metrics" aria-label={label}>
      {metrics.map((m) => (
        <div key={m.label} className="ol-metric">
          <span className="ol-metric-label">{m.label}</span>
          <span className="ol-metric-value">{m.value}</span>
        </div>
      ))}
    </section>
  );
}
