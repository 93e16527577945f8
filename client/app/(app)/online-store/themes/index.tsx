import { Placeholder } from '../../../lib/Placeholder';

export default function ThemesScreen() {
  return <Placeholder title="Themes" />;
}
