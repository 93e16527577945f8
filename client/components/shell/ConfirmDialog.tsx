// A confirmation the shell and editing screens ask before a step that cannot be undone.
import type { ReactNode } from 'react';
import { AlertDialog as RAlert } from 'radix-ui';
import { Button } from '../ui/Button';
import { ensureStyles } from '../theme/styles';

ensureStyles();

export interface ShellConfirmDialogProps {
  visible: boolean;
  title: ReactNode;
  message: ReactNode;
  icon?: ReactNode;
  confirmLabel?: string;
  cancelLabel?: string;
  /** Danger confirms in red (the default); primary in the brand colour. */
  confirmStyle?: 'danger' | 'primary';
  busy?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDialog({
  visible,
  title,
  message,
  icon,
  confirmLabel = 'Confirm',
  cancelLabel = 'Cancel',
  confirmStyle = 'danger',
  busy = false,
  onConfirm,
  onCancel,
}: ShellConfirmDialogProps) {
  return (
    <RAlert.Root open={visible} onOpenChange={(open) => !open && !busy && onCancel()}>
      <RAlert.Portal>
        <RAlert.Overlay className="td-overlay" />
        <RAlert.Content className="td-dialog td-root">
          {icon ? <span aria-hidden="true">{icon}</span> : null}
          <RAlert.Title className="td-dialog-title">{title}</RAlert.Title>
          <RAlert.Description className="td-dialog-desc">{message}</RAlert.Description>
          <div className="td-dialog-footer">
            <Button variant="secondary" disabled={busy} onClick={onCancel}>
              {cancelLabel}
            </Button>
            <Button
              variant={confirmStyle === 'danger' ? 'destructive' : 'primary'}
              loading={busy}
              onClick={onConfirm}
            >
              {confirmLabel}
            </Button>
          </div>
        </RAlert.Content>
      </RAlert.Portal>
    </RAlert.Root>
  );
}
