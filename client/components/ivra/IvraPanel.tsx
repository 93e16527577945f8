// The conversation panel: history, the thread with its sources and cards, the pending turn and the
// composer. Reply text is shown as plain text only; nothing from a reply becomes markup.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import type { IvraAction, IvraMessage } from '../../services/ivra/contract';
import { IVRA_LIMITS } from '../../services/ivra/limits';
import { isIvraRoutePath, ivraPageContext } from '../../services/ivra/routes';
import { IVRA_FOOTNOTE, ivraSuggestions } from '../../services/ivra/suggestions';
import { useIvraStore } from '../../stores/ivra';
import { useResponsive } from '../../stores/responsive';
import { Button, IconButton } from '../ui/Button';
import { IvraExpenseCard } from './IvraExpenseCard';
import { IvraOrderCard } from './IvraOrderCard';
import { IvraProductPhotosCard } from './IvraProductPhotosCard';
import { IvraThinkingText } from './IvraThinkingText';
import { ensureIvraStyles } from './styles';

ensureIvraStyles();

function ActionCard({ action, latestOrder }: { action: IvraAction; latestOrder: boolean }) {
  switch (action.type) {
    case 'expense_draft':
      return <IvraExpenseCard action={action} />;
    case 'order_draft':
      return <IvraOrderCard action={action} replaced={!latestOrder} />;
    case 'product_photos':
      return <IvraProductPhotosCard action={action} />;
    case 'theme_design':
      return (
        <div className="iv-muted">
          Open the theme editor to review this website proposal. Nothing was saved.
        </div>
      );
    default:
      return null;
  }
}

function Message({ message, latestOrder }: { message: IvraMessage; latestOrder: boolean }) {
  const navigate = useNavigate();
  const { isDesktop } = useResponsive();
  const close = useIvraStore((s) => s.closePanel);
  const open = (path: string) => {
    if (!isIvraRoutePath(path)) return;
    if (!isDesktop) close();
    navigate(path);
  };
  const mine = message.role === 'user';
  return (
    <div
      className="iv-msg"
      data-role={message.role}
      aria-label={mine ? 'You said' : 'Ivra replied'}
      role="article"
    >
      {message.content}
      {message.sources.length > 0 ? (
        <div className="iv-sources" aria-label="Sources">
          <span className="iv-muted">Sources</span>
          {message.sources.map((source) => (
            <button
              key={source.path + source.label}
              type="button"
              className="iv-link"
              onClick={() => open(source.path)}
            >
              {source.label}
            </button>
          ))}
        </div>
      ) : null}
      {message.actions.map((action, i) => (
        <ActionCard key={i} action={action} latestOrder={latestOrder} />
      ))}
    </div>
  );
}

function History() {
  const { conversations, listStatus, listError, deletingId, deleteError, pending } = useIvraStore();
  const { loadConversations, selectConversation, deleteConversation } = useIvraStore.getState();
  const [asking, setAsking] = useState<string | null>(null);
  const busy = pending?.status === 'sending';
  if (listStatus === 'loading' && conversations.length === 0)
    return <div className="iv-muted">Loading conversations...</div>;
  if (listStatus === 'error' && listError)
    return (
      <div role="alert">
        <div className="iv-error">{listError.message}</div>
        <Button
          size="sm"
          variant="secondary"
          aria-label="Retry loading conversations"
          onClick={() => void loadConversations()}
        >
          Retry
        </Button>
      </div>
    );
  if (conversations.length === 0)
    return <div className="iv-muted">No conversations yet. Ask Ivra anything about your store.</div>;
  return (
    <ul className="iv-list" aria-label="Conversation history">
      {deleteError ? (
        <li className="iv-error" role="alert">
          {deleteError}
        </li>
      ) : null}
      {conversations.map((c) => (
        <li key={c.id}>
          {asking === c.id ? (
            <div className="iv-card" role="group" aria-label={`Delete "${c.title}"?`}>
              <div>Delete &quot;{c.title}&quot;?</div>
              <div className="iv-row">
                <Button
                  size="sm"
                  variant="destructive"
                  loading={deletingId === c.id}
                  onClick={() => void deleteConversation(c.id).then((ok) => ok && setAsking(null))}
                >
                  {deletingId === c.id ? 'Deleting...' : 'Delete'}
                </Button>
                <Button size="sm" variant="secondary" onClick={() => setAsking(null)}>
                  Keep
                </Button>
              </div>
            </div>
          ) : (
            <div className="iv-row">
              <button
                type="button"
                className="iv-chip iv-grow"
                disabled={busy}
                onClick={() => void selectConversation(c.id)}
              >
                {c.title}
              </button>
              <IconButton
                label={`Delete ${c.title}`}
                disabled={deletingId !== null || (busy && pending?.conversationId === c.id)}
                onClick={() => setAsking(c.id)}
              >
                🗑
              </IconButton>
            </div>
          )}
        </li>
      ))}
    </ul>
  );
}

