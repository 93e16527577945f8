// The shop's WhatsApp alert numbers as the settings screen holds them.
import { create } from 'zustand';
import { failureText } from '../services/api/http';
import { whatsappRecipientsAPI } from '../services/api/notifications';
import {
  recipientSchema,
  recipientsOf,
  type WhatsAppRecipient,
} from '../services/notifications/whatsappRecipients';

export interface WhatsAppRecipientsDeps {
  list(): Promise<{ items: unknown[] }>;
  add(body: Record<string, unknown>): Promise<unknown>;
  verify(id: string, pin: string): Promise<unknown>;
  resend(id: string): Promise<void>;
  patch(id: string, body: Record<string, unknown>): Promise<unknown>;
  softDelete(id: string): Promise<void>;
}

export interface AddAnswer {
  status?: string;
  recipient_id?: string;
}

export interface WhatsAppRecipientsState {
  items: WhatsAppRecipient[];
  isLoading: boolean;
  isMutating: boolean;
  error: string | null;
  refresh(): Promise<void>;
  add(body: { phone: string; label?: string; role: string }): Promise<AddAnswer>;
  verify(id: string, code: string): Promise<boolean>;
  resend(id: string): Promise<void>;
  patch(id: string, changes: Record<string, unknown>): Promise<void>;
  softDelete(id: string): Promise<void>;
  reset(): void;
}

const field = (data: unknown, key: string): unknown =>
  typeof data === 'object' && data !== null ? (data as Record<string, unknown>)[key] : undefined;

export function createWhatsAppRecipientsStore(deps: WhatsAppRecipientsDeps) {
  return create<WhatsAppRecipientsState>()((set, get) => {
    // Every change runs the same way: busy flag, the service's words on failure, and the failure passed on.
    async function mutate<T>(fallback: string, work: () => Promise<T>): Promise<T> {
      set({ isMutating: true, error: null });
      try {
        return await work();
      } catch (err) {
        set({ error: failureText(err, fallback) });
        throw err;
      } finally {
        set({ isMutating: false });
      }
    }

    return {
      items: [],
      isLoading: false,
      isMutating: false,
      error: null,

      async refresh() {
        set({ isLoading: true, error: null });
        try {
          const { items } = await deps.list();
          set({ items: recipientsOf(items), isLoading: false });
        } catch (err) {
          set({ isLoading: false, error: failureText(err, 'Failed to load WhatsApp recipients') });
        }
      },

      add: (body) =>
        mutate('Failed to add WhatsApp recipient', async () => {
          const answer = await deps.add(body);
          await get().refresh();
          const status = field(answer, 'status');
          const id = field(answer, 'recipient_id');
          return {
            ...(typeof status === 'string' ? { status } : {}),
            ...(typeof id === 'string' ? { recipient_id: id } : {}),
          };
        }),

      verify: (id, code) =>
        mutate('Failed to verify WhatsApp recipient', async () => {
          const verified = field(await deps.verify(id, code), 'verified') === true;
          if (verified) await get().refresh();
          return verified;
        }),

      resend: (id) => mutate('Failed to resend WhatsApp code', () => deps.resend(id)),

      patch: (id, changes) =>
        mutate('Failed to update WhatsApp recipient', async () => {
          const answer = await deps.patch(id, changes);
          const raw =
            typeof answer === 'object' && answer !== null && !('id' in answer) ? { ...answer, id } : answer;
          const parsed = recipientSchema.safeParse(raw);
          const madePrimary = changes.is_primary === true;
          set({
            items: get().items.map((r) => {
              if (r.id === id) return parsed.success ? parsed.data : { ...r, ...changes };
              return madePrimary ? { ...r, is_primary: false } : r;
            }),
          });
        }),

      softDelete: (id) =>
        mutate('Failed to delete WhatsApp recipient', async () => {
          await deps.softDelete(id);
          set({ items: get().items.filter((r) => r.id !== id) });
        }),

      reset() {
        set({ items: [], isLoading: false, isMutating: false, error: null });
      },
    };
  });
}

export const useWhatsAppRecipientsStore = createWhatsAppRecipientsStore(whatsappRecipientsAPI);
