import { Placeholder } from '../../lib/Placeholder';

export default function ChannelsIntegrationsScreen() {
  return <Placeholder title="Channels & integrations" />;
}
