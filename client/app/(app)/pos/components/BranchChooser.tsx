// Which branch this device rings sales up at; offered only to shops with two or more.
import { Sheet } from '../../../../components';
import { useTillLocation } from '../../../../stores/till';

export function BranchChooser({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { location, locations, select } = useTillLocation();
  return (
    <Sheet
      open={open}
      onOpenChange={(o) => !o && onClose()}
      side="right"
      title="Till branch"
      description="Sales rung up on this device are recorded at the selected branch and stock is deducted there."
    >
      <ul className="pos-list" aria-label="Branches">
        {locations.map((l) => (
          <li key={l.id}>
            <button
              type="button"
              className="pos-item"
              aria-pressed={location?.id === l.id}
              onClick={() => {
                void select(l);
                onClose();
              }}
            >
              {l.name}
            </button>
          </li>
        ))}
      </ul>
    </Sheet>
  );
}