function Thread({ onSuggest }: { onSuggest: (text: string) => void }) {
  const { messages, pending, threadStatus, threadError } = useIvraStore();
  const { reloadThread, retry, discardPending } = useIvraStore.getState();
  const { pathname } = useLocation();
  const end = useRef<HTMLDivElement>(null);
  useEffect(() => {
    end.current?.scrollIntoView?.({ block: 'end' });
  }, [messages, pending?.status]);

  if (threadStatus === 'loading') return <div className="iv-muted">Loading conversation...</div>;
  if (threadStatus === 'error' && threadError)
    return (
      <div role="alert">
        <div className="iv-error">{threadError.message}</div>
        <Button
          size="sm"
          variant="secondary"
          aria-label="Retry loading conversation"
          onClick={() => void reloadThread()}
        >
          Retry
        </Button>
      </div>
    );
  const page = ivraPageContext(pathname);
  const lastOrder = messages.reduce(
    (at, m, i) => (m.actions.some((a) => a.type === 'order_draft') ? i : at),
    -1,
  );
  return (
    <>
      {messages.length === 0 && !pending ? (
        <div>
          <div className="iv-kicker">YOUR BUSINESS ASSISTANT</div>
          <h2 style={{ margin: '4px 0' }}>What can I help you with?</h2>
          <div className="iv-muted">Explore your sales, understand spending, or get a task done.</div>
          <div className="iv-muted" style={{ marginTop: 12 }}>
            Suggested for {page.title}
          </div>
          <div className="iv-chips">
            {ivraSuggestions(page.path).map((text) => (
              <button key={text} type="button" className="iv-chip" onClick={() => onSuggest(text)}>
                {text}
              </button>
            ))}
          </div>
          <p className="iv-muted">{IVRA_FOOTNOTE}</p>
        </div>
      ) : null}
      {messages.map((m, i) => (
        <Message key={m.id} message={m} latestOrder={i === lastOrder} />
      ))}
      {pending ? (
        <>
          <div className="iv-msg" data-role="user" aria-label="You said" role="article">
            {pending.message}
          </div>
          {pending.status === 'sending' ? (
            <IvraThinkingText />
          ) : (
            <div role="alert">
              <div className="iv-error">{pending.error?.message || "Ivra couldn't answer."}</div>
              <div className="iv-row">
                {pending.error?.retry === 'same' ? (
                  <Button size="sm" onClick={() => void retry()}>
                    Retry
                  </Button>
                ) : pending.error?.retry === 'new' ? (
                  <Button size="sm" onClick={() => void retry()}>
                    Send again
                  </Button>
                ) : null}
                <Button size="sm" variant="secondary" onClick={discardPending}>
                  Discard
                </Button>
              </div>
            </div>
          )}
        </>
      ) : null}
      <div ref={end} />
    </>
  );
}

export function IvraPanel() {
  const { view, unavailable, pending } = useIvraStore();
  const { closePanel, showHistory, startNew, send, cancel } = useIvraStore.getState();
  const { pathname } = useLocation();
  const { isDesktop } = useResponsive();
  const [text, setText] = useState('');
  const composer = useRef<HTMLTextAreaElement>(null);
  const busy = pending?.status === 'sending';
  const page = ivraPageContext(pathname);

  useEffect(() => {
    if (isDesktop) composer.current?.focus();
  }, [isDesktop]);

  const submit = async () => {
    const message = text.trim();
    if (!message || busy) return;
    setText('');
    const sent = send(message, page);
    // A refused turn gives the text back to the composer.
    if (!(await sent) && !useIvraStore.getState().pending) setText(message);
  };

  const onKey = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key === 'Enter' && !e.shiftKey && !e.nativeEvent.isComposing) {
      e.preventDefault();
      void submit();
    }
  };

  return (
    <div
      className="iv-panel"
      style={{ display: 'flex', flexDirection: 'column', flex: 1, minHeight: 0 }}
      onKeyDown={(e) => {
        if (e.key === 'Escape') {
          e.stopPropagation();
          closePanel();
        }
      }}
    >
      <div className="iv-head">
        <span className="iv-title">Ivra</span>
        <Button size="sm" variant="plain" onClick={() => showHistory(view !== 'history')}>
          {view === 'history' ? 'Back to chat' : 'Conversation history'}
        </Button>
        <Button size="sm" variant="secondary" disabled={busy} onClick={() => startNew()}>
          New conversation
        </Button>
        <IconButton label="Close Ivra" onClick={closePanel}>
          ×
        </IconButton>
      </div>
      {unavailable ? (
        <div className="iv-banner" role="status">
          {unavailable}
        </div>
      ) : null}
      <div className="iv-body" aria-live="polite">
        {view === 'history' ? (
          <History />
        ) : (
          <Thread
            onSuggest={(suggestion) => {
              setText(suggestion);
              composer.current?.focus();
            }}
          />
        )}
      </div>
      {view === 'chat' ? (
        <form
          className="iv-composer"
          onSubmit={(e) => {
            e.preventDefault();
            void submit();
          }}
        >
          <div className="iv-muted">Context: {page.title}</div>
          <textarea
            ref={composer}
            aria-label="Ask Ivra..."
            placeholder="Ask Ivra..."
            maxLength={IVRA_LIMITS.composerLength}
            value={text}
            onChange={(e) => setText(e.target.value)}
            onKeyDown={onKey}
          />
          {busy ? (
            <Button size="sm" variant="secondary" onClick={cancel}>
              Cancel Ivra request
            </Button>
          ) : (
            <Button size="sm" type="submit" disabled={!text.trim()}>
              Send
            </Button>
          )}
        </form>
      ) : null}
    </div>
  );
}
