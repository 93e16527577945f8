// Till shifts as they reached the service from every till: float, expected and counted cash and
// the difference at closing. The owner can ask for an open shift before any sale here.
import { useCallback, useEffect, useRef, useState } from 'react';
import { FinanceNotice, FinancePage } from '../../../components/finance';
import { EmptyState, SkeletonText, Switch } from '../../../components';
import { tillAPI } from '../../../services/api/till';
import { financeError } from '../../../services/finance';
import { fmtMoney } from '../../../services/money';
import type { TillSession } from '../../../services/records';
import { differenceText } from '../../../services/till/sessions';
import { useAuthStore } from '../../../stores/auth';

function when(iso: string | undefined): string {
  const d = iso ? new Date(iso) : null;
  return d && !Number.isNaN(d.getTime())
    ? d.toLocaleString('en-KE', { dateStyle: 'medium', timeStyle: 'short' })
    : '—';
}

const money = (n: number | undefined) => (typeof n === 'number' ? fmtMoney(n) : '—');

export default function TillShiftsScreen() {
  const seller = useAuthStore((s) => s.seller) as { require_till_session?: boolean } | null;
  const owner = useAuthStore((s) => s.staff === null);
  const [rows, setRows] = useState<TillSession[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [policyError, setPolicyError] = useState<string | null>(null);
  const sequence = useRef(0);

  const load = useCallback(async () => {
    const mine = ++sequence.current;
    const latest = (apply: () => void) => mine === sequence.current && apply();
    try {
      const page = await tillAPI.sessions({ limit: 200 });
      latest(() => {
        setRows(page.sessions);
        setError(null);
      });
    } catch (err) {
      latest(() => setError(financeError(err, 'Unable to load till shifts.')));
    }
  }, []);
  useEffect(() => {
    void load();
  }, [load]);

  const setRequired = async (on: boolean) => {
    setPolicyError(null);
    try {
      const required = await tillAPI.setShiftRequired(on);
      const current = useAuthStore.getState().seller;
      if (current) useAuthStore.getState().setSeller({ ...current, require_till_session: required });
    } catch (err) {
      setPolicyError(financeError(err, 'Could not save the setting.'));
    }
  };

  return (
    <FinancePage
      title="Till shifts"
      subtitle="Opening float, cash paid in and out, and the count at closing."
      back={{ to: '/finance', label: 'Finances' }}
    >
      {owner ? (
        <section className="fi-card" aria-label="Shift rule">
          <Switch
            label="Require an open shift before a sale"
            description="Every till asks the cashier to count the opening float first."
            checked={seller?.require_till_session === true}
            onChange={(on) => void setRequired(on)}
          />
          {policyError ? <FinanceNotice>{policyError}</FinanceNotice> : null}
        </section>
      ) : null}
      {error && rows === null ? (
        <FinanceNotice actionLabel="Retry" onAction={() => void load()}>
          {error}
        </FinanceNotice>
      ) : rows === null ? (
        <div className="fi-card">
          <SkeletonText lines={5} />
        </div>
      ) : rows.length === 0 ? (
        <div className="fi-card">
          <EmptyState title="No shifts yet">Shifts opened at the till appear here once they sync.</EmptyState>
        </div>
      ) : (
        <div className="fi-table-wrap">
          <table className="fi-table" aria-label="Till shifts">
            <thead>
              <tr>
                <th scope="col">Opened</th>
                <th scope="col">Branch</th>
                <th scope="col">Cashier</th>
                <th scope="col">Status</th>
                <th scope="col">Float</th>
                <th scope="col">Expected</th>
                <th scope="col">Counted</th>
                <th scope="col">Difference</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((r) => (
                <tr key={r._id}>
                  <td>{when(r.opened_at)}</td>
                  <td>{r.location_name || '—'}</td>
                  <td>{r.opened_by || '—'}</td>
                  <td>{r.status === 'closed' ? `Closed ${when(r.closed_at)}` : 'Open'}</td>
                  <td>{money(r.opening_float)}</td>
                  <td>{money(r.expected_cash)}</td>
                  <td>{money(r.counted_cash)}</td>
                  <td>{typeof r.difference === 'number' ? differenceText(r.difference) : '—'}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </FinancePage>
  );
}
