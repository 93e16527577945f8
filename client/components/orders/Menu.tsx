// A button that opens a short list of actions.
import type { ReactNode } from 'react';
import { DropdownMenu } from 'radix-ui';
import { Button } from '../ui/Button';
import { ensureOrderStyles } from './styles';

ensureOrderStyles();

export interface MenuEntry {
  label: string;
  onSelect: () => void;
  danger?: boolean;
}

export function Menu({
  label,
  entries,
  icon,
}: {
  label: string;
  entries: readonly MenuEntry[];
  icon?: ReactNode;
}) {
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <Button variant="secondary" size="sm" icon={icon}>
          {label}
        </Button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="ol-menu td-root" align="end" sideOffset={4}>
          {entries.map((e) => (
            <DropdownMenu.Item
              key={e.label}
              className="ol-menu-item"
              data-danger={e.danger ? 'true' : undefined}
              onSelect={e.onSelect}
            >
              {e.label}
            </DropdownMenu.Item>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
