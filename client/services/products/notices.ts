// What a save tells the user when part of it could not reach the service.
import { fieldLabels, fieldList, type OfflineSplit } from './form';

export interface EditorNotice {
  tone: 'success' | 'warning' | 'info';
  title: string;
  text: string;
}

export const OFFLINE_SAVED = {
  title: 'Saved offline',
  text: "Product changes are queued and will sync automatically when you're back online.",
} as const;

function capitalised(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

/** An offline save: what was queued, and what stays unsaved in the form until the network is back. */
export function offlineNotice(split: OfflineSplit): EditorNotice {
  const many = fieldLabels(split.pending).length > 1;
  const waiting = `${capitalised(fieldList(split.pending))} ${many ? 'need' : 'needs'} a connection and ${many ? 'stay' : 'stays'} unsaved here; save again when you're back online.`;
  if (split.queued.length === 0)
    return { tone: 'warning', title: 'Not saved', text: `You're offline. ${waiting}` };
  if (split.pending.length === 0) return { tone: 'info', ...OFFLINE_SAVED };
  return {
    tone: 'warning',
    title: OFFLINE_SAVED.title,
    text: `${capitalised(fieldList(split.queued))} will sync when you're back online. ${waiting}`,
  };
}

export function unsentImagesNotice(count: number): EditorNotice {
  const one = count === 1;
  return {
    tone: 'warning',
    title: 'Saved without some images',
    text: `${count} image${one ? '' : 's'} could not be uploaded without a network connection and ${one ? 'stays' : 'stay'} unsaved here; save again when you're back online.`,
  };
}
