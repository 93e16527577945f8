import { PriceListEditor } from './components/PriceListEditor';

export default function NewPriceListScreen() {
  return <PriceListEditor id={null} />;
}
