import { colors, fontSizes, space } from '../theme/tokens';
import { PAGE_KINDS, pageName, pagePath } from '../../services/analytics/figures';
import type { PageRow } from '../../services/api/analytics';
import { Thumb } from './parts';

const KIND_ICONS: Record<string, string> = {
  home: '🏠',
  product: '🏷',
  collection: '🗂',
  search: '🔍',
  page: '📄',
  cart: '🛒',
  checkout: '💳',
  account: '👤',
};

/** A storefront page's picture, name, kind and (when it adds something) path. */
export function PageLabel({ row }: { row: PageRow }) {
  const picture =
    (row.page === 'product' && row.title) || (row.page === 'collection' && row.image) ? (
      <Thumb src={row.image} />
    ) : (
      <span aria-hidden="true" style={{ width: 36, textAlign: 'center', fontSize: fontSizes[4] }}>
        {KIND_ICONS[row.page] ?? '📄'}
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
