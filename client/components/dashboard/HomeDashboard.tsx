// The home tab: greeting, sales of a period with its trend, counts, attention cards, the setup guide,
// quick actions and the newest orders. Read from the service; what it cannot answer comes from this
// device's tables, marked as such, or shows a dash.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { orderAPI } from '../../services/api/orders';
import { productAPI } from '../../services/api/products';
import { sellerAPI } from '../../services/api/seller';
import {
  applyReplies,
  attentionCards,
  greeting,
  guideCollapsible,
  INITIAL_FIGURES,
  periodAmount,
  setupTasks,
  trendSeries,
  type DashboardFigures,
  type DashboardSeller,
  type Period,
  type SetupTask,
  withDeviceFigures,
} from '../../services/dashboard/model';
import { copyText, shareStore, systemShare } from '../../services/dashboard/share';
import { useStoreUrl } from '../../services/dashboard/storeUrl';
import { hydrateAll, readTable } from '../../services/sync';
import { useAuthStore } from '../../stores/auth';
import { useResponsive } from '../../stores/responsive';
import { SyncStatusPill } from '../sync/SyncStatusPill';
import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { Notice } from '../ui/display';
import { colors, fontSizes, fontWeights, space } from '../theme/tokens';
import { AttentionList, MetricStrip, QuickActions, RecentOrders, SalesCard, SetupGuide } from './parts';

const NOTICE_MS = 3500;

const dataOf = <T,>(p: Promise<{ data: T }>) => p.then((r) => r.data);

function useNotice(): [string | null, (text: string) => void] {
  const [notice, setNotice] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const show = useCallback((text: string) => {
    if (timer.current) clearTimeout(timer.current);
    setNotice(text);
    timer.current = setTimeout(() => setNotice(null), NOTICE_MS);
  }, []);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);
  return [notice, show];
}

