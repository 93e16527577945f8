import { useState } from 'react';
import { ivraAPI } from '../../services/ivra/api';
import { isStockPreviewUrl, type IvraProductPhotosAction } from '../../services/ivra/contract';
import { ivraFailure } from '../../services/ivra/failure';
import { useAuthStore } from '../../stores/auth';
import { useUnsavedChangesStore } from '../../stores/unsavedChanges';
import { Button } from '../ui/Button';

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

export function IvraProductPhotosCard({ action }: { action: IvraProductPhotosAction }) {
  const owner = useAuthStore((s) => s.isAuthenticated && !s.isStaff);
  const [busy, setBusy] = useState<string | null>(null);
  const [added, setAdded] = useState<string[]>([]);
  const [error, setError] = useState<string | null>(null);

  const add = async (token: string) => {
    if (busy || added.includes(token)) return;
    const unsaved = useUnsavedChangesStore.getState();
    if (unsaved.isSaving || unsaved.isDirty)
      return setError('Save or discard your page changes before adding a photo.');
    setBusy(token);
    setError(null);
    try {
      await ivraAPI.importProductPhoto(token, action.record_id);
      setAdded((list) => [...list, token]);
    } catch (err) {
      setError(ivraFailure(err, 'This photo could not be added. Nothing was changed.').message);
    } finally {
      setBusy(null);
    }
  };

  return (
    <section className="iv-card" aria-label="Stock photos">
      <h3>Stock photos for {action.summary || 'this product'}</h3>
      <div className="iv-muted">
        Stock photos show a similar item, not your actual product. Replace them with your own photos when you
        can.
      </div>
      {action.photos.map((photo) => (
        <div key={photo.token} className="iv-card">
          {isStockPreviewUrl(photo.preview_url) ? (
            <img className="iv-photo" src={photo.preview_url} alt={photo.tags ?? ''} />
          ) : null}
          <a className="iv-link" href={photo.source_url} target="_blank" rel="noopener noreferrer">
            By {photo.creator || 'Pixabay contributor'} on Pixabay
          </a>
          {added.includes(photo.token) ? (
            <div>Added to product</div>
          ) : owner ? (
            <Button
              size="sm"
              loading={busy === photo.token}
              disabled={busy !== null}
              onClick={() => void add(photo.token)}
            >
              Add to product
            </Button>
          ) : (
            <div className="iv-muted">Only the store owner can add photos.</div>
          )}
        </div>
      ))}
      {error ? (
        <div className="iv-error" role="alert">
          {error}
        </div>
      ) : null}
      <div className="iv-muted">
        {added.length > 0
          ? `${plural(added.length, 'photo')} added to the product's images.`
          : 'Nothing is added until you choose a photo.'}
      </div>
    </section>
  );
}
