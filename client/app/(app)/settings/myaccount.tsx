import { MyAccountScreen } from './components/MyAccountScreen';

export default function MyAccount() {
  return <MyAccountScreen />;
}
