// The settings index of a narrow window; on a desktop-width window the frame opens the first entry instead.
import { SettingsIndex } from '../../../components/settings/SettingsFrame';

export default function SettingsScreen() {
  return <SettingsIndex />;
}
