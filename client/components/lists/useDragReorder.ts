// Drag-and-drop reordering of a list's entries: which entry is held and which one it is over. Each
// entry spreads the props for its index; a drop reports the move and the caller reorders its own list.
import { useState, type DragEvent } from 'react';

export interface DragEntryProps {
  draggable: boolean;
  'data-over': boolean;
  onDragStart: () => void;
  onDragOver: (e: DragEvent) => void;
  onDragEnd: () => void;
  onDrop: (e: DragEvent) => void;
}

/** While `enabled` is false nothing can be dragged or dropped on. */
export function useDragReorder(
  onMove: (from: number, to: number) => void,
  enabled = true,
): (index: number) => DragEntryProps {
  const [dragging, setDragging] = useState<number | null>(null);
  const [over, setOver] = useState<number | null>(null);
  const reset = () => {
    setDragging(null);
    setOver(null);
  };
  return (index) => ({
    draggable: enabled,
    'data-over': over === index,
    onDragStart: () => setDragging(index),
    onDragOver: (e) => {
      if (!enabled) return;
      // Accepting the drag over an entry is what lets it be dropped there.
      e.preventDefault();
      setOver(index);
    },
    onDragEnd: reset,
    onDrop: (e) => {
      e.preventDefault();
      if (enabled && dragging !== null) onMove(dragging, index);
      reset();
    },
  });
}

/** The list with the entry at `from` moved to `to`; out-of-range indexes leave it as it was. */
export function moveItem<T>(items: readonly T[], from: number, to: number): T[] {
  const next = [...items];
  if (from < 0 || from >= next.length || to < 0 || to >= next.length) return next;
  const [moved] = next.splice(from, 1);
  if (moved !== undefined) next.splice(to, 0, moved);
  return next;
}
