import { Navigate } from 'react-router-dom';

// The expenses settings live on the register itself (the books start date).
export default function FinanceSettingsScreen() {
  return <Navigate to="/finance/expenses" replace />;
}
