import { useNavigate } from 'react-router-dom';
import { Button } from '../../../components/ui/Button';
import { Card } from '../../../components/ui/display';
import { useMarketing } from '../../../components/analytics/context';
import { Empty, grid, Metric, SectionBody, SectionHeader, Table } from '../../../components/analytics/parts';
import { space } from '../../../components/theme/tokens';
import { formatCount, formatMoney } from '../../../services/analytics/figures';

export default function PromotionsScreen() {
  const m = useMarketing();
  const navigate = useNavigate();
  return (
    <main style={{ padding: space[4], maxWidth: 1100, margin: '0 auto' }}>
      <SectionHeader title="Promotions" section={m} />
      <SectionBody section={m}>
        {(d) => (
          <>
            <div style={grid(180)}>
              <Metric label="Active codes" value={formatCount(d.promotions.length)} />
              <Metric
                label="Discount given"
                value={formatMoney(d.promotions.reduce((s, p) => s + p.discount_given, 0))}
              />
              <Metric
                label="Promo orders"
                value={formatCount(d.promotions.reduce((s, p) => s + p.orders, 0))}
              />
            </div>
            <div style={{ display: 'flex', gap: space[2], flexWrap: 'wrap' }}>
              <Button onClick={() => navigate('/vouchers')}>Create voucher</Button>
              <Button variant="secondary" onClick={() => navigate('/discounts')}>
                Manage discounts
              </Button>
            </div>
            <Card title="Voucher performance">
              {d.promotions.length === 0 ? (
                <Empty title="No voucher data yet">Create a voucher code to track its performance here</Empty>
              ) : (
                <Table
                  head={['CODE', 'ORDERS', 'REVENUE', 'DISCOUNT', 'CUSTOMERS']}
                  rows={d.promotions.map((p) => [
                    p.code,
                    formatCount(p.orders),
                    formatMoney(p.revenue),
                    formatMoney(p.discount_given),
                    formatCount(p.unique_customers),
                  ])}
                />
              )}
            </Card>
          </>
        )}
      </SectionBody>
    </main>
  );
}
