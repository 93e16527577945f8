// Uploads and the shop's media library.
import { api } from './client';
import type { Query } from './http';

const UPLOAD_TIMEOUT_MS = 60_000;

export interface MediaRecord {
  _id: string;
  seller_id: string;
  blob_url: string;
  container: string;
  filename: string;
  content_type: string;
  size: number;
  alt: string;
  uploaded_at: string;
  [key: string]: unknown;
}

function upload(form: FormData, container: string) {
  return api.post<Record<string, unknown>>('/storage/upload', form, {
    params: { container },
    timeout: UPLOAD_TIMEOUT_MS,
  });
}

export const storageAPI = {
  // The caller's container is sent as given, so product images and marketplace uploads land where asked.
  upload: (form: FormData, container = 'seller-assets') => upload(form, container),
  uploadKYCDocument: (form: FormData) => upload(form, 'kyc-documents'),
};

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** The media record for an upload whose reply carried no `asset`. */
export function mediaFromUpload(
  reply: Record<string, unknown>,
  file: File,
  alt: string,
  now: Date,
): MediaRecord {
  return {
    _id: text(reply.uuid),
    seller_id: '',
    blob_url: text(reply.blob_url) || text(reply.url),
    container: 'theme-assets',
    filename: file.name,
    content_type: file.type,
    size: file.size,
    alt,
    uploaded_at: now.toISOString(),
  };
}

export const mediaAPI = {
  list: (query?: Query) => api.get('/sellers/me/media', { params: query }),
  update: (id: string, body: Record<string, unknown>) => api.patch(`/sellers/me/media/${id}`, body),
  delete: (id: string) => api.delete(`/sellers/me/media/${id}`),
  upload: async (file: File, alt?: string): Promise<unknown> => {
    const form = new FormData();
    form.append('file', file);
    const { data } = await upload(form, 'theme-assets');
    const reply = typeof data === 'object' && data !== null ? data : {};
    if (reply.asset) return reply.asset;
    const record = mediaFromUpload(reply, file, alt ?? '', new Date());
    if (!alt || !record._id) return record;
    try {
      return (await mediaAPI.update(record._id, { alt })).data;
    } catch {
      return record;
    }
  },
};
