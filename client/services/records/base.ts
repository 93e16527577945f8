// The part of every synchronised record that the sync layer relies on. Everything else in a row is
// the service's and is kept whole, so records are open to fields this client does not know yet.

export interface SyncedRow {
  /** 24 lower-case hexadecimal digits. */
  _id: string;
  /** ISO 8601 UTC; the row's version, compared as text. */
  updated_at?: string;
  /** Present on a deletion notice. */
  deleted_at?: string;
  created_at?: string;
}

/** A row as it travels through the tables and the outbox: the base fields plus whatever the service sent. */
export type AnyRow = SyncedRow & Record<string, unknown>;

/** A media object as the service stores it (images, avatars, logos). */
export interface MediaRef {
  url: string;
  [key: string]: unknown;
}
