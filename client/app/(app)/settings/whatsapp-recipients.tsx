import { WhatsAppRecipientsScreen } from './components/WhatsAppRecipientsScreen';

export default function WhatsAppRecipients() {
  return <WhatsAppRecipientsScreen />;
}
