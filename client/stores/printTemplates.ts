// The shop's print templates as the service lists them (newest first); the order printer, the
// tender sheet and the order screens read the default template of a type from here.
import { create } from 'zustand';
import { printTemplateAPI } from '@/services/api/printTemplates';
import type {
  DocumentKey,
  PrintTemplate,
  ServerTemplateType,
  StoredSettings,
} from '@/services/templates/types';
import { BACKEND_TYPE } from '@/services/templates/types';

export interface PrintTemplateOps {
  list(type?: string): Promise<unknown[]>;
  create(body: Record<string, unknown>): Promise<unknown>;
  update(id: string, body: Record<string, unknown>): Promise<void>;
  delete(id: string): Promise<void>;
}

export interface NewPrintTemplate {
  type: ServerTemplateType;
  name: string;
  settings: StoredSettings;
  is_default?: boolean;
}

export interface PrintTemplatesState {
  templates: PrintTemplate[];
  isLoading: boolean;
  hasFetched: boolean;
  error: string | null;
  fetch(type?: ServerTemplateType | null): Promise<void>;
  create(body: NewPrintTemplate): Promise<PrintTemplate>;
  update(id: string, patch: Partial<Omit<PrintTemplate, '_id'>>): Promise<void>;
  remove(id: string): Promise<void>;
  setDefault(id: string): Promise<void>;
  getById(id: string): PrintTemplate | undefined;
  getByType(type: ServerTemplateType): PrintTemplate[];
  getDefault(type: ServerTemplateType): PrintTemplate | undefined;
}

function serverError(err: unknown): string | null {
  const data = (err as { response?: { data?: unknown } } | null)?.response?.data;
  const text = (data as { error?: unknown } | null | undefined)?.error;
  return typeof text === 'string' && text.trim() ? text : null;
}

function isTemplate(value: unknown): value is PrintTemplate {
  return (
    typeof value === 'object' &&
    value !== null &&
    typeof (value as { _id?: unknown })._id === 'string' &&
    typeof (value as { type?: unknown }).type === 'string'
  );
}

/** Only one template per type is the default; `keep` keeps its mark. */
function clearOtherDefaults(list: PrintTemplate[], type: string, keep: string): PrintTemplate[] {
  return list.map((t) =>
    t.type === type && t._id !== keep && t.is_default ? { ...t, is_default: false } : t,
  );
}

export function createPrintTemplatesStore(api: PrintTemplateOps) {
  return create<PrintTemplatesState>()((set, get) => ({
    templates: [],
    isLoading: false,
    hasFetched: false,
    error: null,

    async fetch(type) {
      set({ isLoading: true, error: null });
      try {
        const list = await api.list(type ?? undefined);
        set({ templates: list.filter(isTemplate), hasFetched: true });
      } catch (err) {
        set({ error: serverError(err) ?? 'Failed to load templates' });
      } finally {
        set({ isLoading: false });
      }
    },

    async create(body) {
      const reply = await api.create({ ...body });
      const created: PrintTemplate = isTemplate(reply)
        ? reply
        : ({ ...body, ...(reply as object) } as PrintTemplate);
      set((state) => {
        const rest = created.is_default
          ? clearOtherDefaults(state.templates, created.type, created._id)
          : state.templates;
        return { templates: [created, ...rest.filter((t) => t._id !== created._id)] };
      });
      return created;
    },

    async update(id, patch) {
      await api.update(id, { ...patch });
      set((state) => {
        const current = state.templates.find((t) => t._id === id);
        let list = state.templates.map((t) => (t._id === id ? { ...t, ...patch } : t));
        if (patch.is_default && current) list = clearOtherDefaults(list, patch.type ?? current.type, id);
        return { templates: list };
      });
    },

    async remove(id) {
      await api.delete(id);
      set((state) => ({ templates: state.templates.filter((t) => t._id !== id) }));
    },

    setDefault: (id) => get().update(id, { is_default: true }),
    getById: (id) => get().templates.find((t) => t._id === id),
    getByType: (type) => get().templates.filter((t) => t.type === type),
    getDefault: (type) => get().templates.find((t) => t.type === type && t.is_default),
  }));
}

export const usePrintTemplatesStore = createPrintTemplatesStore(printTemplateAPI);

/** The shop template for a document key: the type's default, else its first; none means the built-in. */
export function templateFor(
  templates: readonly PrintTemplate[],
  key: DocumentKey,
): PrintTemplate | undefined {
  const type = BACKEND_TYPE[key];
  const ofType = templates.filter((t) => t.type === type);
  return ofType.find((t) => t.is_default) ?? ofType[0];
}
