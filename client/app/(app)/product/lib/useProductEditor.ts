// State and actions of the product form, for the editor and the add screen. The rules live in
// services/products; this hook runs the requests in their order and keeps the snapshot.
import { useCallback, useEffect, useRef, useState } from 'react';
import { toast } from '../../../../components';
import {
  categoryAPI,
  collectionAPI,
  errorMessage,
  failureText,
  productAPI,
  sellerAPI,
} from '../../../../services/api';
import { notify } from '../../../../services/host/notify';
import {
  buildAddPayload,
  buildCategoryTree,
  buildEditPayload,
  categoriesFromReply,
  emptyForm,
  isAddDirty,
  isDirty,
  discardChanges,
  snapshotAfterQueue,
  splitOfflineChanges,
  validateForm,
  type CategoryNode,
  type ImageItem,
  offlineNotice,
  OFFLINE_SAVED,
  unsentImagesNotice,
  type EditorNotice,
  type ProductForm,
} from '../../../../services/products';
import type { MediaRef } from '../../../../services/records';
import { isNetworkError, saveProductEditOffline } from '../../../../services/sync';
import { uploadProductImage } from './uploads';

export interface Collection {
  _id: string;
  title: string;
  product_ids?: string[];
}

export interface Location {
  _id: string;
  name: string;
  active?: boolean;
  default?: boolean;
  address?: string;
  city?: string;
  country?: string;
}

function listOf<T>(data: unknown, key: string): T[] {
  if (Array.isArray(data)) return data as T[];
  if (typeof data === 'object' && data !== null) {
    const body = data as Record<string, unknown>;
    for (const k of [key, 'items', 'data']) if (Array.isArray(body[k])) return body[k] as T[];
  }
  return [];
}

let keyCounter = 0;
export function newKey(): string {
  keyCounter += 1;
  return `tmp-${Date.now().toString(36)}-${keyCounter}`;
}

