// Staff members and invitations of the shop: invite, change keys, resend, revoke and remove.
import { useCallback, useEffect, useState } from 'react';
import { errorMessage } from '../../../../services/api/http';
import {
  inviteLinkSchema,
  staffAPI,
  staffListSchema,
  type Invitation,
  type StaffList,
  type StaffMember,
} from '../../../../services/api/staff';
import { Button } from '../../../../components/ui/Button';
import { ConfirmDialog, Dialog } from '../../../../components/ui/Dialog';
import { FormDialog } from './FormDialog';
import { EmptyState, ErrorState } from '../../../../components/ui/display';
import { TextField } from '../../../../components/ui/fields';
import { Spinner } from '../../../../components/ui/Spinner';
import { toast } from '../../../../components/ui/toastStore';
import { useAuthStore } from '../../../../stores/auth';
import {
  accessOf,
  chooseRole,
  expiryText,
  initialsOf,
  inviteMessage,
  roleBadgeText,
  roleInfo,
  whatsappShareUrl,
  type Access,
} from '../lib/roles';
import { AccessEditor } from './AccessEditor';

// The click-to-chat address is a build setting.
const WHATSAPP_CHAT_URL: string = import.meta.env.VITE_WHATSAPP_CHAT_URL ?? 'https://wa.me/';
const COPIED_MS = 2000;

type Load =
  | { state: 'loading' }
  | { state: 'error'; message: string }
  | { state: 'ready'; list: StaffList; loadedAt: number };

function useStaffList() {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const reload = useCallback(async () => {
    try {
      const res = await staffAPI.list();
      setLoad({ state: 'ready', list: staffListSchema.parse(res.data), loadedAt: Date.now() });
    } catch (err) {
      setLoad((prev) =>
        prev.state === 'ready'
          ? prev
          : { state: 'error', message: errorMessage(err, "Couldn't load your team") },
      );
      throw err;
    }
  }, []);
  const retry = useCallback(() => {
    setLoad({ state: 'loading' });
    reload().catch(() => undefined);
  }, [reload]);
  useEffect(() => {
    reload().catch(() => undefined);
  }, [reload]);
  return { load, reload, retry };
}

function Avatar({ text, round = true }: { text: string; round?: boolean }) {
  return (
    <span className="st-avatar" data-round={round} aria-hidden="true">
      {text || '?'}
    </span>
  );
}

function RoleBadge({ role }: { role: string | null | undefined }) {
  const { badge } = roleInfo(role ?? undefined);
  return (
    <span className="st-badge" style={{ background: badge.background, color: badge.color }}>
      {roleBadgeText(role ?? undefined)}
    </span>
  );
}

const nameOf = (m: { first_name?: string | null; last_name?: string | null }) =>
  [m.first_name, m.last_name].filter(Boolean).join(' ');

async function copy(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

function openWhatsApp(message: string) {
  window.open(whatsappShareUrl(WHATSAPP_CHAT_URL, message), '_blank', 'noopener');
}

// Mounted only while open, so every opening starts from an empty form.
function InviteDialog({ onClose, onSent }: { onClose: () => void; onSent: () => void }) {
  const storeName = useAuthStore((s) => s.seller?.store_name);
  const [email, setEmail] = useState('');
  const [access, setAccess] = useState<Access>(() => chooseRole({ role: 'staff', permissions: [] }, 'staff'));
  const [link, setLink] = useState<string | null>(null);
  const [error, setError] = useState('');
  const [sending, setSending] = useState(false);
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const t = window.setTimeout(() => setCopied(false), COPIED_MS);
    return () => window.clearTimeout(t);
  }, [copied]);

  const send = async () => {
    const address = email.trim().toLowerCase();
    if (!address) return setError('Email is required');
    setSending(true);
    setError('');
    try {
      const res = await staffAPI.invite({
        email: address,
        role: access.role,
        permissions: access.permissions,
      });
      setLink(inviteLinkSchema.parse(res.data).invite_link ?? '');
      onSent();
    } catch (err) {
      setError(errorMessage(err, 'Failed to send invitation'));
    } finally {
      setSending(false);
    }
  };

  if (link !== null)
    return (
      <Dialog
        open
        onOpenChange={(o) => !o && onClose()}
        title="Invitation sent"
        description="Share this link with your new team member"
        footer={
          <>
            <Button variant="secondary" onClick={() => openWhatsApp(inviteMessage(storeName, link))}>
              Share via WhatsApp
            </Button>
            <Button variant="secondary" onClick={() => void copy(link).then(setCopied)}>
              {copied ? 'Copied!' : 'Copy link'}
            </Button>
            <Button onClick={onClose}>Done</Button>
          </>
        }
      >
        <div className="st-link-box" aria-label="Invitation link">
          {link}
        </div>
      </Dialog>
    );

  return (
    <FormDialog
      title="Invite staff member"
      busy={sending}
      onClose={onClose}
      submitLabel="Send invite"
      onSubmit={() => void send()}
    >
      <TextField
        label="Email address"
        type="email"
        autoComplete="off"
        placeholder="staff@example.com"
        value={email}
        onChange={setEmail}
        error={error || undefined}
        autoFocus
      />
      <AccessEditor access={access} onChange={setAccess} disabled={sending} />
    </FormDialog>
  );
}

