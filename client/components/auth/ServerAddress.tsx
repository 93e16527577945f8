import { useRef, useState, type FormEvent } from 'react';
import { Button } from '../ui/Button';
import { Notice } from '../ui/display';
import { TextField } from '../ui/fields';
import { defaultServiceHost, serviceHost } from '@/services/config';
import { clearSyncMeta } from '@/services/sync';
import {
  checkServer,
  chosenServerAddress,
  forgetServerAddress,
  normalizeServerAddress,
  saveServerAddress,
} from '@/services/serverAddress';

type Message = { tone: 'critical' | 'success'; text: string };

// Pull positions belong to the server that gave them: after a switch the next sign-in pulls everything
// from the new server. Unsent sales stay queued for the shop they were made in.
function switchTo(address: string, keep: (address: string) => void) {
  const before = serviceHost();
  keep(address);
  if (serviceHost() !== before)
    void clearSyncMeta().catch((err: unknown) => console.warn('[sync] Pull positions were not reset', err));
}

/**
 * The advanced "Server address" of the sign-in screen: points this till at the shop's own server. A new
 * address is kept only once a Tendora server answered there; a failed check changes nothing.
 */
export function ServerAddress() {
  const [address, setAddress] = useState(serviceHost);
  const [chosen, setChosen] = useState(chosenServerAddress);
  const [fieldError, setFieldError] = useState<string | null>(null);
  const [message, setMessage] = useState<Message | null>(null);
  const [checking, setChecking] = useState(false);
  const attempt = useRef(0);

  async function save(e: FormEvent) {
    e.preventDefault();
    const normalized = normalizeServerAddress(address);
    setMessage(null);
    if (!normalized.ok) {
      setFieldError(normalized.error);
      return;
    }
    setFieldError(null);
    const mine = ++attempt.current;
    setChecking(true);
    const problem = await checkServer(normalized.address, (url, init) => fetch(url, init));
    if (mine !== attempt.current) return;
    setChecking(false);
    if (problem) {
      setMessage({ tone: 'critical', text: problem });
      return;
    }
    switchTo(normalized.address, saveServerAddress);
    setChosen(normalized.address);
    setAddress(normalized.address);
    setMessage({ tone: 'success', text: `This till now uses the server at ${normalized.address}.` });
  }

  function useDefault() {
    ++attempt.current;
    setChecking(false);
    switchTo(defaultServiceHost(), forgetServerAddress);
    setChosen(null);
    setFieldError(null);
    setAddress(defaultServiceHost());
    setMessage({
      tone: 'success',
      text: `This till now uses the default server at ${defaultServiceHost()}.`,
    });
  }

  return (
    <details className="auth-advanced">
      <summary>Advanced: server address</summary>
      <form className="auth-form" onSubmit={(e) => void save(e)} noValidate>
        <TextField
          label="Server address"
          value={address}
          onChange={(v) => {
            setAddress(v);
            setFieldError(null);
          }}
          error={fieldError}
          hint={`The shop's Tendora server. Default: ${defaultServiceHost()}`}
          inputMode="url"
          autoComplete="url"
          spellCheck={false}
        />
        <div className="auth-actions">
          <Button type="submit" variant="secondary" fullWidth loading={checking}>
            Check and use this server
          </Button>
          {chosen ? (
            <Button type="button" variant="plain" fullWidth onClick={useDefault}>
              Use the default server
            </Button>
          ) : null}
        </div>
        {message ? <Notice tone={message.tone}>{message.text}</Notice> : null}
      </form>
    </details>
  );
}
