// The assistant's conversation store: one scope (shop and acting user), one pending turn, and separate
// abortable channels for the list, the thread and the turn. Every async step checks the generation
// before it writes, so a sign-in change in the middle of a request writes nothing.
import { create } from 'zustand';
import { ivraAPI } from '../services/ivra/api';
import type { IvraConversation, IvraMessage } from '../services/ivra/contract';
import { ivraFailure, type IvraFailure } from '../services/ivra/failure';
import { nextIvraRequestId } from '../services/ivra/ids';
import { IVRA_LIMITS } from '../services/ivra/limits';
import type { IvraPageContext } from '../services/ivra/routes';

export type IvraLoadStatus = 'idle' | 'loading' | 'ready' | 'error';

export interface IvraPendingTurn {
  requestId: string;
  conversationId: string | null;
  message: string;
  pageContext: IvraPageContext;
  editorContext?: unknown;
  status: 'sending' | 'failed';
  error?: IvraFailure;
}

export interface IvraState {
  scope: string | null;
  open: boolean;
  view: 'chat' | 'history';
  conversations: IvraConversation[];
  listStatus: IvraLoadStatus;
  threadStatus: IvraLoadStatus;
  listError: IvraFailure | null;
  threadError: IvraFailure | null;
  activeId: string | null;
  draftId: string;
  messages: IvraMessage[];
  pending: IvraPendingTurn | null;
  deletingId: string | null;
  deleteError: string | null;
  unavailable: string | null;
  setScope(scope: string | null): void;
  openPanel(): void;
  closePanel(): void;
  togglePanel(): void;
  showHistory(show: boolean): void;
  loadConversations(): Promise<void>;
  selectConversation(id: string): Promise<void>;
  reloadThread(): Promise<void>;
  startNew(): boolean;
  deleteConversation(id: string): Promise<boolean>;
  send(text: string, page: IvraPageContext, editorContext?: unknown): Promise<boolean>;
  retry(): Promise<boolean>;
  cancel(): void;
  discardPending(): void;
}

export type IvraAPI = Pick<typeof ivraAPI, 'list' | 'create' | 'get' | 'remove' | 'send'>;

export const IVRA_SEND_FALLBACK = "Ivra couldn't answer. Your message was not lost - retry when ready.";

let draftCounter = 0;
const newDraftId = () => `draft-${Date.now()}-${++draftCounter}`;

/** A title from the first message: blanks collapsed, and past 60 characters its first 57 and "...". */
export function ivraTitleFrom(message: string): string {
  const text = message.replace(/\s+/g, ' ').trim();
  return text.length > 60 ? `${text.slice(0, 57)}...` : text;
}

const deepCopy = (value: unknown): unknown => (value === undefined ? undefined : structuredClone(value));

function initial(scope: string | null) {
  return {
    scope,
    open: false,
    view: 'chat' as const,
    conversations: [],
    listStatus: 'idle' as const,
    threadStatus: 'idle' as const,
    listError: null,
    threadError: null,
    activeId: null,
    draftId: newDraftId(),
    messages: [],
    pending: null,
    deletingId: null,
    deleteError: null,
    unavailable: null,
  };
}

const toTop = (list: IvraConversation[], item: IvraConversation) =>
  [item, ...list.filter((c) => c.id !== item.id)].slice(0, IVRA_LIMITS.conversations);

