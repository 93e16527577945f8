import { Placeholder } from '../../lib/Placeholder';

export default function ToolsScreen() {
  return <Placeholder title="Tools" />;
}
