import { Placeholder } from '../../../../lib/Placeholder';

export default function PrintTemplatesScreen() {
  return <Placeholder title="Print templates" />;
}
