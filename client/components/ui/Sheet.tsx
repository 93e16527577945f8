import type { ReactNode } from 'react';
import { Dialog as RDialog } from 'radix-ui';
import { ensureStyles } from '../theme/styles';
import { IconButton } from './Button';
import { useReturnFocus } from './returnFocus';

ensureStyles();

export interface SheetProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Bottom sheets suit narrow windows; side sheets hold detail beside a list. */
  side?: 'bottom' | 'right' | 'left';
  title: ReactNode;
  description?: ReactNode;
  children?: ReactNode;
  footer?: ReactNode;
}

export function Sheet({
  open,
  onOpenChange,
  side = 'bottom',
  title,
  description,
  children,
  footer,
}: SheetProps) {
  const focus = useReturnFocus();
  return (
    <RDialog.Root open={open} onOpenChange={onOpenChange}>
      <RDialog.Portal>
        <RDialog.Overlay className="td-overlay" />
        <RDialog.Content
          className="td-sheet td-root"
          data-side={side}
          onOpenAutoFocus={focus.onOpenAutoFocus}
          onCloseAutoFocus={focus.onCloseAutoFocus}
          {...(description ? {} : { 'aria-describedby': undefined })}
        >
          {side === 'bottom' ? <div className="td-sheet-handle" aria-hidden="true" /> : null}
          <div className="td-sheet-header">
            <RDialog.Title className="td-dialog-title">{title}</RDialog.Title>
            <RDialog.Close asChild>
              <IconButton label="Close">×</IconButton>
            </RDialog.Close>
          </div>
          {description ? (
            <RDialog.Description className="td-dialog-desc td-sheet-body">{description}</RDialog.Description>
          ) : null}
          <div className="td-sheet-body">{children}</div>
          {footer ? <div className="td-sheet-footer">{footer}</div> : null}
        </RDialog.Content>
      </RDialog.Portal>
    </RDialog.Root>
  );
}
