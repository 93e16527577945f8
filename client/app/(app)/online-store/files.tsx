import { Placeholder } from '../../lib/Placeholder';

export default function FilesScreen() {
  return <Placeholder title="Files" />;
}
