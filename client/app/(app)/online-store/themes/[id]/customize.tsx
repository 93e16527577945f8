import { Placeholder } from '../../../../lib/Placeholder';

export default function CustomizeThemeScreen() {
  return <Placeholder title="Customize theme" />;
}
