import { Placeholder } from '../../../lib/Placeholder';

export default function OrderPrinterScreen() {
  return <Placeholder title="Order printer" />;
}
