// The analytics and marketing records the service works out for one period.
import { sellerAPI } from './seller';

export interface Figure {
  value: number;
  change_pct: number | null;
}

export interface PageRow {
  page: string;
  path: string;
  title: string | null;
  image?: string | null;
  product_id?: string | null;
  views: number;
}

export interface LiveEvent {
  event: string;
  page: string | null;
  path: string | null;
  title: string | null;
  country: string | null;
  source: string | null;
  device: string | null;
  session_id: string;
  created_at: string;
}

export interface AnalyticsRecord {
  currency?: string;
  summary: {
    store_views: Figure;
    total_orders: Figure;
    total_revenue: Figure;
    total_customers: Figure;
    average_order_value: Figure;
    conversion_rate: number;
  };
  daily_views: number[];
  daily_orders: number[];
  daily_revenue: number[];
  live_visitors: number;
  top_products: {
    product_id: string;
    title: string;
    image: string | null;
    revenue: number;
    units_sold: number;
  }[];
  order_status: Record<string, number>;
  sales_by_location: { country: string; orders: number; revenue: number }[];
  traffic_sources: { source: string; count: number }[];
  devices: Record<string, number>;
  visitors: { new: number; returning: number };
  visitors_by_country: { country: string | null; views: number }[];
  funnel: Record<string, number>;
  top_pages: PageRow[];
  live?: {
    visitors?: number;
    window_minutes?: number;
    sessions?: number;
    events: Record<string, number>;
    active_pages: PageRow[];
    active_countries: { country: string | null; count: number }[];
    active_sources: { source: string; count: number }[];
    recent_events: LiveEvent[];
  };
}

export interface MarketingRecord {
  summary: {
    total_link_clicks: number;
    marketing_orders: number;
    marketing_revenue: number;
    marketing_conversion_rate: number;
  };
  channel_attribution: {
    source: string;
    visits: number;
    orders: number;
    revenue: number;
    conversion_rate: number;
    aov: number;
  }[];
  daily_marketing_views: number[];
  promotions: {
    code: string;
    orders: number;
    revenue: number;
    discount_given: number;
    unique_customers: number;
  }[];
  share_links: {
    source: string;
    product_title: string | null;
    product_image: string | null;
    clicks: number;
    orders: number;
    revenue: number;
  }[];
}

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null;

export const analyticsAPI = {
  async get(period: string): Promise<AnalyticsRecord> {
    const { data } = await sellerAPI.getAnalytics({ period });
    if (!isRecord(data) || !isRecord(data.summary)) throw new Error('The analytics reply was not understood');
    return data as unknown as AnalyticsRecord;
  },
};

export const marketingAPI = {
  async get(period: string): Promise<MarketingRecord> {
    const { data } = await sellerAPI.getMarketing({ period });
    if (!isRecord(data) || !isRecord(data.summary)) throw new Error('The marketing reply was not understood');
    return data as unknown as MarketingRecord;
  },
};
