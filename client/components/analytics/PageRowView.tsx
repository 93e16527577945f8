import { colors, fontSizes, space } from '../theme/tokens';
import { PAGE_KINDS, pageName, pagePath } from '../../services/analytics/figures';
import type { PageRow } from '../../services/api/analytics';
import { Icon, KIND_ICONS } from './icons';
import { Thumb } from './parts';

/** A storefront page's picture, name, kind and (when it adds something) path. */
export function PageLabel({ row }: { row: PageRow }) {
  const picture =
    (row.page === 'product' && row.title) || (row.page === 'collection' && row.image) ? (
      <Thumb src={row.image} />
    ) : (
      <span
        style={{ width: 36, display: 'inline-flex', justifyContent: 'center', color: colors.textSubdued }}
      >
        <Icon name={KIND_ICONS[row.page] ?? 'page'} size={20} />
      </span>
    );
  const path = pagePath(row);
  return (
    <span style={{ display: 'flex', alignItems: 'center', gap: space[2], minWidth: 0 }}>
      {picture}
      <span style={{ minWidth: 0 }}>
        <span
          style={{ display: 'block', overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}
        >
          {pageName(row) || 'page'}
        </span>
        <span style={{ color: colors.textSubdued, fontSize: fontSizes[1] }}>
          {PAGE_KINDS[row.page] ?? row.page}
          {path ? ` · ${path}` : ''}
        </span>
      </span>
    </span>
  );
}
