// Stands in for the till's placeholder sheet in the harness build, so "CHARGE" opens the real one.
export { TenderSheet } from '../../../components/tender';