export function HomeDashboard() {
  const navigate = useNavigate();
  const { isDesktop, isMobile } = useResponsive();
  const seller = useAuthStore((s) => s.seller) as (DashboardSeller & { _id: string }) | null;
  const staff = useAuthStore((s) => s.staff);
  const storeUrl = useStoreUrl();
  const [figures, setFigures] = useState<DashboardFigures>(INITIAL_FIGURES);
  const [firstLoad, setFirstLoad] = useState(true);
  const [refreshing, setRefreshing] = useState(false);
  const [period, setPeriod] = useState<Period>('today');
  const [guideOpen, setGuideOpen] = useState(false);
  const [notice, showNotice] = useNotice();
  const [copyPrompt, setCopyPrompt] = useState<string | null>(null);
  const sellerRef = useRef(seller);
  useEffect(() => {
    sellerRef.current = seller;
  }, [seller]);

  const load = useCallback(async () => {
    const [recent, pending, products, lowStock, finance] = await Promise.allSettled([
      dataOf(orderAPI.list({ limit: 5 })),
      dataOf(orderAPI.list({ status: 'pending', limit: 1 })),
      dataOf(productAPI.listMine({ limit: 1 })),
      dataOf(productAPI.listMine({ low_stock: true, status: 'active', limit: 1 })),
      dataOf(sellerAPI.getFinanceSummary()),
    ]);
    const replies = { recent, pending, products, lowStock, finance };
    const unanswered = Object.values(replies).some((r) => r.status === 'rejected');
    if (unanswered) await hydrateAll().catch(() => undefined);
    setFigures((f) => {
      const next = applyReplies(f, replies, sellerRef.current);
      if (!unanswered) return { ...next, fromDevice: false };
      const rows = (table: 'orders' | 'products') => readTable(table) as unknown as Record<string, unknown>[];
      return withDeviceFigures(next, rows('orders'), rows('products'), new Date());
    });
    setFirstLoad(false);
    setRefreshing(false);
  }, []);

  useEffect(() => {
    // The first load fills the screen; the skeletons show until it settles.
    void Promise.resolve().then(load);
  }, [load]);

  const hour = new Date().getHours();
  const firstName = (staff?.first_name ?? seller?.first_name ?? '').trim();
  const fullName = [seller?.first_name, seller?.last_name].filter(Boolean).join(' ');
  const cards = attentionCards(figures, seller);
  const tasks = setupTasks(figures, seller, storeUrl);
  const done = tasks.filter((t) => t.done).length;
  const collapsible = guideCollapsible(done, tasks.length);

  const openTask = (t: SetupTask) => t.href && void navigate(t.href);
  const share = async () => {
    const outcome = await shareStore(storeUrl, { share: systemShare(), copy: copyText });
    if (outcome.kind === 'no-address') {
      showNotice(outcome.notice);
      void navigate('/settings/domains');
    } else if (outcome.kind === 'copied' || outcome.kind === 'failed') {
      showNotice(outcome.notice);
    } else if (outcome.kind === 'copy-failed') {
      showNotice(outcome.notice);
      setCopyPrompt(outcome.notice);
    }
  };

  return (
    <div style={{ padding: isMobile ? space[4] : space[6], display: 'grid', gap: space[5] }}>
      <header
        style={{
          display: 'flex',
          alignItems: 'flex-start',
          justifyContent: 'space-between',
          gap: space[3],
          flexWrap: 'wrap',
        }}
      >
        {isDesktop ? (
          <h1 style={{ margin: 0, fontSize: fontSizes[6], fontWeight: fontWeights.extrabold }}>
            {greeting(hour)}, {firstName || 'there'}
          </h1>
        ) : (
          <div>
            <div style={{ color: colors.textSubdued, fontSize: fontSizes[2] }}>{greeting(hour)}</div>
            <h1 style={{ margin: 0, fontSize: fontSizes[5], fontWeight: fontWeights.extrabold }}>
              {fullName || 'Welcome'}
            </h1>
          </div>
        )}
        <div style={{ display: 'flex', gap: space[2], alignItems: 'center' }}>
          <SyncStatusPill />
          <Button
            variant="secondary"
            size="sm"
            loading={refreshing}
            onClick={() => {
              setRefreshing(true);
              void load();
            }}
          >
            Refresh
          </Button>
        </div>
      </header>

      {notice ? <Notice tone="info">{notice}</Notice> : null}

      <div
        style={{
          display: 'grid',
          gap: space[4],
          gridTemplateColumns: isDesktop ? 'minmax(0, 3fr) minmax(0, 2fr)' : '1fr',
        }}
      >
        <div style={{ display: 'grid', gap: space[4], alignContent: 'start' }}>
          <SalesCard
            amount={periodAmount(figures.sparkline, period)}
            trend={trendSeries(figures.sparkline, period)}
            period={period}
            onPeriod={setPeriod}
            loading={firstLoad}
            note={figures.fromDevice ? 'From this device · offline' : null}
          />
          <MetricStrip
            loading={firstLoad}
            items={[
              { label: 'Orders', value: figures.totalOrders },
              { label: 'Products', value: figures.totalProducts },
              { label: 'Pending', value: figures.pendingOrders },
            ]}
          />
          {!firstLoad ? <AttentionList cards={cards} onOpen={(href) => void navigate(href)} /> : null}
          <RecentOrders
            orders={figures.recentOrders}
            loading={firstLoad}
            onOpen={(id) => void navigate(`/order/${encodeURIComponent(id)}`)}
            onViewAll={() => void navigate('/orders')}
          />
        </div>
        <div style={{ display: 'grid', gap: space[4], alignContent: 'start' }}>
          <QuickActions
            actions={[
              { label: 'Add product', icon: '+', onPress: () => void navigate('/product/add') },
              { label: 'View orders', icon: '≡', onPress: () => void navigate('/orders') },
              {
                label: 'View store',
                icon: '↗',
                onPress: () =>
                  storeUrl
                    ? void window.open(`https://${storeUrl}`, '_blank', 'noopener,noreferrer')
                    : void navigate('/settings/domains'),
              },
              { label: 'Share store', icon: '⤴', onPress: () => void share() },
            ]}
          />
          {/* Without the product count the guide cannot tell what is done. */}
          {figures.totalProducts !== null && done < tasks.length ? (
            <SetupGuide
              tasks={tasks}
              open={guideOpen}
              collapsible={collapsible}
              onToggle={() => setGuideOpen((v) => !v)}
              onTask={openTask}
            />
          ) : null}
        </div>
      </div>

      <Dialog
        open={copyPrompt !== null}
        onOpenChange={(open) => !open && setCopyPrompt(null)}
        title="Copy your store link"
        description="Select the address and copy it."
      >
        <input
          readOnly
          value={copyPrompt ?? ''}
          aria-label="Store link"
          className="td-input"
          onFocus={(e) => e.target.select()}
        />
      </Dialog>
    </div>
  );
}
