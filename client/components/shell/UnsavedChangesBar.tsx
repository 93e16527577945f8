// The save bar that takes the search field's place while an editing screen holds unsaved changes.
import { useUnsavedChangesStore } from '../../stores/unsavedChanges';
import { Button } from '../ui/Button';
import { Icon } from './icons';
import { ensureShellStyles } from './styles';

ensureShellStyles();

function run(action: (() => void | Promise<void>) | null) {
  // A failed save leaves the form dirty; the screen reports its own failure.
  void Promise.resolve()
    .then(() => action?.())
    .catch(() => undefined);
}

export function UnsavedChangesActions({ size = 'sm' }: { size?: 'sm' | 'md' }) {
  const { isSaving, onSave, onDiscard } = useUnsavedChangesStore();
  return (
    <>
      <Button variant="secondary" size={size} disabled={isSaving} onClick={() => run(onDiscard)}>
        Discard
      </Button>
      <Button variant="primary" size={size} loading={isSaving} onClick={() => run(onSave)}>
        Save
      </Button>
    </>
  );
}

export function UnsavedChangesBar() {
  const isDirty = useUnsavedChangesStore((s) => s.isDirty);
  return (
    <div
      className="sh-savebar"
      data-shown={isDirty}
      aria-hidden={!isDirty}
      role="region"
      aria-label="Unsaved changes"
    >
      {isDirty ? (
        <>
          <span className="sh-savebar-text">
            <Icon name="warning" size={18} />
            Unsaved changes
          </span>
          <UnsavedChangesActions />
        </>
      ) : null}
    </div>
  );
}
