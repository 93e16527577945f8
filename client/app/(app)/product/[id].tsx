// The product editor: the stored product as a form, saved through the unsaved-changes bar, offline
// when the service cannot be reached for the fields an offline edit may carry.
import { useCallback, useEffect, useState } from 'react';
import { DropdownMenu } from 'radix-ui';
import { Link, useNavigate, useParams } from 'react-router-dom';
import {
  Button,
  ConfirmDialog,
  ErrorState,
  IconButton,
  Notice,
  Pill,
  SkeletonText,
  toast,
} from '../../../components';
import { errorMessage, failureText, productAPI, replyErrorText } from '../../../services/api';
import { notify } from '../../../services/host/notify';
import { formFromProduct, statusBadge } from '../../../services/products';
import type { Product } from '../../../services/records';
import { deleteProductOffline, isNetworkError, readTable } from '../../../services/sync';
import { useResponsive } from '../../../stores/responsive';
import { useUnsavedChangesStore, useUnsavedChanges } from '../../../stores/unsavedChanges';
import { ProductFormView } from './components/ProductFormView';
import { ensureEditorStyles } from './components/styles';
import { handOver, takeHandedOver } from './lib/handover';
import { usePickImages } from './lib/usePickImages';
import { newKey, useProductEditor } from './lib/useProductEditor';

ensureEditorStyles();

function productOf(data: unknown): Product | null {
  if (typeof data !== 'object' || data === null) return null;
  const body = data as { product?: unknown };
  const product = (
    typeof body.product === 'object' && body.product !== null ? body.product : data
  ) as Product;
  return typeof product._id === 'string' ? product : null;
}

function idsOf(data: unknown): string[] {
  const body = data as { products?: unknown } | null;
  const list = Array.isArray(data) ? data : Array.isArray(body?.products) ? body.products : [];
  return (list as { _id?: unknown }[]).flatMap((p) => (typeof p._id === 'string' ? [p._id] : []));
}

