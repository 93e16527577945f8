// The section's charts, drawn as SVG from the pure geometry in services/analytics.
import { useState } from 'react';
import { Dot, Icon } from './icons';
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';
import {
  barWidths,
  donutSlices,
  formatCount,
  formatPct1,
  funnel,
  seriesPoints,
} from '../../services/analytics/figures';

export function Sparkline({
  values,
  width = 48,
  height = 20,
}: {
  values: readonly number[];
  width?: number;
  height?: number;
}) {
  const pts = seriesPoints(values, width, height, 2);
  if (!pts.length) return null;
  return (
    <svg aria-hidden="true" width={width} height={height} viewBox={`0 0 ${width} ${height}`}>
      <polyline
        points={pts.map((p) => `${p.x.toFixed(1)},${p.y.toFixed(1)}`).join(' ')}
        fill="none"
        stroke={colors.success}
        strokeWidth={1.5}
      />
    </svg>
  );
}

export function AreaChart({
  values,
  previous,
  height = 120,
  label,
}: {
  values: readonly number[];
  previous?: readonly number[];
  height?: number;
  label: string;
}) {
  const width = 400;
  const max = Math.max(1, ...values, ...(previous ?? []));
  const pts = seriesPoints(values, width, height, 0, max);
  if (!pts.length) return <p style={{ color: colors.textSubdued, margin: 0 }}>Not enough data to chart</p>;
  const line = (ps: { x: number; y: number }[]) =>
    ps.map((p) => `${p.x.toFixed(1)},${p.y.toFixed(1)}`).join(' ');
  const prev = previous ? seriesPoints(previous, width, height, 0, max) : [];
  return (
    <svg
      role="img"
      aria-label={label}
      width="100%"
      height={height}
      viewBox={`0 0 ${width} ${height}`}
      preserveAspectRatio="none"
    >
      {prev.length ? (
        <polyline
          points={line(prev)}
          fill="none"
          stroke={colors.border}
          strokeWidth={2}
          vectorEffect="non-scaling-stroke"
        />
      ) : null}
      <polygon
        points={`0,${height} ${line(pts)} ${width},${height}`}
        fill={colors.primary}
        fillOpacity={0.18}
      />
      <polyline
        points={line(pts)}
        fill="none"
        stroke={colors.success}
        strokeWidth={2}
        vectorEffect="non-scaling-stroke"
      />
    </svg>
  );
}

export interface DonutItem {
  label: string;
  value: number;
  colour: string;
}

export function Donut({
  items,
  label,
  size = 140,
}: {
  items: readonly DonutItem[];
  label: string;
  size?: number;
}) {
  const slices = donutSlices(items);
  const r = size / 2;
  const inner = r * 0.6;
  const at = (a: number, rad: number) => [r + rad * Math.sin(a), r - rad * Math.cos(a)];
  const arc = (s: number, e: number) => {
    const end = Math.min(e, s + Math.PI * 2 - 0.0001);
    const large = end - s > Math.PI ? 1 : 0;
    const [x1, y1] = at(s, r);
    const [x2, y2] = at(end, r);
    const [x3, y3] = at(end, inner);
    const [x4, y4] = at(s, inner);
    return `M${x1},${y1} A${r},${r} 0 ${large} 1 ${x2},${y2} L${x3},${y3} A${inner},${inner} 0 ${large} 0 ${x4},${y4} Z`;
  };
  const total = slices.reduce((a, s) => a + s.value, 0);
  return (
    <div style={{ display: 'flex', gap: space[4], alignItems: 'center', flexWrap: 'wrap' }}>
      <svg role="img" aria-label={label} width={size} height={size} viewBox={`0 0 ${size} ${size}`}>
        {slices.map((s) => (
          <path key={s.label} d={arc(s.start, s.end)} fill={s.colour} />
        ))}
      </svg>
      <ul style={{ listStyle: 'none', margin: 0, padding: 0, display: 'grid', gap: space[1] }}>
        {slices.map((s) => (
          <li
            key={s.label}
            style={{ display: 'flex', alignItems: 'center', gap: space[2], fontSize: fontSizes[2] }}
          >
            <span
              aria-hidden="true"
              style={{ width: 10, height: 10, borderRadius: radii.full, background: s.colour }}
            />
            <span>{s.label}</span>
            <span style={{ color: colors.textSubdued }}>
              {formatCount(s.value)} · {total > 0 ? formatPct1((s.value / total) * 100) : ''}
            </span>
          </li>
        ))}
      </ul>
    </div>
  );
}

