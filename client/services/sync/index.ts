// The offline sync layer: local tables, outbox, sync engine and offline writes.
export { notify } from '../host/notify';
export { isDesktopHost } from '../host/bridge';
export { SYNC_TABLES, type SyncTableName } from '../records';
export {
  KEYS,
  storage,
  setStorageBackend,
  createIndexedDbBackend,
  createMemoryBackend,
  type KeyValueBackend,
} from './keyValue';
export {
  getTableStore,
  hydrateAll,
  clearAllTables,
  readTable,
  getCacheGeneration,
  type TableStore,
  type TableSnapshot,
  type RowOp,
} from './tables';
export { cachedOrders, cachedProducts, cachedCustomers } from './cached';
export { useSyncedTable, useSyncStatus, useOutbox } from './hooks';
export {
  isForcedOffline,
  ensureForcedOfflineHydrated,
  setForcedOffline,
  subscribeForcedOffline,
} from './offlineMode';
export {
  hydrateOutbox,
  enqueue,
  enqueueSale,
  setDeviceCode,
  enqueueUpsert,
  enqueueDelete,
  nextBatch,
  removeByIds,
  markFailed,
  markSent,
  settleBatch,
  outboxSize,
  outboxSnapshot,
  subscribeOutbox,
  clearOutbox,
  OutboxStorageError,
  type OutboxEntry,
  type Mutation,
} from './outbox';
export { mintId, mintObjectIdHex } from './ids';
export {
  startSync,
  stopSync,
  pull,
  drain,
  refreshNow,
  clearSyncMeta,
  type SyncOptions,
  type Clock,
} from './engine';
export { getSyncStatus, subscribeSyncStatus, type SyncStatus } from './status';
export { publishProductWrite, type ProductWrite } from './productWrite';
export {
  canSellOffline,
  createOfflineOrder,
  receiptRedirectUrl,
  isNetworkError,
  saveProductEditOffline,
  deleteProductOffline,
  saveCustomerEditOffline,
  createCustomerOffline,
  type OfflineOrderInput,
  type OfflineOrderItem,
  type OfflineOrderResult,
} from './offline';
