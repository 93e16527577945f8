import { GeneralScreen } from './components/general/GeneralScreen';

export default function GeneralSettingsScreen() {
  return <GeneralScreen />;
}
