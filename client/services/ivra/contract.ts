// The assistant's replies are untrusted data: each is parsed against this contract before anything
// reaches the screen. A broken message raises IvraContractError; a broken action is dropped, except a
// website proposal, which makes its whole reply invalid.
import { isIvraRoutePath } from './routes';
import {
  IVRA_LIMITS,
  IVRA_ORDER_LIMITS,
  IVRA_RECONCILIATION_LIMITS,
  IVRA_THEME_INVALID_MESSAGE,
  IVRA_THEME_LIMITS,
  IvraContractError,
} from './limits';

export interface IvraConversation {
  id: string;
  title: string;
  updated_at: string;
}

export interface IvraSource {
  label: string;
  path: string;
}

export interface IvraExpenseAction {
  type: 'expense_draft';
  amount_cents: number;
  currency: 'KES';
  date?: string;
  payee?: string;
  note?: string;
}

export interface IvraOrderItem {
  product_id: string;
  variant_id?: string;
  quantity: number;
}

export interface IvraOrderAction {
  type: 'order_draft';
  customer_id: string;
  items: IvraOrderItem[];
  note?: string;
}

export interface IvraReconciliationAction {
  type: 'reconciliation_review';
  account_key: string;
  transaction_ids: string[];
}

export interface IvraStockMedia {
  provider: 'pixabay';
  id: number;
  kind: 'photo' | 'video';
  preview_url: string;
  source_url: string;
  creator?: string;
  tags?: string;
  token: string;
}

export interface IvraProductPhotosAction {
  type: 'product_photos';
  record_id: string;
  summary: string;
  photos: IvraStockMedia[];
}

export type IvraProps = { [key: string]: IvraPropValue };
export type IvraPropValue = string | number | boolean | null | IvraPropValue[] | IvraProps;

export type IvraThemeOperation =
  | { op: 'add'; block: string; props: IvraProps; index?: number }
  | { op: 'update'; node_id: string; props: IvraProps }
  | { op: 'move'; node_id: string; index: number }
  | { op: 'remove'; node_id: string };

export interface IvraThemeTokens {
  colors?: Partial<Record<'primary' | 'background' | 'text' | 'muted' | 'accent', string>>;
  typography?: Partial<Record<'headingFont' | 'bodyFont', string>>;
}

export interface IvraThemeAction {
  type: 'theme_design';
  theme_id: string;
  page: string;
  catalogue_version: 'tendora-theme-v1';
  fingerprint: string;
  summary: string;
  operations: IvraThemeOperation[];
  tokens?: IvraThemeTokens;
  media?: IvraStockMedia;
}

export type IvraAction =
  IvraExpenseAction | IvraOrderAction | IvraReconciliationAction | IvraProductPhotosAction | IvraThemeAction;

export interface IvraMessage {
  id: string;
  role: 'user' | 'assistant';
  content: string;
  sources: IvraSource[];
  actions: IvraAction[];
  created_at: string;
}

export interface IvraConversationDetail {
  conversation: IvraConversation;
  messages: IvraMessage[];
}

type Obj = Record<string, unknown>;

