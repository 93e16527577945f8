import { useParams } from 'react-router-dom';
import { PriceListEditor } from './components/PriceListEditor';

export default function PriceListScreen() {
  const { id = '' } = useParams();
  return <PriceListEditor key={id} id={id} />;
}
