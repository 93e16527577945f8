import { VerificationScreen } from './components/verification/VerificationScreen';

export default function BusinessVerification() {
  return <VerificationScreen />;
}