// Mounted per member (keyed by id), so the dialog starts from the member's stored role and keys.
function EditDialog({
  member,
  onClose,
  onChanged,
}: {
  member: StaffMember;
  onClose: () => void;
  onChanged: () => Promise<void>;
}) {
  const [access, setAccess] = useState<Access>(() =>
    accessOf(member.role ?? undefined, member.permissions ?? []),
  );
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const [removing, setRemoving] = useState(false);

  const save = async () => {
    setSaving(true);
    setError('');
    try {
      await staffAPI.update(member._id, { role: access.role, permissions: access.permissions });
      onClose();
      await onChanged().catch(() => undefined);
    } catch (err) {
      setError(errorMessage(err, "Couldn't save the changes. Try again."));
    } finally {
      setSaving(false);
    }
  };

  const remove = async () => {
    try {
      await staffAPI.revoke(member._id);
    } catch (err) {
      toast("Couldn't remove the staff member", {
        description: errorMessage(err, 'Try again.'),
        tone: 'critical',
      });
      throw err;
    }
    onClose();
    await onChanged().catch(() => undefined);
  };

  const active = member.status === 'active';
  const lastLogin = member.last_login_at ? new Date(member.last_login_at) : null;
  return (
    <>
      <Dialog
        open={!removing}
        onOpenChange={(o) => !o && !saving && onClose()}
        title={nameOf(member) || member.email || 'Staff member'}
        description={member.email ?? undefined}
        footer={
          <>
            <Button variant="destructive" onClick={() => setRemoving(true)} disabled={saving}>
              Remove from store
            </Button>
            <Button variant="secondary" onClick={onClose} disabled={saving}>
              Cancel
            </Button>
            <Button onClick={() => void save()} loading={saving}>
              Save
            </Button>
          </>
        }
      >
        {
          <div className="st-form">
            <div className="st-card" style={{ border: 0, padding: 0 }}>
              <Avatar text={initialsOf(member.first_name, member.last_name)} />
              <span className="st-card-text">
                <span style={{ color: active ? '#006847' : '#8A6100', fontWeight: 600 }}>
                  <span aria-hidden="true">● </span>
                  {active ? 'Active' : 'Suspended'}
                </span>
                {lastLogin && !Number.isNaN(lastLogin.getTime()) ? (
                  <span className="st-card-sub">
                    Last login{' '}
                    {lastLogin.toLocaleDateString('en-US', {
                      month: 'short',
                      day: 'numeric',
                      year: 'numeric',
                    })}
                  </span>
                ) : null}
              </span>
            </div>
            <strong>Roles and permissions</strong>
            <AccessEditor access={access} onChange={setAccess} disabled={saving} />
            {error ? (
              <p role="alert" style={{ color: '#B42318', margin: 0 }}>
                {error}
              </p>
            ) : null}
          </div>
        }
      </Dialog>
      <ConfirmDialog
        open={removing}
        onOpenChange={(o) => !o && setRemoving(false)}
        title="Remove staff member"
        message={`Are you sure you want to remove ${nameOf(member)}? They will immediately lose access to your store.`}
        confirmLabel="Remove"
        destructive
        onConfirm={remove}
      />
    </>
  );
}

