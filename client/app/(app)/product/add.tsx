// The add-product screen: the editor's form with the add screen's defaults, saved through the
// unsaved-changes bar. Uploads must succeed here; a new product is never queued offline.
import { Link, useNavigate } from 'react-router-dom';
import { Button, Dialog, Notice } from '../../../components';
import { useUnsavedChangesStore, useUnsavedChanges } from '../../../stores/unsavedChanges';
import { ProductFormView } from './components/ProductFormView';
import { ensureEditorStyles } from './components/styles';
import { usePickImages } from './lib/usePickImages';
import { useProductEditor } from './lib/useProductEditor';

ensureEditorStyles();

export default function AddProductScreen() {
  const navigate = useNavigate();
  const editor = useProductEditor('add');
  const images = usePickImages(editor.setForm);
  useUnsavedChanges({
    isDirty: editor.dirty,
    onSave: editor.save,
    // Discarding a new product leaves the screen, which the guard would otherwise refuse.
    onDiscard: () => {
      useUnsavedChangesStore.getState().clear();
      navigate('/products');
    },
  });

  return (
    <div className="pe-screen td-root">
      <nav className="pe-crumbs" aria-label="Breadcrumb">
        <Link to="/">Home</Link>
        <span aria-hidden="true">›</span>
        <Link to="/products">Products</Link>
        <span aria-hidden="true">›</span>
        <span aria-current="page">Add product</span>
      </nav>
      <div className="pe-title-row">
        <h1>Add product</h1>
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
      <ProductFormView editor={editor} mode="add" onPickImages={images.pick} pickErrors={images.errors} />
      <Dialog
        open={editor.created !== null}
        onOpenChange={(open) => {
          if (!open) navigate('/products');
        }}
        title="Product created"
        description="Your product has been saved successfully. What would you like to do next?"
        footer={
          <>
            <Button variant="secondary" onClick={() => navigate('/products')}>
              View Products
            </Button>
            <Button onClick={editor.startOver}>Add Another Product</Button>
          </>
        }
      />
    </div>
  );
}
