import { Toast as RToast } from 'radix-ui';
import { ensureStyles } from '../theme/styles';
import { useToastStore } from './toastStore';

ensureStyles();

export function Toaster() {
  const toasts = useToastStore((s) => s.toasts);
  const dismiss = useToastStore((s) => s.dismiss);
  return (
    <RToast.Provider swipeDirection="right">
      {toasts.map((t) => (
        <RToast.Root
          key={t.id}
          className="td-toast td-root"
          data-tone={t.tone}
          duration={t.duration}
          type={t.tone === 'critical' ? 'foreground' : 'background'}
          onOpenChange={(open) => {
            if (!open) dismiss(t.id);
          }}
        >
          <div>
            <RToast.Title className="td-toast-title">{t.title}</RToast.Title>
            {t.description ? (
              <RToast.Description className="td-toast-desc">{t.description}</RToast.Description>
            ) : null}
          </div>
          <RToast.Close className="td-toast-close" aria-label="Dismiss">
            ×
          </RToast.Close>
        </RToast.Root>
      ))}
      <RToast.Viewport className="td-toast-viewport" label="Notifications ({hotkey})" />
    </RToast.Provider>
  );
}