export function useProductEditor(mode: 'edit' | 'add', productId?: string) {
  const [form, setForm] = useState<ProductForm>(emptyForm);
  const [snapshot, setSnapshot] = useState<ProductForm>(emptyForm);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<EditorNotice | null>(null);
  const [created, setCreated] = useState<string | null>(null);
  const [tree, setTree] = useState<CategoryNode[]>([]);
  const [collections, setCollections] = useState<Collection[]>([]);
  const [locations, setLocations] = useState<Location[]>([]);
  const savingRef = useRef(false);

  useEffect(() => {
    categoryAPI.list().then(
      ({ data }) => setTree(buildCategoryTree(categoriesFromReply(data))),
      () => undefined,
    );
    collectionAPI.list({ limit: 50 }).then(
      ({ data }) => setCollections(listOf<Collection>(data, 'collections')),
      () => undefined,
    );
    sellerAPI.getLocations().then(
      ({ data }) => setLocations(listOf<Location>(data, 'locations')),
      () => undefined,
    );
  }, []);

  const reset = useCallback((next: ProductForm) => {
    setForm(next);
    setSnapshot(next);
    setError(null);
    setNotice(null);
  }, []);

  const update = useCallback((patch: Partial<ProductForm>) => setForm((f) => ({ ...f, ...patch })), []);

  const dirty = mode === 'edit' ? isDirty(form, snapshot) : created === null && isAddDirty(form);

  const discard = useCallback(() => {
    setForm((f) => discardChanges(f, snapshot));
    setError(null);
  }, [snapshot]);

  /** Uploads the images not stored yet; network failures are left out when `tolerateOffline`. */
  async function uploadImages(
    working: ProductForm,
    tolerateOffline: boolean,
  ): Promise<{ form: ProductForm; unsent: number } | { failed: unknown }> {
    const stored = new Map<string, MediaRef>();
    let unsent = 0;
    for (const image of working.images) {
      if (image.media || !image.file) continue;
      try {
        stored.set(image.key, await uploadProductImage(image.file));
      } catch (err) {
        if (tolerateOffline && isNetworkError(err)) {
          unsent += 1;
          continue;
        }
        return { failed: err };
      }
    }
    const withMedia = (images: ImageItem[]) =>
      images.map((i) => {
        const media = stored.get(i.key);
        return media ? { key: i.key, media, previewUrl: i.previewUrl } : i;
      });
    // The user may have typed while the files went up: only the stored images change in the form.
    if (stored.size > 0) setForm((f) => ({ ...f, images: withMedia(f.images) }));
    return { form: { ...working, images: withMedia(working.images) }, unsent };
  }

  async function saveEdit(id: string) {
    const uploaded = await uploadImages(form, true);
    if ('failed' in uploaded) {
      setError(errorMessage(uploaded.failed, 'Failed to save product.'));
      return;
    }
    const working = uploaded.form;
    const images = working.images.flatMap((i) => (i.media ? [i.media] : []));
    const payload = buildEditPayload(working, { tree, images }, snapshot);
    try {
      await productAPI.update(id, payload);
      setSnapshot({ ...working, images: working.images.filter((i) => i.media) });
      setNotice(uploaded.unsent > 0 ? unsentImagesNotice(uploaded.unsent) : null);
    } catch (err) {
      if (!isNetworkError(err)) {
        setError(errorMessage(err, 'Failed to save product.'));
        return;
      }
      const split = splitOfflineChanges(working, snapshot, payload);
      const told = offlineNotice(split);
      if (split.queued.length > 0) {
        try {
          await saveProductEditOffline(id, split.changes);
        } catch (queueErr) {
          // Not kept on this device either: the edits stay on the form, unsaved.
          setError(failureText(queueErr, 'Failed to save product.'));
          return;
        }
        void notify(OFFLINE_SAVED.title, told.text);
        toast(OFFLINE_SAVED.title, { description: told.text, tone: told.tone });
      }
      setSnapshot(snapshotAfterQueue(snapshot, working, split.queued));
      setNotice(told);
    }
  }

  async function saveAdd() {
    const uploaded = await uploadImages(form, false);
    const fallback = 'Failed to save product. Please try again.';
    if ('failed' in uploaded) {
      setError(errorMessage(uploaded.failed, fallback));
      return;
    }
    const working = uploaded.form;
    const images = working.images.flatMap((i) => (i.media ? [i.media] : []));
    try {
      const { data } = await productAPI.create(buildAddPayload(working, { tree, images }));
      const body = (data ?? {}) as { _id?: string; product?: { _id?: string } };
      const newId = body.product?._id ?? body._id ?? '';
      for (const collectionId of working.collectionIds) {
        try {
          const reply = (await collectionAPI.get(collectionId)).data as Collection & {
            collection?: Collection;
          };
          const current = reply.collection ?? reply;
          await collectionAPI.update(collectionId, { product_ids: [...(current.product_ids ?? []), newId] });
        } catch {
          // The product is saved; a collection that could not take it is left as it was.
        }
      }
      setSnapshot(working);
      setCreated(newId);
    } catch (err) {
      setError(errorMessage(err, fallback));
    }
  }

  async function save() {
    if (savingRef.current) return;
    const invalid = validateForm(form);
    if (invalid) {
      setError(invalid);
      return;
    }
    savingRef.current = true;
    setSaving(true);
    setError(null);
    setNotice(null);
    try {
      if (mode === 'edit' && productId) await saveEdit(productId);
      else await saveAdd();
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
  }

  function startOver() {
    reset(emptyForm());
    setCreated(null);
  }

  return {
    form,
    snapshot,
    update,
    setForm,
    reset,
    dirty,
    discard,
    save,
    saving,
    error,
    setError,
    notice,
    setNotice,
    created,
    startOver,
    tree,
    collections,
    setCollections,
    locations,
    setLocations,
  };
}

export type ProductEditor = ReturnType<typeof useProductEditor>;
