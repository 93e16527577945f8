// Picked files become image tiles after their checks; refused files leave their messages.
import { useState } from 'react';
import type { ImageItem, ProductForm } from '../../../../services/products';
import { newKey } from './useProductEditor';
import { MAX_IMAGES, prepareImages } from './uploads';

export function usePickImages(setForm: (update: (form: ProductForm) => ProductForm) => void) {
  const [errors, setErrors] = useState<string[]>([]);
  async function pick(files: File[]) {
    const { ready, errors: refused } = await prepareImages(files);
    setErrors(refused);
    const items: ImageItem[] = ready.map((file) => ({
      key: newKey(),
      file,
      previewUrl: URL.createObjectURL(file),
    }));
    setForm((f) => ({ ...f, images: [...f.images, ...items].slice(0, MAX_IMAGES) }));
  }
  return { pick: (files: File[]) => void pick(files), errors };
}
