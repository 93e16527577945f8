// The frame the drafts, archived and abandoned lists share: title, figures, search, rows and their
// loading, failure and empty states, and further pages on scroll.
import type { ReactNode } from 'react';
import { Card, EmptyState, ErrorState, Skeleton, TextField, space } from '../index';
import { LoadMore } from './LoadMore';
import { MetricCards } from './MetricCards';
import { ensureOrderStyles } from './styles';

ensureOrderStyles();

export interface ListScreenProps {
  title: string;
  actions?: ReactNode;
  metrics: readonly { label: string; value: string }[];
  searchLabel: string;
  search: string;
  onSearch: (text: string) => void;
  toolbar?: ReactNode;
  loading: boolean;
  failed: boolean;
  failedTitle: string;
  onRetry: () => void;
  empty: { title: string; text: string; action?: ReactNode } | null;
  hasMore: boolean;
  loadingMore: boolean;
  onMore: () => void;
  children: ReactNode;
}

export function ListScreen(p: ListScreenProps) {
  let body: ReactNode = p.children;
  if (p.loading)
    body = (
      <div
        style={{ padding: space[4], display: 'flex', flexDirection: 'column', gap: space[3] }}
        aria-busy="true"
      >
        {Array.from({ length: 4 }, (_, i) => (
          <Skeleton key={i} height={40} />
        ))}
      </div>
    );
  else if (p.failed)
    body = (
      <ErrorState
        message={
          <>
            {p.failedTitle}
            <br />
            <span className="ol-subdued">Check your connection and try again.</span>
          </>
        }
        onRetry={p.onRetry}
      />
    );
  else if (p.empty)
    body = (
      <EmptyState title={p.empty.title} action={p.empty.action}>
        {p.empty.text}
      </EmptyState>
    );
  return (
    <div className="ol-screen td-root">
      <header className="ol-header">
        <h1>{p.title}</h1>
        {p.actions ? <div className="ol-actions">{p.actions}</div> : null}
      </header>
      <MetricCards label={`${p.title} figures`} metrics={p.metrics} />
      <Card padding="none">
        <div className="ol-toolbar">
          {p.toolbar}
          <div className="ol-search">
            <TextField
              label={p.searchLabel}
              labelHidden
              placeholder={p.searchLabel}
              type="search"
              value={p.search}
              onChange={p.onSearch}
            />
          </div>
        </div>
        {body}
        {p.hasMore && !p.loading && !p.failed ? (
          <LoadMore onReach={p.onMore} loading={p.loadingMore} label="Loading more" />
        ) : null}
      </Card>
    </div>
  );
}
