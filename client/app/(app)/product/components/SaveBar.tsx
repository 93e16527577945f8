// "Unsaved changes" with Discard and Save, over the form while it differs from its snapshot. It stands
// in for the navigation shell's bar on this screen; the form has no other save button.
import { Button, space } from '../../../../components';

export function SaveBar({
  visible,
  saving,
  onSave,
  onDiscard,
}: {
  visible: boolean;
  saving: boolean;
  onSave: () => void;
  onDiscard: () => void;
}) {
  if (!visible && !saving) return null;
  return (
    <div className="pe-savebar" role="region" aria-label="Unsaved changes">
      <span className="pe-savebar-text">Unsaved changes</span>
      <span style={{ display: 'flex', gap: space[2] }}>
        <Button variant="secondary" size="sm" onClick={onDiscard} disabled={saving}>
          Discard
        </Button>
        <Button size="sm" onClick={onSave} loading={saving}>
          Save
        </Button>
      </span>
    </div>
  );
}
