// The assistant's calls. Every answer is parsed here, so what leaves this module is contract-checked.
import { api } from '../api/client';
import {
  isObject,
  parseIvraConversation,
  parseIvraConversationDetail,
  parseIvraConversationList,
  parseIvraReply,
  parseIvraThemeAction,
  type IvraConversation,
  type IvraConversationDetail,
  type IvraMessage,
  type IvraThemeAction,
} from './contract';
import { IVRA_IMPORT_TIMEOUT_MS, IVRA_LIMITS, IVRA_REPLY_TIMEOUT_MS, IvraContractError } from './limits';
import type { IvraPageContext } from './routes';

const BASE = '/sellers/me/ivra';
const conversationPath = (id: string) => `${BASE}/conversations/${encodeURIComponent(id)}`;

export interface IvraSendBody {
  request_id: string;
  message: string;
  page_context: IvraPageContext;
  editor_context?: unknown;
}

export interface IvraImportedPhoto {
  product_id: string;
  image: { url: string };
}

export interface IvraThemeCapability {
  enabled: boolean;
  catalogue_version: string;
  blocks: Record<string, unknown>;
  fonts: string[];
  media_enabled: boolean;
}

export const ivraAPI = {
  async list(signal?: AbortSignal): Promise<IvraConversation[]> {
    return parseIvraConversationList((await api.get(`${BASE}/conversations`, { signal })).data);
  },
  async create(title: string | undefined, signal?: AbortSignal): Promise<IvraConversation> {
    const text = title?.trim().slice(0, IVRA_LIMITS.titleLength);
    const { data } = await api.post(`${BASE}/conversations`, text ? { title: text } : {}, { signal });
    return parseIvraConversation(isObject(data) ? data.conversation : undefined);
  },
  async get(id: string, signal?: AbortSignal): Promise<IvraConversationDetail> {
    return parseIvraConversationDetail((await api.get(conversationPath(id), { signal })).data);
  },
  async remove(id: string, signal?: AbortSignal): Promise<void> {
    await api.delete(conversationPath(id), { signal });
  },
  async send(id: string, body: IvraSendBody, signal?: AbortSignal): Promise<IvraMessage> {
    const payload: IvraSendBody = {
      request_id: body.request_id,
      message: body.message,
      page_context: body.page_context,
    };
    if (body.editor_context !== undefined) payload.editor_context = body.editor_context;
    const { data } = await api.post(`${conversationPath(id)}/messages`, payload, {
      signal,
      timeout: IVRA_REPLY_TIMEOUT_MS,
    });
    return parseIvraReply(data);
  },
  async importProductPhoto(
    token: string,
    productId: string,
    signal?: AbortSignal,
  ): Promise<IvraImportedPhoto> {
    const { data } = await api.post(
      `${BASE}/product-photos/import`,
      { token, product_id: productId },
      { signal, timeout: IVRA_IMPORT_TIMEOUT_MS },
    );
    const image = isObject(data) && isObject(data.image) ? data.image : null;
    const url = image ? (typeof image.url === 'string' ? image.url : image.blob_url) : undefined;
    if (
      !isObject(data) ||
      data.product_id !== productId ||
      typeof url !== 'string' ||
      !url.startsWith('https:')
    )
      throw new IvraContractError('Ivra returned an invalid product photo.');
    return { product_id: productId, image: { url } };
  },
  /** The website proposal for imported stock media: the same theme, page and fingerprint, without media. */
  async importThemeMedia(
    token: string,
    editorContext: { theme_id: string; page: string; fingerprint: string } & Record<string, unknown>,
    signal?: AbortSignal,
  ): Promise<IvraThemeAction> {
    const { data } = await api.post(
      `${BASE}/theme-media/import`,
      { token, editor_context: editorContext },
      { signal, timeout: IVRA_IMPORT_TIMEOUT_MS },
    );
    const invalid = () => new IvraContractError('Ivra returned an invalid imported media proposal.');
    let action: IvraThemeAction | null = null;
    try {
      action = parseIvraThemeAction(isObject(data) && isObject(data.action) ? data.action : data);
    } catch {
      throw invalid();
    }
    if (
      !action ||
      action.media ||
      action.theme_id !== editorContext.theme_id ||
      action.page !== editorContext.page ||
      action.fingerprint !== editorContext.fingerprint
    )
      throw invalid();
    return action;
  },
  async themeCapability(signal?: AbortSignal): Promise<IvraThemeCapability> {
    const { data } = await api.get(`${BASE}/theme-capability`, { signal });
    if (!isObject(data) || typeof data.enabled !== 'boolean' || data.catalogue_version !== 'tendora-theme-v1')
      throw new IvraContractError('Ivra returned an invalid theme capability.');
    if (data.media_enabled !== undefined && typeof data.media_enabled !== 'boolean')
      throw new IvraContractError('Ivra returned an invalid media capability.');
    const media = data.media_enabled === true;
    if (!data.enabled)
      return {
        enabled: false,
        catalogue_version: 'tendora-theme-v1',
        blocks: {},
        fonts: [],
        media_enabled: media,
      };
    if (
      !isObject(data.blocks) ||
      !Array.isArray(data.fonts) ||
      !data.fonts.every((f) => typeof f === 'string')
    )
      throw new IvraContractError("Ivra's theme catalogue is unavailable.");
    return {
      enabled: true,
      catalogue_version: 'tendora-theme-v1',
      blocks: data.blocks,
      fonts: data.fonts as string[],
      media_enabled: media,
    };
  },
};
