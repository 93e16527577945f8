import { Placeholder } from '../../lib/Placeholder';

export default function WhatsAppRecipientsScreen() {
  return <Placeholder title="WhatsApp recipients" />;
}
