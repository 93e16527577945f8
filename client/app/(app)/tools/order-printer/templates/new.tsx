import { Placeholder } from '../../../../lib/Placeholder';

export default function NewPrintTemplateScreen() {
  return <Placeholder title="New print template" />;
}
