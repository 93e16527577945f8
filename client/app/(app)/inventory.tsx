import { Placeholder } from '../lib/Placeholder';

export default function InventoryScreen() {
  return <Placeholder title="Inventory" />;
}