export default function ProductEditorScreen() {
  const { id = '' } = useParams();
  const navigate = useNavigate();
  const { isDesktop } = useResponsive();
  const editor = useProductEditor('edit', id);
  const { reset } = editor;
  const [loadError, setLoadError] = useState<string | null>(null);
  const [loadedId, setLoadedId] = useState<string | null>(null);
  const loaded = loadedId === id;
  const [ids, setIds] = useState<string[]>([]);
  const [neighbourLoading, setNeighbourLoading] = useState(false);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const images = usePickImages(editor.setForm);
  useUnsavedChanges({ isDirty: editor.dirty, onSave: editor.save, onDiscard: editor.discard });

  const show = useCallback(
    (product: Product) => {
      reset(formFromProduct(product, newKey));
      setLoadedId(product._id);
      setLoadError(null);
    },
    [reset],
  );

  useEffect(() => {
    let live = true;
    const handed = takeHandedOver(id);
    const source = handed ? Promise.resolve({ data: handed as unknown }) : productAPI.get(id);
    source.then(
      ({ data }) => {
        if (!live) return;
        const product = productOf(data);
        if (product) show(product);
        else setLoadError('Product not found');
      },
      (err: unknown) => {
        if (!live) return;
        const local = isNetworkError(err) ? readTable('products').find((p) => p._id === id) : undefined;
        if (local) {
          show(local);
          return;
        }
        const data = (err as { response?: { data?: unknown } }).response?.data;
        setLoadError(
          data === null || data === undefined || data === ''
            ? 'Product not found'
            : (replyErrorText(data) ?? 'Failed to load product'),
        );
      },
    );
    return () => {
      live = false;
    };
  }, [id, show]);

  useEffect(() => {
    productAPI.listMine({ limit: 200, sort: '-created_at' }).then(
      ({ data }) => setIds(idsOf(data)),
      () => undefined,
    );
  }, []);

  const index = ids.indexOf(id);
  async function goTo(step: -1 | 1) {
    const target = ids[index + step];
    if (!target) return;
    setNeighbourLoading(true);
    try {
      const product = productOf((await productAPI.get(target)).data);
      if (!product) throw new Error('no product');
      handOver(product);
      navigate(`/product/${target}`, { replace: true });
    } catch {
      toast(step < 0 ? 'Failed to load previous product' : 'Failed to load next product', {
        tone: 'critical',
      });
    } finally {
      setNeighbourLoading(false);
    }
  }

  async function remove() {
    try {
      await productAPI.delete(id);
    } catch (err) {
      if (!isNetworkError(err)) {
        editor.setError(errorMessage(err, 'Failed to delete product'));
        throw err;
      }
      try {
        await deleteProductOffline(id);
      } catch (queueErr) {
        editor.setError(failureText(queueErr, 'Failed to delete product'));
        throw queueErr;
      }
      const text = "The product will be removed from the server when you're back online.";
      void notify('Deleted offline', text);
      toast('Deleted offline', { description: text, tone: 'info' });
    }
    // The product is gone: its unsaved edits no longer hold the user on the form.
    useUnsavedChangesStore.getState().clear();
    navigate('/products');
  }

  const { form } = editor;
  const title = form.title.trim();
  const badge = statusBadge(form.status);

  if (loadError)
    return (
      <div className="pe-screen td-root">
        <ErrorState message={loadError} onRetry={() => navigate('/products')} retryLabel="Back to products" />
      </div>
    );

  return (
    <div className="pe-screen td-root">
      <nav className="pe-crumbs" aria-label="Breadcrumb">
        <Link to="/">Home</Link>
        <span aria-hidden="true">›</span>
        <Link to="/products">Products</Link>
        <span aria-hidden="true">›</span>
        <span aria-current="page">{title || 'Edit'}</span>
      </nav>
      <div className="pe-title-row">
        <h1>{title || 'Edit product'}</h1>
        {loaded ? <Pill tone={badge.tone}>{badge.label}</Pill> : null}
        <div className="pe-head-actions">
          {isDesktop ? (
            <Button
              variant="secondary"
              size="sm"
              onClick={() => navigate(`/product/add?duplicateFrom=${id}`)}
            >
              Duplicate
            </Button>
          ) : null}
          <DropdownMenu.Root>
            <DropdownMenu.Trigger asChild>
              <Button variant="secondary" size="sm">
                More actions
              </Button>
            </DropdownMenu.Trigger>
            <DropdownMenu.Portal>
              <DropdownMenu.Content className="pe-menu td-root" align="end" sideOffset={4}>
                <DropdownMenu.Item className="pe-menu-item">Preview</DropdownMenu.Item>
                <DropdownMenu.Item
                  className="pe-menu-item"
                  onSelect={() => editor.update({ status: form.status === 'active' ? 'draft' : 'active' })}
                >
                  {form.status === 'active' ? 'Set as draft' : 'Set as active'}
                </DropdownMenu.Item>
                <DropdownMenu.Item
                  className="pe-menu-item"
                  data-danger="true"
                  onSelect={() => setConfirmDelete(true)}
                >
                  Delete product
                </DropdownMenu.Item>
              </DropdownMenu.Content>
            </DropdownMenu.Portal>
          </DropdownMenu.Root>
          <IconButton
            label="Previous product"
            disabled={index <= 0 || neighbourLoading}
            onClick={() => void goTo(-1)}
          >
            ‹
          </IconButton>
          <IconButton
            label="Next product"
            disabled={index < 0 || index >= ids.length - 1 || neighbourLoading}
            onClick={() => void goTo(1)}
          >
            ›
          </IconButton>
        </div>
      </div>

      {editor.error ? (
        <Notice
          tone="critical"
          action={
            <Button variant="plain" size="sm" onClick={() => editor.setError(null)}>
              Dismiss
            </Button>
          }
        >
          {editor.error}
        </Notice>
      ) : null}
      {editor.notice ? (
        <Notice
          tone={editor.notice.tone}
          title={editor.notice.title}
          action={
            <Button variant="plain" size="sm" onClick={() => editor.setNotice(null)}>
              Dismiss
            </Button>
          }
        >
          {editor.notice.text}
        </Notice>
      ) : null}

      {loaded ? (
        <>
          <ProductFormView
            editor={editor}
            mode="edit"
            productId={id}
            onPickImages={images.pick}
            pickErrors={images.errors}
          />
          <div>
            <Button
              variant="plain"
              onClick={() => setConfirmDelete(true)}
              style={{ color: 'var(--td-color-error)' }}
            >
              Delete product
            </Button>
          </div>
        </>
      ) : (
        <SkeletonText lines={6} />
      )}

      <ConfirmDialog
        open={confirmDelete}
        onOpenChange={setConfirmDelete}
        title="Delete product?"
        message={`Are you sure you want to delete "${title}"? This cannot be undone.`}
        confirmLabel="Delete"
        cancelLabel="Cancel"
        destructive
        onConfirm={remove}
      />
    </div>
  );
}
