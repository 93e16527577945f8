import { Placeholder } from '../../../../lib/Placeholder';

export default function PrintTemplateScreen() {
  return <Placeholder title="Print template" />;
}
