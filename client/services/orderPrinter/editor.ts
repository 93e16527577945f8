// The template editor's rules: block titles, the caps on blocks and rows, the fonts on offer and
// the colours taken over from the live storefront theme.
import type { TemplateBlock, TemplateSettings } from '../templates';

/** "Add note" in the block list goes once it holds this many blocks. */
export const NOTE_BLOCK_LIMIT = 12;
export const MAX_KEY_VALUE_ROWS = 20;
export const PREVIEW_DELAY_MS = 200;

/** The packed face first (printing needs no download for it), then faces every system has. */
export const PRINT_FONTS: readonly string[] = [
  'Plus Jakarta Sans',
  'system-ui',
  'Arial',
  'Helvetica',
  'Verdana',
  'Tahoma',
  'Trebuchet MS',
  'Georgia',
  'Times New Roman',
  'Courier New',
];

export function blockTitle(b: TemplateBlock): string {
  switch (b.kind) {
    case 'note':
      return b.title ? `Note — ${b.title}` : 'Note';
    case 'bank_details':
      return b.title || 'Bank details';
    case 'signature':
      return b.label ? `Signature — ${b.label}` : 'Signature';
    case 'terms':
      return b.title || 'Terms and conditions';
    case 'image':
      return b.alt ? `Image — ${b.alt}` : 'Image';
    case 'qr':
      return b.caption ? `QR — ${b.caption}` : 'QR code';
    case 'spacer':
      return `Spacer (${b.height_px} px)`;
    case 'two_column': {
      const side = b.left_title || b.right_title;
      return side ? `Two-column — ${side}` : 'Two-column';
    }
    case 'key_value':
      return b.title || 'Key / value list';
    case 'etims':
      return b.title || 'KRA eTIMS';
  }
}

export function canAddNote(blocks: readonly TemplateBlock[]): boolean {
  return blocks.length < NOTE_BLOCK_LIMIT;
}

export function addKeyValueRow(rows: readonly { key: string; value: string }[]) {
  return rows.length >= MAX_KEY_VALUE_ROWS ? [...rows] : [...rows, { key: '', value: '' }];
}

type Section = Exclude<keyof TemplateSettings, 'blocks'>;

/** A copy of `settings` with one field of one section changed. */
export function withField<S extends Section, F extends keyof NonNullable<TemplateSettings[S]>>(
  settings: TemplateSettings,
  section: S,
  field: F,
  value: NonNullable<TemplateSettings[S]>[F],
): TemplateSettings {
  return { ...settings, [section]: { ...(settings[section] ?? {}), [field]: value } };
}

export interface ThemeLook {
  accent_color?: string;
  text_color?: string;
  muted_color?: string;
  font_family?: string;
}

const text = (v: unknown): string | undefined => (typeof v === 'string' && v.trim() ? v.trim() : undefined);

/** The live storefront theme in a theme-list reply (its id named by the reply, else status "live"). */
export function liveTheme(reply: unknown): Record<string, unknown> | null {
  const r = (typeof reply === 'object' && reply !== null ? reply : {}) as Record<string, unknown>;
  const list = Array.isArray(reply) ? reply : Array.isArray(r.themes) ? r.themes : [];
  const themes = list.filter((t): t is Record<string, unknown> => typeof t === 'object' && t !== null);
  const liveId = r.live_theme_id;
  return (
    themes.find((t) => liveId !== undefined && liveId !== null && t._id === liveId) ??
    themes.find((t) => t.status === 'live') ??
    null
  );
}

export function themeLook(theme: Record<string, unknown>): ThemeLook {
  const settings = (theme.settings ?? {}) as Record<string, unknown>;
  const colors = (settings.colors ?? {}) as Record<string, unknown>;
  const type = (settings.typography ?? settings.fonts ?? {}) as Record<string, unknown>;
  const look: ThemeLook = {};
  const accent = text(colors.accent) ?? text(colors.primary);
  if (accent) look.accent_color = accent;
  if (text(colors.text)) look.text_color = text(colors.text);
  if (text(colors.muted)) look.muted_color = text(colors.muted);
  const font = text(type.heading_font) ?? text(type.heading);
  if (font) look.font_family = font;
  return look;
}
