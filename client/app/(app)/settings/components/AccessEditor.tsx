// Role chips and the permission list, shared by the invite and edit dialogs.
import { Checkbox } from '../../../../components/ui/controls';
import { ROLES, STAFF_PERMISSIONS, chooseRole, toggleKey, type Access } from '../lib/roles';

export function AccessEditor({
  access,
  onChange,
  disabled,
}: {
  access: Access;
  onChange: (next: Access) => void;
  disabled?: boolean;
}) {
  return (
    <div className="st-form">
      <div className="st-chips" role="group" aria-label="Role">
        {ROLES.map((r) => (
          <button
            key={r.key}
            type="button"
            className="st-chip"
            aria-pressed={access.role === r.key}
            disabled={disabled}
            onClick={() => onChange(chooseRole(access, r.key))}
          >
            {r.label}
          </button>
        ))}
      </div>
      <div className="st-perms" role="group" aria-label="Permissions">
        {STAFF_PERMISSIONS.map((p) => (
          <Checkbox
            key={p.key}
            label={p.label}
            description={p.description}
            checked={access.permissions.includes(p.key)}
            disabled={disabled}
            onChange={() => onChange(toggleKey(access, p.key))}
          />
        ))}
      </div>
    </div>
  );
}
