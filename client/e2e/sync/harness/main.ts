// A page that loads only the sync layer, so browser tests and benches drive it directly.
import * as sync from '../../../services/sync';

declare global {
  interface Window {
    tendoraSync: typeof sync;
  }
}

window.tendoraSync = sync;
document.title = 'Sync harness ready';