const ID = /^[A-Za-z0-9_-]{1,64}$/;
const HEX24 = /^[0-9a-fA-F]{24}$/;
const HEX24_LOWER = /^[0-9a-f]{24}$/;
const NAME = /^[A-Za-z0-9_-]{1,128}$/;
const TOKEN = /^[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+$/;
const COLOR = /^#[0-9a-fA-F]{6}$/;

export const isObject = (v: unknown): v is Obj => typeof v === 'object' && v !== null && !Array.isArray(v);
const own = (o: Obj, key: string): unknown =>
  Object.prototype.hasOwnProperty.call(o, key) ? o[key] : undefined;
const onlyKeys = (o: Obj, allowed: readonly string[]) => Object.keys(o).every((k) => allowed.includes(k));
const isSafeInt = (v: unknown, min: number, max: number): v is number =>
  typeof v === 'number' && Number.isSafeInteger(v) && v >= min && v <= max;
const isText = (v: unknown, max: number): v is string => typeof v === 'string' && v.length <= max;

function timeText(v: unknown): v is string {
  return typeof v === 'string' && v.length > 0 && v.length <= 64 && !Number.isNaN(Date.parse(v));
}

/** A real calendar date written YYYY-MM-DD. */
export function isCalendarDate(v: unknown): v is string {
  if (typeof v !== 'string' || !/^\d{4}-\d{2}-\d{2}$/.test(v)) return false;
  const [y, m, d] = v.split('-').map(Number) as [number, number, number];
  const date = new Date(Date.UTC(y, m - 1, d));
  return date.getUTCFullYear() === y && date.getUTCMonth() === m - 1 && date.getUTCDate() === d;
}

/** An optional text: absent stays absent, a blank one is dropped, else kept trimmed; null means broken. */
function optionalText(o: Obj, key: string, max: number): { ok: boolean; value?: string } {
  const raw = own(o, key);
  if (raw === undefined || raw === null) return { ok: true };
  if (typeof raw !== 'string') return { ok: false };
  const value = raw.trim();
  if (value.length > max) return { ok: false };
  return value ? { ok: true, value } : { ok: true };
}

export function parseIvraConversation(raw: unknown): IvraConversation {
  if (!isObject(raw)) throw new IvraContractError();
  const id = own(raw, 'id');
  const title = own(raw, 'title');
  const updated = own(raw, 'updated_at');
  if (typeof id !== 'string' || !ID.test(id) || !timeText(updated)) throw new IvraContractError();
  if (title !== undefined && title !== null && typeof title !== 'string') throw new IvraContractError();
  const text = typeof title === 'string' ? title.trim().slice(0, IVRA_LIMITS.titleLength) : '';
  return { id, title: text || 'New conversation', updated_at: updated };
}

export function parseIvraConversationList(raw: unknown): IvraConversation[] {
  const list = isObject(raw) ? own(raw, 'conversations') : undefined;
  if (!Array.isArray(list)) throw new IvraContractError();
  return list.slice(0, IVRA_LIMITS.conversations).map(parseIvraConversation);
}

export function parseIvraExpenseAction(raw: unknown): IvraExpenseAction | null {
  if (!isObject(raw) || !onlyKeys(raw, ['type', 'amount_cents', 'currency', 'date', 'payee', 'note']))
    return null;
  const amount = own(raw, 'amount_cents');
  if (own(raw, 'type') !== 'expense_draft' || own(raw, 'currency') !== 'KES') return null;
  if (!isSafeInt(amount, 1, IVRA_LIMITS.maxAmountCents)) return null;
  const date = own(raw, 'date');
  if (date !== undefined && date !== null && !isCalendarDate(date)) return null;
  const payee = optionalText(raw, 'payee', IVRA_LIMITS.payeeLength);
  const note = optionalText(raw, 'note', IVRA_LIMITS.noteLength);
  if (!payee.ok || !note.ok) return null;
  const out: IvraExpenseAction = { type: 'expense_draft', amount_cents: amount, currency: 'KES' };
  if (typeof date === 'string') out.date = date;
  if (payee.value) out.payee = payee.value;
  if (note.value) out.note = note.value;
  return out;
}

export function parseIvraOrderAction(raw: unknown): IvraOrderAction | null {
  if (!isObject(raw) || !onlyKeys(raw, ['type', 'customer_id', 'items', 'note'])) return null;
  const customer = own(raw, 'customer_id');
  const items = own(raw, 'items');
  if (own(raw, 'type') !== 'order_draft' || typeof customer !== 'string' || !HEX24.test(customer))
    return null;
  if (!Array.isArray(items) || items.length < 1 || items.length > IVRA_ORDER_LIMITS.items) return null;
  const merged = new Map<string, IvraOrderItem>();
  for (const item of items) {
    if (!isObject(item) || !onlyKeys(item, ['product_id', 'variant_id', 'quantity'])) return null;
    const product = own(item, 'product_id');
    const variant = own(item, 'variant_id');
    const quantity = own(item, 'quantity');
    if (typeof product !== 'string' || !HEX24.test(product)) return null;
    if (variant !== undefined && variant !== null && (typeof variant !== 'string' || !HEX24.test(variant)))
      return null;
    if (!isSafeInt(quantity, 1, IVRA_ORDER_LIMITS.quantity)) return null;
    const key = `${product.toLowerCase()}:${typeof variant === 'string' ? variant.toLowerCase() : ''}`;
    const earlier = merged.get(key);
    if (earlier) {
      earlier.quantity += quantity;
      if (earlier.quantity > IVRA_ORDER_LIMITS.quantity) return null;
    } else {
      merged.set(key, {
        product_id: product,
        ...(typeof variant === 'string' ? { variant_id: variant } : {}),
        quantity,
      });
    }
  }
  const note = optionalText(raw, 'note', IVRA_ORDER_LIMITS.noteLength);
  if (!note.ok) return null;
  const out: IvraOrderAction = { type: 'order_draft', customer_id: customer, items: [...merged.values()] };
  if (note.value) out.note = note.value;
  return out;
}

export function parseIvraReconciliationAction(raw: unknown): IvraReconciliationAction | null {
  if (!isObject(raw) || !onlyKeys(raw, ['type', 'account_key', 'transaction_ids'])) return null;
  const key = own(raw, 'account_key');
  const ids = own(raw, 'transaction_ids');
  if (own(raw, 'type') !== 'reconciliation_review' || typeof key !== 'string' || !ID.test(key)) return null;
  if (!Array.isArray(ids) || ids.length < 1 || ids.length > IVRA_RECONCILIATION_LIMITS.transactions)
    return null;
  if (!ids.every((id): id is string => typeof id === 'string' && HEX24.test(id))) return null;
  if (new Set(ids.map((id) => id.toLowerCase())).size !== ids.length) return null;
  return { type: 'reconciliation_review', account_key: key, transaction_ids: [...ids] };
}

// The stock-photo provider's addresses: previews on its image host, sources on its photo or video pages.
const PREVIEW_HOSTS = new Set(['cdn.pixabay.com', 'i.vimeocdn.com']);
const PHOTO_PREVIEW_HOSTS = new Set(['cdn.pixabay.com']);
const SOURCE_HOST = 'pixabay.com';

function httpsUrl(v: unknown, hosts: ReadonlySet<string>): URL | null {
  if (!isText(v, 2000)) return null;
  try {
    const url = new URL(v);
    return url.protocol === 'https:' && !url.username && !url.password && !url.port && hosts.has(url.hostname)
      ? url
      : null;
  } catch {
    return null;
  }
}

/** True for an https address on the stock-photo provider's image hosts (photos only unless `video`). */
export function isStockPreviewUrl(v: unknown, kind: 'photo' | 'video' = 'photo'): v is string {
  return httpsUrl(v, kind === 'photo' ? PHOTO_PREVIEW_HOSTS : PREVIEW_HOSTS) !== null;
}

function parseStockMedia(raw: unknown, kinds: readonly ('photo' | 'video')[]): IvraStockMedia | null {
  if (!isObject(raw)) return null;
  if (!onlyKeys(raw, ['provider', 'id', 'kind', 'preview_url', 'source_url', 'creator', 'tags', 'token']))
    return null;
  const kind = own(raw, 'kind');
  const id = own(raw, 'id');
  const token = own(raw, 'token');
  if (own(raw, 'provider') !== 'pixabay' || !isSafeInt(id, 1, Number.MAX_SAFE_INTEGER)) return null;
  if ((kind !== 'photo' && kind !== 'video') || !kinds.includes(kind)) return null;
  if (!isStockPreviewUrl(own(raw, 'preview_url'), kind)) return null;
  const source = httpsUrl(own(raw, 'source_url'), new Set([SOURCE_HOST]));
  if (!source || !source.pathname.startsWith(kind === 'photo' ? '/photos/' : '/videos/')) return null;
  if (!isText(token, 12000) || !TOKEN.test(token)) return null;
  const creator = own(raw, 'creator');
  const tags = own(raw, 'tags');
  if (creator !== undefined && creator !== null && !isText(creator, 120)) return null;
  if (tags !== undefined && tags !== null && !isText(tags, 250)) return null;
  const out: IvraStockMedia = {
    provider: 'pixabay',
    id,
    kind,
    preview_url: own(raw, 'preview_url') as string,
    source_url: source.href,
    token,
  };
  if (typeof creator === 'string' && creator.trim()) out.creator = creator.trim();
  if (typeof tags === 'string' && tags.trim()) out.tags = tags.trim();
  return out;
}

export function parseIvraProductPhotosAction(raw: unknown): IvraProductPhotosAction | null {
  if (!isObject(raw) || !onlyKeys(raw, ['type', 'record_id', 'summary', 'photos'])) return null;
  const record = own(raw, 'record_id');
  const photos = own(raw, 'photos');
  const summary = optionalText(raw, 'summary', 120);
  if (own(raw, 'type') !== 'product_photos' || typeof record !== 'string' || !HEX24.test(record)) return null;
  if (!summary.ok || !Array.isArray(photos) || photos.length < 1 || photos.length > 3) return null;
  const parsed = photos.map((p) => parseStockMedia(p, ['photo']));
  if (parsed.some((p) => p === null)) return null;
  return {
    type: 'product_photos',
    record_id: record,
    summary: summary.value ?? '',
    photos: parsed as IvraStockMedia[],
  };
}

const REFUSED_KEYS = new Set(['__proto__', 'prototype', 'constructor']);

function isProps(v: unknown, depth = 1): v is IvraProps {
  if (!isObject(v) || depth > 5) return false;
  return Object.keys(v).every(
    (key) => !REFUSED_KEYS.has(key) && !/^on[A-Z]/.test(key) && isPropValue(v[key], depth),
  );
}

function isPropValue(v: unknown, depth: number): boolean {
  if (v === null || typeof v === 'boolean') return true;
  if (typeof v === 'number') return Number.isFinite(v);
  if (typeof v === 'string') return v.length <= IVRA_THEME_LIMITS.text;
  if (Array.isArray(v)) return v.length <= 25 && depth < 5 && v.every((x) => isPropValue(x, depth + 1));
  return isProps(v, depth + 1);
}

const PAGE = /^(index|products|product|collection|cart|not_found|page_[0-9a-f]{24}|collection:[0-9a-f]{24})$/;

function parseOperation(raw: unknown): IvraThemeOperation | null {
  if (!isObject(raw)) return null;
  const op = own(raw, 'op');
  const node = own(raw, 'node_id');
  const index = own(raw, 'index');
  const props = own(raw, 'props');
  const validNode = typeof node === 'string' && NAME.test(node);
  switch (op) {
    case 'add': {
      const block = own(raw, 'block');
      if (!onlyKeys(raw, ['op', 'block', 'props', 'index']) || typeof block !== 'string' || !NAME.test(block))
        return null;
      if (!isProps(props) || (index !== undefined && !isSafeInt(index, 0, 25))) return null;
      return index === undefined ? { op, block, props } : { op, block, props, index: index as number };
    }
    case 'update':
      return onlyKeys(raw, ['op', 'node_id', 'props']) && validNode && isProps(props)
        ? { op, node_id: node as string, props }
        : null;
    case 'move':
      return onlyKeys(raw, ['op', 'node_id', 'index']) && validNode && isSafeInt(index, 0, 25)
        ? { op, node_id: node as string, index }
        : null;
    case 'remove':
      return onlyKeys(raw, ['op', 'node_id']) && validNode ? { op, node_id: node as string } : null;
    default:
      return null;
  }
}

function parseTokens(raw: unknown): IvraThemeTokens | null {
  if (!isObject(raw) || !onlyKeys(raw, ['colors', 'typography'])) return null;
  const out: IvraThemeTokens = {};
  const colors = own(raw, 'colors');
  if (colors !== undefined) {
    if (!isObject(colors) || !onlyKeys(colors, ['primary', 'background', 'text', 'muted', 'accent']))
      return null;
    if (!Object.values(colors).every((c) => typeof c === 'string' && COLOR.test(c))) return null;
    out.colors = colors as IvraThemeTokens['colors'];
  }
  const type = own(raw, 'typography');
  if (type !== undefined) {
    if (!isObject(type) || !onlyKeys(type, ['headingFont', 'bodyFont'])) return null;
    if (!Object.values(type).every((f) => typeof f === 'string' && f.trim() !== '' && f.length <= 100))
      return null;
    out.typography = type as IvraThemeTokens['typography'];
  }
  return out;
}

const tokenCount = (t?: IvraThemeTokens) =>
  t ? Object.keys(t.colors ?? {}).length + Object.keys(t.typography ?? {}).length : 0;

export function parseIvraThemeAction(raw: unknown): IvraThemeAction | null {
  const keys = [
    'type',
    'theme_id',
    'page',
    'catalogue_version',
    'fingerprint',
    'summary',
    'operations',
    'tokens',
    'media',
  ];
  if (!isObject(raw) || !onlyKeys(raw, keys) || own(raw, 'type') !== 'theme_design') return null;
  if (JSON.stringify(raw).length > IVRA_THEME_LIMITS.bytes) return null;
  const theme = own(raw, 'theme_id');
  const page = own(raw, 'page');
  const fingerprint = own(raw, 'fingerprint');
  const summary = own(raw, 'summary');
  const ops = own(raw, 'operations');
  if (typeof theme !== 'string' || !HEX24_LOWER.test(theme) || typeof page !== 'string' || !PAGE.test(page))
    return null;
  if (own(raw, 'catalogue_version') !== 'tendora-theme-v1') return null;
  if (typeof fingerprint !== 'string' || !/^[0-9a-f]{64}$/.test(fingerprint)) return null;
  if (typeof summary !== 'string' || !summary.trim() || summary.length > IVRA_THEME_LIMITS.text) return null;
  if (!Array.isArray(ops) || ops.length > IVRA_THEME_LIMITS.operations) return null;
  const operations = ops.map(parseOperation);
  if (operations.some((o) => o === null)) return null;
  const out: IvraThemeAction = {
    type: 'theme_design',
    theme_id: theme,
    page,
    catalogue_version: 'tendora-theme-v1',
    fingerprint,
    summary,
    operations: operations as IvraThemeOperation[],
  };
  if (own(raw, 'tokens') !== undefined) {
    const tokens = parseTokens(own(raw, 'tokens'));
    if (!tokens) return null;
    out.tokens = tokens;
  }
  if (own(raw, 'media') !== undefined) {
    const media = parseStockMedia(own(raw, 'media'), ['photo', 'video']);
    if (!media || out.tokens || out.operations.length !== 1) return null;
    const only = out.operations[0];
    if (only?.op !== 'update') return null;
    const field = media.kind === 'photo' ? 'image' : 'url';
    const allowed = media.kind === 'photo' ? [field, 'imageAlt'] : [field];
    if (!onlyKeys(only.props, allowed) || only.props[field] !== media.preview_url) return null;
    if (only.props.imageAlt !== undefined && typeof only.props.imageAlt !== 'string') return null;
    out.media = media;
  }
  if (out.operations.length === 0 && tokenCount(out.tokens) === 0) return null;
  return out;
}

/** One action by its type; null for an unknown type or a broken action (the caller drops it). */
export function parseIvraAction(raw: unknown): IvraAction | null {
  if (!isObject(raw)) return null;
  switch (own(raw, 'type')) {
    case 'expense_draft':
      return parseIvraExpenseAction(raw);
    case 'order_draft':
      return parseIvraOrderAction(raw);
    case 'reconciliation_review':
      return parseIvraReconciliationAction(raw);
    case 'product_photos':
      return parseIvraProductPhotosAction(raw);
    case 'theme_design': {
      const theme = parseIvraThemeAction(raw);
      if (!theme) throw new IvraContractError(IVRA_THEME_INVALID_MESSAGE);
      return theme;
    }
    default:
      return null;
  }
}

function parseSources(raw: unknown): IvraSource[] {
  if (raw === undefined || raw === null) return [];
  if (!Array.isArray(raw)) throw new IvraContractError();
  const out: IvraSource[] = [];
  for (const item of raw) {
    if (out.length >= IVRA_LIMITS.sources) break;
    if (!isObject(item)) continue;
    const path = own(item, 'path');
    const label = own(item, 'label');
    if (!isIvraRoutePath(path) || typeof label !== 'string') continue;
    const text = label.trim();
    if (text && text.length <= IVRA_LIMITS.sourceLabelLength) out.push({ label: text, path });
  }
  return out;
}

export function parseIvraMessage(raw: unknown): IvraMessage {
  if (!isObject(raw)) throw new IvraContractError();
  const id = own(raw, 'id');
  const role = own(raw, 'role');
  const content = own(raw, 'content');
  const created = own(raw, 'created_at');
  if (typeof id !== 'string' || !ID.test(id) || (role !== 'user' && role !== 'assistant'))
    throw new IvraContractError();
  if (!isText(content, IVRA_LIMITS.contentLength) || !timeText(created)) throw new IvraContractError();
  const sources = parseSources(own(raw, 'sources'));
  const rawActions = own(raw, 'actions');
  if (rawActions !== undefined && rawActions !== null && !Array.isArray(rawActions))
    throw new IvraContractError();
  const actions: IvraAction[] = [];
  if (role === 'assistant' && Array.isArray(rawActions)) {
    for (const item of rawActions) {
      if (actions.length >= IVRA_LIMITS.actions) break;
      const action = parseIvraAction(item);
      if (action) actions.push(action);
    }
  }
  return { id, role, content, sources, actions, created_at: created };
}

/** The answer to a sent message: its `message`, which must be the assistant's. */
export function parseIvraReply(raw: unknown): IvraMessage {
  const message = parseIvraMessage(isObject(raw) ? own(raw, 'message') : undefined);
  if (message.role !== 'assistant') throw new IvraContractError();
  return message;
}

export function parseIvraConversationDetail(raw: unknown): IvraConversationDetail {
  if (!isObject(raw)) throw new IvraContractError();
  const messages = own(raw, 'messages');
  if (!Array.isArray(messages) || messages.length > IVRA_LIMITS.messages) throw new IvraContractError();
  return {
    conversation: parseIvraConversation(own(raw, 'conversation')),
    messages: messages.map(parseIvraMessage),
  };
}
