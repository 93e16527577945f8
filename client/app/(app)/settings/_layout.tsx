import { Outlet } from 'react-router-dom';
import { SettingsFrame } from '../../../components/settings/SettingsFrame';

export default function SettingsLayout() {
  return (
    <SettingsFrame>
      <Outlet />
    </SettingsFrame>
  );
}