export function createIvraStore(deps: { api: IvraAPI }) {
  let generation = 0;
  const channels: Record<'list' | 'thread' | 'turn', AbortController | null> = {
    list: null,
    thread: null,
    turn: null,
  };

  function open(channel: keyof typeof channels): AbortSignal {
    channels[channel]?.abort();
    const controller = new AbortController();
    channels[channel] = controller;
    return controller.signal;
  }

  function abortAll() {
    for (const key of Object.keys(channels) as (keyof typeof channels)[]) {
      channels[key]?.abort();
      channels[key] = null;
    }
  }

  return create<IvraState>()((set, get) => {
    const banner = (failure: IvraFailure) =>
      failure.kind === 'disabled' ? { unavailable: failure.message } : {};

    async function runTurn(): Promise<boolean> {
      const gen = generation;
      const turn = get().pending;
      if (!turn) return false;
      const signal = open('turn');
      try {
        let conversationId = turn.conversationId;
        if (!conversationId) {
          const created = await deps.api.create(ivraTitleFrom(turn.message), signal);
          if (gen !== generation) return false;
          conversationId = created.id;
          set((s) => ({
            conversations: toTop(s.conversations, created),
            activeId: s.activeId ?? created.id,
            pending: s.pending ? { ...s.pending, conversationId: created.id } : s.pending,
          }));
        }
        const reply = await deps.api.send(
          conversationId,
          {
            request_id: turn.requestId,
            message: turn.message,
            page_context: turn.pageContext,
            ...(turn.editorContext !== undefined ? { editor_context: turn.editorContext } : {}),
          },
          signal,
        );
        if (gen !== generation) return false;
        set((s) => {
          const mine: IvraMessage = {
            id: `local-${turn.requestId}`,
            role: 'user',
            content: turn.message,
            sources: [],
            actions: [],
            created_at: reply.created_at,
          };
          const messages =
            s.activeId === conversationId
              ? [...s.messages.filter((m) => m.id !== reply.id && m.id !== mine.id), mine, reply].slice(
                  -IVRA_LIMITS.messages,
                )
              : s.messages;
          const known = s.conversations.find((c) => c.id === conversationId);
          const conversations = known
            ? toTop(s.conversations, { ...known, updated_at: reply.created_at })
            : s.conversations;
          return { messages, conversations, unavailable: null, pending: null };
        });
        return true;
      } catch (err) {
        if (gen !== generation) return false;
        const failure = ivraFailure(err, IVRA_SEND_FALLBACK);
        set((s) => ({
          pending: s.pending
            ? {
                ...s.pending,
                status: 'failed',
                error: failure,
                conversationId: failure.kind === 'not_found' ? null : s.pending.conversationId,
              }
            : null,
          ...banner(failure),
        }));
        return false;
      } finally {
        if (channels.turn?.signal === signal) channels.turn = null;
      }
    }

    async function loadThread(id: string): Promise<void> {
      const gen = generation;
      const signal = open('thread');
      set({ threadStatus: 'loading', threadError: null });
      try {
        const detail = await deps.api.get(id, signal);
        if (gen !== generation || get().activeId !== id) return;
        set({ messages: detail.messages.slice(-IVRA_LIMITS.messages), threadStatus: 'ready' });
      } catch (err) {
        if (gen !== generation || get().activeId !== id) return;
        const failure = ivraFailure(err, "Couldn't load this conversation.");
        if (failure.kind === 'cancelled') return;
        set({ threadStatus: 'error', threadError: failure, ...banner(failure) });
      }
    }

    return {
      ...initial(null),

      setScope(scope) {
        if (scope === get().scope) return;
        generation += 1;
        abortAll();
        set(initial(scope));
      },

      openPanel() {
        if (!get().scope || get().open) return;
        set({ open: true });
        if (get().listStatus === 'idle') void get().loadConversations();
      },
      closePanel() {
        set({ open: false });
      },
      togglePanel() {
        if (get().open) get().closePanel();
        else get().openPanel();
      },
      showHistory(show) {
        set({ view: show ? 'history' : 'chat' });
        if (show && get().listStatus !== 'loading') void get().loadConversations();
      },

      async loadConversations() {
        if (!get().scope) return;
        const gen = generation;
        const signal = open('list');
        set({ listStatus: 'loading', listError: null });
        try {
          const list = await deps.api.list(signal);
          if (gen !== generation) return;
          set({ conversations: list, listStatus: 'ready' });
        } catch (err) {
          if (gen !== generation) return;
          const failure = ivraFailure(err, "Couldn't load conversations.");
          if (failure.kind === 'cancelled') return;
          set({ listStatus: 'error', listError: failure, ...banner(failure) });
        }
      },

      async selectConversation(id) {
        const { pending } = get();
        if (pending?.status === 'sending') return;
        set({ activeId: id, messages: [], view: 'chat', pending: null });
        await loadThread(id);
      },

      async reloadThread() {
        const id = get().activeId;
        if (id) await loadThread(id);
      },

      startNew() {
        if (get().pending?.status === 'sending') return false;
        channels.thread?.abort();
        set({
          activeId: null,
          messages: [],
          threadStatus: 'idle',
          threadError: null,
          pending: null,
          draftId: newDraftId(),
          view: 'chat',
        });
        return true;
      },

      async deleteConversation(id) {
        const { deletingId, pending, activeId } = get();
        if (deletingId) return false;
        if (pending?.status === 'sending' && pending.conversationId === id) return false;
        const gen = generation;
        set({ deletingId: id, deleteError: null });
        const removed = () => {
          set((s) => ({ conversations: s.conversations.filter((c) => c.id !== id), deletingId: null }));
          if (activeId === id) get().startNew();
          return true;
        };
        try {
          await deps.api.remove(id);
          return gen === generation ? removed() : false;
        } catch (err) {
          if (gen !== generation) return false;
          const failure = ivraFailure(err, "Couldn't delete this conversation.");
          if (failure.status === 404) return removed();
          set({ deletingId: null, deleteError: failure.message, ...banner(failure) });
          return false;
        }
      },

      async send(text, page, editorContext) {
        const message = text.trim();
        if (!get().scope || !message || message.length > IVRA_LIMITS.composerLength) return false;
        if (get().pending?.status === 'sending') return false;
        set({
          pending: {
            requestId: nextIvraRequestId(),
            conversationId: get().activeId,
            message,
            pageContext: { ...page },
            ...(editorContext !== undefined ? { editorContext: deepCopy(editorContext) } : {}),
            status: 'sending',
          },
        });
        return runTurn();
      },

      async retry() {
        const turn = get().pending;
        if (!turn || turn.status !== 'failed' || !turn.error || turn.error.retry === 'none') return false;
        set({
          pending: {
            ...turn,
            status: 'sending',
            error: undefined,
            requestId: turn.error.retry === 'new' ? nextIvraRequestId() : turn.requestId,
          },
        });
        return runTurn();
      },

      cancel() {
        channels.turn?.abort();
      },

      discardPending() {
        if (get().pending?.status === 'failed') set({ pending: null });
      },
    };
  });
}

export const useIvraStore = createIvraStore({ api: ivraAPI });
