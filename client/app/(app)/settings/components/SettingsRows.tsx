// The settings screens' sections and rows, over the frame's stylesheet.
import { useId, type ReactNode } from 'react';

export function Section({
  title,
  subtitle,
  action,
  children,
}: {
  title: string;
  subtitle?: ReactNode;
  action?: ReactNode;
  children: ReactNode;
}) {
  const id = useId();
  return (
    <section className="st-section" aria-labelledby={id}>
      <div className="st-section-head">
        <div>
          <h2 id={id}>{title}</h2>
          {subtitle ? (
            <p className="st-row-sub" style={{ margin: 0 }}>
              {subtitle}
            </p>
          ) : null}
        </div>
        {action}
      </div>
      {children}
    </section>
  );
}

export interface RowProps {
  title: ReactNode;
  sub?: ReactNode;
  /** The row's current value, on the right. */
  value?: ReactNode;
  leading?: ReactNode;
  onClick?: () => void;
  disabled?: boolean;
}

/** One row of a list: a button when it opens something, else plain text. */
export function Row({ title, sub, value, leading, onClick, disabled }: RowProps) {
  const body = (
    <>
      {leading}
      <span className="st-row-text">
        <span className="st-row-title">{title}</span>
        {sub ? <span className="st-row-sub">{sub}</span> : null}
      </span>
      {value !== undefined ? (
        <span className="st-row-sub" style={{ textAlign: 'right' }}>
          {value}
        </span>
      ) : null}
      {onClick ? <span aria-hidden="true">›</span> : null}
    </>
  );
  if (!onClick)
    return (
      <div className="st-row" data-static="true">
        {body}
      </div>
    );
  return (
    <button type="button" className="st-row" onClick={onClick} disabled={disabled}>
      {body}
    </button>
  );
}

export function Rows({ children }: { children: ReactNode[] | ReactNode }) {
  const items = Array.isArray(children) ? children.filter(Boolean) : [children];
  return (
    <ul className="st-rows">
      {items.map((child, i) => (
        <li key={i}>{child}</li>
      ))}
    </ul>
  );
}

/** A plain card with padding, for forms and notes inside a section. */
export function Panel({ children }: { children: ReactNode }) {
  return (
    <div className="td-card" data-padding="md" style={{ display: 'flex', flexDirection: 'column', gap: 12 }}>
      {children}
    </div>
  );
}
