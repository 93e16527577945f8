import { useState, type ReactNode } from 'react';
import { AlertDialog as RAlert, Dialog as RDialog } from 'radix-ui';
import { ensureStyles } from '../theme/styles';
import { Button, IconButton } from './Button';
import { useReturnFocus } from './returnFocus';

ensureStyles();

export interface DialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  description?: ReactNode;
  children?: ReactNode;
  footer?: ReactNode;
  /** Where the focus goes on closing when the element that opened the dialog is gone. */
  returnFocusTo?: () => HTMLElement | null;
}

export function Dialog({
  open,
  onOpenChange,
  title,
  description,
  children,
  footer,
  returnFocusTo,
}: DialogProps) {
  const focus = useReturnFocus(returnFocusTo);
  return (
    <RDialog.Root open={open} onOpenChange={onOpenChange}>
      <RDialog.Portal>
        <RDialog.Overlay className="td-overlay" />
        <RDialog.Content
          className="td-dialog td-root"
          onOpenAutoFocus={focus.onOpenAutoFocus}
          onCloseAutoFocus={focus.onCloseAutoFocus}
          {...(description ? {} : { 'aria-describedby': undefined })}
        >
          <RDialog.Title className="td-dialog-title">{title}</RDialog.Title>
          {description ? (
            <RDialog.Description className="td-dialog-desc">{description}</RDialog.Description>
          ) : null}
          {children}
          {footer ? <div className="td-dialog-footer">{footer}</div> : null}
          <RDialog.Close asChild>
            <IconButton label="Close" className="td-dialog-close">
              ×
            </IconButton>
          </RDialog.Close>
        </RDialog.Content>
      </RDialog.Portal>
    </RDialog.Root>
  );
}

export interface ConfirmDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  message: ReactNode;
  confirmLabel?: string;
  cancelLabel?: string;
  destructive?: boolean;
  /** May return a promise; the dialog stays open and busy until it settles, and closes on success. */
  onConfirm: () => void | Promise<void>;
}

export function ConfirmDialog({
  open,
  onOpenChange,
  title,
  message,
  confirmLabel = 'Confirm',
  cancelLabel = 'Cancel',
  destructive = false,
  onConfirm,
}: ConfirmDialogProps) {
  const [busy, setBusy] = useState(false);
  const focus = useReturnFocus();

  async function confirm() {
    setBusy(true);
    try {
      await onConfirm();
      onOpenChange(false);
    } catch {
      // The caller reports its own failure; the dialog stays open for another try.
    } finally {
      setBusy(false);
    }
  }

  return (
    <RAlert.Root open={open} onOpenChange={(next) => !busy && onOpenChange(next)}>
      <RAlert.Portal>
        <RAlert.Overlay className="td-overlay" />
        <RAlert.Content
          className="td-dialog td-root"
          onOpenAutoFocus={focus.onOpenAutoFocus}
          onCloseAutoFocus={focus.onCloseAutoFocus}
        >
          <RAlert.Title className="td-dialog-title">{title}</RAlert.Title>
          <RAlert.Description className="td-dialog-desc">{message}</RAlert.Description>
          <div className="td-dialog-footer">
            <RAlert.Cancel asChild>
              <Button variant="secondary" disabled={busy}>
                {cancelLabel}
              </Button>
            </RAlert.Cancel>
            <Button
              variant={destructive ? 'destructive' : 'primary'}
              loading={busy}
              onClick={() => void confirm()}
            >
              {confirmLabel}
            </Button>
          </div>
        </RAlert.Content>
      </RAlert.Portal>
    </RAlert.Root>
  );
}