function InvitationRow({
  invitation,
  now,
  onChanged,
}: {
  invitation: Invitation;
  now: number;
  onChanged: () => Promise<void>;
}) {
  const storeName = useAuthStore((s) => s.seller?.store_name);
  const [busy, setBusy] = useState(false);
  const run = async (what: () => Promise<void>, failure: string) => {
    setBusy(true);
    try {
      await what();
    } catch (err) {
      toast(failure, { description: errorMessage(err, 'Try again.'), tone: 'critical' });
    } finally {
      setBusy(false);
    }
  };
  const resend = async () => {
    const res = await staffAPI.resendInvitation(invitation._id);
    return inviteLinkSchema.parse(res.data).invite_link ?? '';
  };
  return (
    <li>
      <div className="st-row" data-static="true">
        <div className="st-row-text">
          <span className="st-row-title">
            {invitation.email} <RoleBadge role={invitation.role} />
          </span>
          <span className="st-row-sub">{expiryText(invitation.expires_at, now)}</span>
        </div>
        <div className="st-row-actions">
          <Button
            size="sm"
            variant="secondary"
            disabled={busy}
            aria-label={`Send the invitation to ${invitation.email} on WhatsApp`}
            onClick={() =>
              void run(async () => {
                const link = await resend();
                openWhatsApp(inviteMessage(storeName, link, invitation.role ?? 'staff'));
                await onChanged();
              }, "Couldn't create a new invitation link")
            }
          >
            WhatsApp
          </Button>
          <Button
            size="sm"
            variant="secondary"
            disabled={busy}
            aria-label={`Resend the invitation to ${invitation.email}`}
            onClick={() =>
              void run(async () => {
                const link = await resend();
                if (link && (await copy(link)))
                  toast('Link copied', { description: 'New invite link copied to clipboard' });
                await onChanged();
              }, "Couldn't resend the invitation")
            }
          >
            Resend
          </Button>
          <Button
            size="sm"
            variant="destructive"
            disabled={busy}
            aria-label={`Revoke the invitation to ${invitation.email}`}
            onClick={() =>
              void run(async () => {
                await staffAPI.revokeInvitation(invitation._id);
                await onChanged();
              }, "Couldn't revoke the invitation")
            }
          >
            Revoke
          </Button>
        </div>
      </div>
    </li>
  );
}

export function UsersScreen() {
  const seller = useAuthStore((s) => s.seller);
  const { load, reload, retry } = useStaffList();
  const [inviting, setInviting] = useState(false);
  const [editing, setEditing] = useState<StaffMember | null>(null);
  const refresh = () => reload().catch(() => undefined);

  const inviteButton = (
    <Button size="sm" onClick={() => setInviting(true)}>
      Invite staff
    </Button>
  );
  const list = load.state === 'ready' ? load.list : null;
  const empty = list !== null && list.staff.length === 0 && list.invitations.length === 0;

  return (
    <div>
      <section className="st-section" aria-label="Store owner">
        <div className="st-card">
          <Avatar text={initialsOf(seller?.first_name, seller?.last_name)} />
          <span className="st-card-text" style={{ flex: 1 }}>
            <span className="st-card-title">{nameOf(seller ?? {})}</span>
            <span className="st-card-sub">{seller?.email ?? ''}</span>
          </span>
          <span className="st-badge" style={{ background: '#E3F1DF', color: '#0B5A3A' }}>
            Owner
          </span>
        </div>
      </section>

      <section className="st-section" aria-labelledby="staff-members-title">
        <div className="st-section-head">
          <h2 id="staff-members-title">Staff members</h2>
          {list && !empty ? inviteButton : null}
        </div>
        {load.state === 'loading' ? <Spinner label="Loading team" /> : null}
        {load.state === 'error' ? <ErrorState message={load.message} onRetry={retry} /> : null}
        {empty ? (
          <EmptyState title="No team members yet" action={inviteButton}>
            Invite staff members to help manage your store
          </EmptyState>
        ) : null}
        {list && list.staff.length > 0 ? (
          <ul className="st-rows">
            {list.staff.map((m) => (
              <li key={m._id}>
                <button type="button" className="st-row" onClick={() => setEditing(m)}>
                  <Avatar text={initialsOf(m.first_name, m.last_name)} />
                  <span className="st-row-text">
                    <span className="st-row-title">
                      {nameOf(m) || m.email} <RoleBadge role={m.role} />
                    </span>
                    <span className="st-row-sub">{m.email}</span>
                  </span>
                  <span aria-hidden="true">›</span>
                </button>
              </li>
            ))}
          </ul>
        ) : null}
      </section>

      {list && list.invitations.length > 0 ? (
        <section className="st-section" aria-labelledby="pending-invitations-title">
          <div className="st-section-head">
            <h2 id="pending-invitations-title">Pending invitations</h2>
          </div>
          <ul className="st-rows">
            {list.invitations.map((i) => (
              <InvitationRow
                key={i._id}
                invitation={i}
                now={load.state === 'ready' ? load.loadedAt : 0}
                onChanged={reload}
              />
            ))}
          </ul>
        </section>
      ) : null}

      {inviting ? <InviteDialog onClose={() => setInviting(false)} onSent={() => void refresh()} /> : null}
      {editing ? (
        <EditDialog key={editing._id} member={editing} onClose={() => setEditing(null)} onChanged={reload} />
      ) : null}
    </div>
  );
}
