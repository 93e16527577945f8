// Product images: checked and made smaller on the device, then stored one at a time.
import { storageAPI } from '../../../../services/api';
import { compressImage, validateImage } from '../../../../services/products';
import type { MediaRef } from '../../../../services/records';

export const MAX_IMAGES = 10;

/** The media object of an upload reply: its `media` member, else the reply itself. */
export function mediaOfReply(data: unknown): MediaRef | null {
  if (typeof data !== 'object' || data === null) return null;
  const body = data as Record<string, unknown>;
  const media = body.media;
  if (typeof media === 'object' && media !== null && typeof (media as MediaRef).url === 'string')
    return media as MediaRef;
  const url =
    typeof body.url === 'string' ? body.url : typeof body.blob_url === 'string' ? body.blob_url : '';
  if (!url) return null;
  return { url, ...(typeof body.uuid === 'string' ? { _id: body.uuid } : {}) };
}

export async function uploadProductImage(file: File): Promise<MediaRef> {
  const form = new FormData();
  form.append('file', file, 'product-image.jpg');
  const { data } = await storageAPI.upload(form);
  const media = mediaOfReply(data);
  if (!media) throw new Error('The upload reply carried no image address');
  return media;
}

/** Files ready to add, and the messages of those refused. */
export async function prepareImages(files: readonly File[]): Promise<{ ready: File[]; errors: string[] }> {
  const ready: File[] = [];
  const errors: string[] = [];
  for (const file of files) {
    const check = await validateImage(file, 'product');
    if (!check.valid) {
      errors.push(check.errors.join(' '));
      continue;
    }
    ready.push(await compressImage(file, 'product'));
  }
  return { ready, errors };
}
