import type { ReactNode } from 'react';
import { Button } from '../../../../components/ui/Button';
import { Dialog } from '../../../../components/ui/Dialog';

interface FormDialogProps {
  title: ReactNode;
  description?: ReactNode;
  /** While the request runs the dialog cannot be dismissed and its buttons wait. */
  busy: boolean;
  onClose: () => void;
  submitLabel: string;
  onSubmit: () => void;
  /** The action waits until the form can be sent (a required field is blank). */
  submitDisabled?: boolean;
  /** The secondary button; Cancel (closing the dialog) unless a step gives its own. */
  secondary?: { label: string; onClick: () => void };
  children: ReactNode;
}

// The settings forms' dialog: Cancel and the action in the footer, Enter in any field submits.
export function FormDialog({
  title,
  description,
  busy,
  onClose,
  submitLabel,
  onSubmit,
  submitDisabled,
  secondary,
  children,
}: FormDialogProps) {
  return (
    <Dialog
      open
      onOpenChange={(o) => !o && !busy && onClose()}
      title={title}
      description={description}
      footer={
        <>
          <Button variant="secondary" onClick={secondary?.onClick ?? onClose} disabled={busy}>
            {secondary?.label ?? 'Cancel'}
          </Button>
          <Button onClick={onSubmit} loading={busy} disabled={submitDisabled}>
            {submitLabel}
          </Button>
        </>
      }
    >
      <form
        className="st-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (!submitDisabled) onSubmit();
        }}
      >
        {children}
      </form>
    </Dialog>
  );
}
