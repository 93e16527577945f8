// The full-screen cart of narrow windows: a real modal, so the grid behind it is out of reach of
// the keyboard and of screen readers while it is open.
import { Dialog as RDialog } from 'radix-ui';
import type { ReactNode } from 'react';
import { useReturnFocus } from '../../../../components/ui/returnFocus';

export function CartSheet({
  open,
  title,
  onClose,
  children,
}: {
  open: boolean;
  title: string;
  onClose: () => void;
  children: ReactNode;
}) {
  const focus = useReturnFocus();
  return (
    <RDialog.Root open={open} onOpenChange={(next) => !next && onClose()}>
      <RDialog.Content
        className="pos-cart-sheet"
        aria-describedby={undefined}
        onOpenAutoFocus={focus.onOpenAutoFocus}
        onCloseAutoFocus={focus.onCloseAutoFocus}
      >
        <RDialog.Title className="td-visually-hidden">{title}</RDialog.Title>
        {children}
      </RDialog.Content>
    </RDialog.Root>
  );
}
