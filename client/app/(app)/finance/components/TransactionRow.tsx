import { useNavigate } from 'react-router-dom';
import { colors } from '../../../../components';
import {
  signedAmount,
  transactionDate,
  transactionKind,
  type Transaction,
  type TransactionKind,
} from '../../../../services/finance';

const LOOK: Record<TransactionKind, { glyph: string; color: string }> = {
  in: { glyph: '↓', color: colors.success },
  out: { glyph: '↑', color: colors.error },
  charge: { glyph: '−', color: colors.warning },
  payout: { glyph: '▣', color: colors.info },
  other: { glyph: '⇄', color: colors.primary },
};

/** One settlement line; a line of an order opens that order. */
export function TransactionRow({ tx }: { tx: Transaction }) {
  const navigate = useNavigate();
  const look = LOOK[transactionKind(tx.type)];
  const body = (
    <>
      <span
        className="fi-tx-icon"
        aria-hidden="true"
        style={{ color: look.color, background: `color-mix(in srgb, ${look.color} 12%, white)` }}
      >
        {look.glyph}
      </span>
      <span className="fi-tx-main">
        <span>{tx.description || tx.type}</span>
        <span className="fi-note">{transactionDate(tx.created_at)}</span>
      </span>
      <span
        className="fi-num"
        style={{ fontWeight: 600, color: tx.amount_cents < 0 ? colors.text : colors.success }}
      >
        {signedAmount(tx.amount_cents, tx.currency)}
      </span>
    </>
  );
  return (
    <li>
      {tx.order_id ? (
        <button
          type="button"
          className="fi-tx"
          data-link="true"
          onClick={() => navigate(`/order/${encodeURIComponent(tx.order_id ?? '')}`)}
        >
          {body}
        </button>
      ) : (
        <div className="fi-tx">{body}</div>
      )}
    </li>
  );
}
