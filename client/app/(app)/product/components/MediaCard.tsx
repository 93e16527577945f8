// Up to ten images; the first is the cover. Tiles are dragged into order; "Make cover" does what a
// long press does on a touch screen.
import { useRef } from 'react';
import { Badge, Card, space } from '../../../../components';
import { useDragReorder } from '../../../../components/lists';
import { ALLOWED_TYPES, moveItem, type ImageItem } from '../../../../services/products';
import { MAX_IMAGES } from '../lib/uploads';

export interface MediaCardProps {
  images: ImageItem[];
  onChange: (images: ImageItem[]) => void;
  onPick: (files: File[]) => void;
  busy: boolean;
}

const LONG_PRESS_MS = 500;

export function MediaCard({ images, onChange, onPick, busy }: MediaCardProps) {
  const input = useRef<HTMLInputElement | null>(null);
  const press = useRef<ReturnType<typeof setTimeout> | null>(null);
  const canDrag = images.length >= 2 && !busy;
  const remaining = MAX_IMAGES - images.length;
  const drag = useDragReorder((from, to) => onChange(moveItem(images, from, to)), canDrag);

  const makeCover = (index: number) => onChange(moveItem(images, index, 0));
  const endPress = () => {
    if (press.current) clearTimeout(press.current);
    press.current = null;
  };

  return (
    <Card
      title="Media"
      subtitle={images.length > 1 ? 'Drag images to reorder. The first image is the cover.' : undefined}
    >
      <div className="pe-media" role="list" aria-label="Product images">
        {images.map((image, index) => (
          <div
            key={image.key}
            role="listitem"
            className="pe-tile"
            {...drag(index)}
            onPointerDown={() => {
              if (index === 0 || busy) return;
              press.current = setTimeout(() => makeCover(index), LONG_PRESS_MS);
            }}
            onPointerUp={endPress}
            onPointerLeave={endPress}
          >
            <img src={image.previewUrl} alt={`Product image ${index + 1}`} draggable={false} />
            {index === 0 ? (
              <span className="pe-tile-badge">
                <Badge tone="primary">Cover</Badge>
              </span>
            ) : null}
            {!image.media ? (
              <span className="pe-tile-badge" style={{ left: 'auto', right: space[1] }}>
                <Badge tone="warning">Not uploaded</Badge>
              </span>
            ) : null}
            <span className="pe-tile-actions">
              {index > 0 ? (
                <button
                  type="button"
                  className="pe-tile-btn"
                  disabled={busy}
                  onClick={() => makeCover(index)}
                >
                  Make cover
                </button>
              ) : (
                <span />
              )}
              <button
                type="button"
                className="pe-tile-btn"
                disabled={busy}
                aria-label={`Remove image ${index + 1}`}
                onClick={() => onChange(images.filter((i) => i.key !== image.key))}
              >
                ×
              </button>
            </span>
          </div>
        ))}
        {remaining > 0 ? (
          <div role="listitem" style={{ display: 'contents' }}>
            <button
              type="button"
              className="pe-add-tile"
              disabled={busy}
              onClick={() => input.current?.click()}
            >
              <span aria-hidden="true">+</span>
              Add images
            </button>
          </div>
        ) : null}
      </div>
      <input
        ref={input}
        type="file"
        accept={ALLOWED_TYPES.join(',')}
        multiple
        hidden
        aria-label="Choose product images"
        onChange={(e) => {
          const files = Array.from(e.target.files ?? []).slice(0, remaining);
          e.target.value = '';
          if (files.length > 0) onPick(files);
        }}
      />
    </Card>
  );
}