export function Bars({
  rows,
}: {
  rows: readonly { key: string; label: string; value: number; colour?: string; icon?: string | null }[];
}) {
  const widths = barWidths(rows.map((r) => r.value));
  return (
    <ul style={{ listStyle: 'none', margin: 0, padding: 0, display: 'grid', gap: space[2] }}>
      {rows.map((r, i) => (
        <li key={r.key}>
          <div style={{ display: 'flex', justifyContent: 'space-between', fontSize: fontSizes[2] }}>
            <span>
              {r.icon ? (
                <Icon name={r.icon} colour={r.colour ?? colors.textSubdued} />
              ) : (
                <Dot colour={r.colour ?? colors.success} />
              )}{' '}
              {r.label}
            </span>
            <span style={{ fontWeight: fontWeights.semibold }}>{formatCount(r.value)}</span>
          </div>
          <div
            style={{
              height: 6,
              background: colors.background,
              borderRadius: radii.full,
              marginTop: space[0],
            }}
          >
            <div
              style={{
                width: `${widths[i]}%`,
                height: '100%',
                background: r.colour ?? colors.success,
                borderRadius: radii.full,
              }}
            />
          </div>
        </li>
      ))}
    </ul>
  );
}

export function Funnel({ counts }: { counts: Record<string, number> | null | undefined }) {
  const f = funnel(counts);
  const [selected, setSelected] = useState<number | null>(null);
  if (!f) return <p style={{ color: colors.textSubdued, margin: 0 }}>No funnel data yet</p>;
  const chosen = selected === null ? null : f.steps[selected];
  return (
    <div>
      <p style={{ margin: `0 0 ${space[3]}px`, fontSize: fontSizes[2] }}>
        <strong style={{ fontSize: fontSizes[5] }}>{formatPct1(f.conversion)}</strong> overall conversion
      </p>
      <div style={{ display: 'grid', gap: space[2] }}>
        {f.steps.map((s, i) => (
          <div
            key={s.key}
            style={{
              display: 'grid',
              gridTemplateColumns: 'minmax(0,1fr) minmax(110px,auto)',
              gap: space[3],
              alignItems: 'center',
            }}
          >
            <button
              type="button"
              aria-pressed={selected === i}
              aria-label={`${s.label}: ${formatCount(s.count)}`}
              onClick={() => setSelected(selected === i ? null : i)}
              style={{
                justifySelf: 'center',
                width: `${s.width}%`,
                height: 32,
                border: selected === i ? `2px solid ${colors.text}` : 'none',
                borderRadius: radii.sm,
                background: colors.success,
                opacity: 1 - i * 0.15,
                cursor: 'pointer',
              }}
            />
            <div style={{ fontSize: fontSizes[2] }}>
              <div style={{ fontWeight: fontWeights.semibold }}>{s.label}</div>
              <div style={{ color: colors.textSubdued }}>
                {formatCount(s.count)} · {i === 0 ? '—' : `${Math.round(s.stepConversion)}%`}
              </div>
            </div>
          </div>
        ))}
      </div>
      {chosen ? (
        <dl
          aria-live="polite"
          style={{
            display: 'grid',
            gridTemplateColumns: 'repeat(4, minmax(0,1fr))',
            gap: space[2],
            marginTop: space[3],
            fontSize: fontSizes[2],
          }}
        >
          <div>
            <dt>Count</dt>
            <dd style={{ margin: 0, fontWeight: fontWeights.bold }}>{formatCount(chosen.count)}</dd>
          </div>
          <div>
            <dt>Step conv.</dt>
            <dd style={{ margin: 0, fontWeight: fontWeights.bold }}>{formatPct1(chosen.stepConversion)}</dd>
          </div>
          <div>
            <dt>Overall</dt>
            <dd style={{ margin: 0, fontWeight: fontWeights.bold }}>{formatPct1(chosen.overall)}</dd>
          </div>
          <div>
            <dt>Drop-off</dt>
            <dd style={{ margin: 0, fontWeight: fontWeights.bold, color: colors.error }}>
              −{formatCount(chosen.dropOff)}
            </dd>
          </div>
        </dl>
      ) : null}
    </div>
  );
}
