// The business row and its dialog: name, e-mail, phone, description and both logos.
import { useEffect, useRef, useState } from 'react';
import { storageAPI } from '../../../../../services/api/storage';
import { compressImage } from '../../../../../services/products/images';
import { COUNTRY_FLAG_URL } from '../../../../../services/outsideLinks';
import { Button } from '../../../../../components/ui/Button';
import { TextField } from '../../../../../components/ui/fields';
import { toast } from '../../../../../components/ui/toastStore';
import { uploadedUrlOf } from '../../lib/account';
import { storeIdOf } from '../../lib/general';
import { FormDialog } from '../FormDialog';
import { recOf, saveSellerProfile, textOf, useSellerFields } from '../saveSellerProfile';
import { Row, Rows, Section } from '../SettingsRows';

/** A logo as the dialog holds it: the stored address, a newly picked file, or removed. */
type LogoChoice =
  | { kind: 'stored'; url: string | null }
  | { kind: 'picked'; file: File; preview: string }
  | { kind: 'removed' };

function LogoPicker({
  label,
  wide,
  choice,
  onChange,
  disabled,
}: {
  label: string;
  wide?: boolean;
  choice: LogoChoice;
  onChange: (c: LogoChoice) => void;
  disabled: boolean;
}) {
  const input = useRef<HTMLInputElement>(null);
  const src = choice.kind === 'picked' ? choice.preview : choice.kind === 'stored' ? choice.url : null;
  return (
    <div style={{ display: 'flex', alignItems: 'center', gap: 12 }}>
      <span
        className="st-avatar"
        style={{ width: wide ? 120 : 56, height: 56, background: src ? 'transparent' : undefined }}
        aria-hidden="true"
      >
        {src ? <img src={src} alt="" style={{ objectFit: 'contain' }} /> : '+'}
      </span>
      <span style={{ display: 'flex', flexDirection: 'column', gap: 4, flex: 1 }}>
        <strong>{label}</strong>
        <span style={{ display: 'flex', gap: 8 }}>
          <Button
            variant="secondary"
            disabled={disabled}
            onClick={() => input.current?.click()}
            aria-label={`${src ? 'Replace' : 'Choose image'} for ${label.toLowerCase()}`}
          >
            {src ? 'Replace' : 'Choose image'}
          </Button>
          {src ? (
            <Button
              variant="plain"
              disabled={disabled}
              onClick={() => onChange({ kind: 'removed' })}
              aria-label={`Remove ${label.toLowerCase()}`}
            >
              Remove
            </Button>
          ) : null}
        </span>
      </span>
      <input
        ref={input}
        type="file"
        accept="image/*"
        hidden
        aria-hidden="true"
        tabIndex={-1}
        onChange={(e) => {
          const file = e.target.files?.[0];
          e.target.value = '';
          if (file) onChange({ kind: 'picked', file, preview: URL.createObjectURL(file) });
        }}
      />
    </div>
  );
}

/** What the save sends for a logo: its new address, null when removed, nothing when unchanged. */
async function logoValue(choice: LogoChoice): Promise<{ url: string } | null | undefined> {
  if (choice.kind === 'stored') return undefined;
  if (choice.kind === 'removed') return null;
  const file = await compressImage(choice.file, 'logo');
  const form = new FormData();
  form.append('file', file, 'logo.jpg');
  const url = uploadedUrlOf((await storageAPI.upload(form, 'seller-assets')).data);
  if (!url) throw new Error('The upload answered no address');
  return { url };
}

function EditBusinessDialog({ onClose }: { onClose: () => void }) {
  const seller = useSellerFields();
  const [name, setName] = useState(textOf(seller.store_name));
  const [email, setEmail] = useState(textOf(seller.business_email));
  const [phone, setPhone] = useState(textOf(seller.phone));
  const [description, setDescription] = useState(textOf(seller.description));
  const [logo, setLogo] = useState<LogoChoice>({
    kind: 'stored',
    url: textOf(recOf(seller.logo).url) || null,
  });
  const [banner, setBanner] = useState<LogoChoice>({
    kind: 'stored',
    url: textOf(recOf(seller.banner).url) || null,
  });
  const [saving, setSaving] = useState(false);

  useEffect(
    () => () => {
      for (const c of [logo, banner]) if (c.kind === 'picked') URL.revokeObjectURL(c.preview);
    },
    [logo, banner],
  );

  const save = async () => {
    if (!name.trim() || saving) return;
    setSaving(true);
    try {
      const body: Record<string, unknown> = {
        store_name: name.trim(),
        business_email: email.trim(),
        phone: phone.trim(),
        description: description.trim(),
      };
      const [logoSent, bannerSent] = await Promise.all([logoValue(logo), logoValue(banner)]);
      if (logoSent !== undefined) body.logo = logoSent;
      if (bannerSent !== undefined) body.banner = bannerSent;
      await saveSellerProfile(body);
      onClose();
    } catch {
      toast('Failed to update business details. Please try again.', { tone: 'critical' });
    } finally {
      setSaving(false);
    }
  };

  return (
    <FormDialog
      title="Edit business details"
      busy={saving}
      onClose={onClose}
      submitLabel="Save"
      submitDisabled={!name.trim()}
      onSubmit={() => void save()}
    >
      <LogoPicker label="Square logo" choice={logo} onChange={setLogo} disabled={saving} />
      <LogoPicker label="Horizontal logo" wide choice={banner} onChange={setBanner} disabled={saving} />
      <TextField label="Store name" placeholder="Your store name" value={name} onChange={setName} />
      <TextField label="Business email" type="email" value={email} onChange={setEmail} autoComplete="email" />
      <TextField label="Phone" type="tel" value={phone} onChange={setPhone} autoComplete="tel" />
      <div className="td-field">
        <label htmlFor="store-description" className="td-label">
          Store description
        </label>
        <div className="td-input-wrap">
          <textarea
            id="store-description"
            className="td-input"
            rows={3}
            placeholder="Tell customers about your business"
            value={description}
            onChange={(e) => setDescription(e.target.value)}
          />
        </div>
      </div>
      <button type="submit" hidden />
    </FormDialog>
  );
}

export function BusinessDetails() {
  const seller = useSellerFields();
  const [open, setOpen] = useState(false);
  return (
    <Section title="Business details" subtitle="Your legal business name and address used across Tendora.">
      <Rows>
        <Row
          leading={
            <img
              src={COUNTRY_FLAG_URL}
              alt=""
              width={30}
              height={20}
              style={{ borderRadius: 2, border: '1px solid #E1E3E5' }}
            />
          }
          title={textOf(seller.store_name) || 'Store name'}
          sub={`${storeIdOf(seller)} · Kenya`}
          onClick={() => setOpen(true)}
        />
      </Rows>
      {open ? <EditBusinessDialog onClose={() => setOpen(false)} /> : null}
    </Section>
  );
}
