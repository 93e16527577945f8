export { ensureOrderStyles } from './styles';
export { SpecBadge } from './OrderBadges';
export { Menu, type MenuEntry } from './Menu';
export { MetricCards } from './MetricCards';
export { LoadMore } from './LoadMore';
export { usePagedList, type PagedList } from './usePagedList';
export { notice, failure } from './notice';
export { ListScreen, type ListScreenProps } from './ListScreen';
export { useListLoad } from './useListLoad';
