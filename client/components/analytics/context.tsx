// The analytics and marketing sections' shared records, provided by each section's layout.
import { createContext, useContext, type ReactNode } from 'react';
import {
  analyticsAPI,
  marketingAPI,
  type AnalyticsRecord,
  type MarketingRecord,
} from '../../services/api/analytics';
import { usePeriodRecord, type PeriodRecord } from './usePeriodRecord';

export interface AnalyticsSection extends PeriodRecord<AnalyticsRecord> {
  currency: string;
}
export type MarketingSection = PeriodRecord<MarketingRecord>;

const AnalyticsContext = createContext<AnalyticsSection | null>(null);
const MarketingContext = createContext<MarketingSection | null>(null);

export function AnalyticsLayout({ children }: { children: ReactNode }) {
  const record = usePeriodRecord(analyticsAPI.get);
  const value = { ...record, currency: record.data?.currency || 'KES' };
  return <AnalyticsContext.Provider value={value}>{children}</AnalyticsContext.Provider>;
}

export function MarketingLayout({ children }: { children: ReactNode }) {
  const record = usePeriodRecord(marketingAPI.get);
  return <MarketingContext.Provider value={record}>{children}</MarketingContext.Provider>;
}

export function useAnalytics(): AnalyticsSection {
  const v = useContext(AnalyticsContext);
  if (!v) throw new Error('useAnalytics must be used within AnalyticsLayout');
  return v;
}

export function useMarketing(): MarketingSection {
  const v = useContext(MarketingContext);
  if (!v) throw new Error('useMarketing must be used within MarketingLayout');
  return v;
}
