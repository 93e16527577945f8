// Pieces the stock screens share: the page header, the figure cards, the filter pills and the
// minus / plus / typed quantity control.
import type { ReactNode } from 'react';
import { Link } from 'react-router-dom';
import { ensureStockStyles } from './styles';

ensureStockStyles();

export function StockHeader({
  title,
  subtitle,
  back,
  actions,
}: {
  title: ReactNode;
  subtitle?: ReactNode;
  back?: { to: string; label: string };
  actions?: ReactNode;
}) {
  return (
    <header className="st-header">
      <div>
        {back ? (
          <Link className="st-back" to={back.to}>
            ← {back.label}
          </Link>
        ) : null}
        <h1>{title}</h1>
        {subtitle ? <p>{subtitle}</p> : null}
      </div>
      {actions ? <div className="st-actions">{actions}</div> : null}
    </header>
  );
}

export interface Metric {
  label: string;
  value: string;
  hint?: string;
}

export function MetricCards({ label, metrics }: { label: string; metrics: readonly Metric[] }) {
  return (
    <section className="st-metrics" aria-label={label}>
      {metrics.map((m) => (
        <div key={m.label} className="st-metric">
          <span className="st-metric-label">{m.label}</span>
          <span className="st-metric-value">{m.value}</span>
          {m.hint ? <span className="st-metric-hint">{m.hint}</span> : null}
        </div>
      ))}
    </section>
  );
}

export function FilterPills<V extends string>({
  label,
  options,
  value,
  onChange,
}: {
  label: string;
  options: readonly { value: V; label: string }[];
  value: V;
  onChange: (value: V) => void;
}) {
  return (
    <div className="st-pills" role="group" aria-label={label}>
      {options.map((o) => (
        <button
          key={o.value}
          type="button"
          className="st-pill"
          aria-pressed={value === o.value}
          onClick={() => onChange(o.value)}
        >
          {o.label}
        </button>
      ))}
    </div>
  );
}

/** A count with minus and plus; typing hands the number to `onType`, which holds it to its limits. */
export function Stepper({
  label,
  value,
  onStep,
  onType,
  canLower,
  canRaise,
}: {
  /** Names the control: "Quantity of Rice", "Intact Rice". */
  label: string;
  value: number;
  onStep: (delta: number) => void;
  onType: (value: number) => void;
  canLower: boolean;
  canRaise: boolean;
}) {
  return (
    <span className="st-stepper" role="group" aria-label={label}>
      <button type="button" aria-label={`Fewer: ${label}`} disabled={!canLower} onClick={() => onStep(-1)}>
        −
      </button>
      <input
        aria-label={label}
        inputMode="numeric"
        value={String(value)}
        onChange={(e) => onType(Number(e.target.value.replace(/\D/g, '') || '0'))}
        onFocus={(e) => e.target.select()}
      />
      <button type="button" aria-label={`More: ${label}`} disabled={!canRaise} onClick={() => onStep(1)}>
        +
      </button>
    </span>
  );
}
