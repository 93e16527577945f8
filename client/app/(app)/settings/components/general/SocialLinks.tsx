// The storefront's tagline, website and social network links, each checked against its network.
import { useState } from 'react';
import type { SocialNetwork } from '../../../../../services/outsideLinks';
import { TextField } from '../../../../../components/ui/fields';
import { toast } from '../../../../../components/ui/toastStore';
import { socialLinkError, SOCIAL_NETWORKS } from '../../lib/general';
import { FormDialog } from '../FormDialog';
import { recOf, saveSellerProfile, textOf, useSellerFields } from '../saveSellerProfile';
import { Row, Rows, Section } from '../SettingsRows';

type LinkKey = SocialNetwork | 'website';
const KEYS: readonly LinkKey[] = ['website', ...SOCIAL_NETWORKS.map((n) => n.key)];
const LABELS: Record<LinkKey, string> = {
  website: 'Website',
  ...(Object.fromEntries(SOCIAL_NETWORKS.map((n) => [n.key, n.label])) as Record<SocialNetwork, string>),
};

function SocialDialog({ onClose }: { onClose: () => void }) {
  const seller = useSellerFields();
  const stored = recOf(seller.social_links);
  const [tagline, setTagline] = useState(textOf(seller.tagline));
  const [links, setLinks] = useState<Record<LinkKey, string>>(
    () => Object.fromEntries(KEYS.map((k) => [k, textOf(stored[k])])) as Record<LinkKey, string>,
  );
  const [errors, setErrors] = useState<Partial<Record<LinkKey, string>>>({});
  const [saving, setSaving] = useState(false);

  const save = async () => {
    const found: Partial<Record<LinkKey, string>> = {};
    for (const k of KEYS) {
      const e = socialLinkError(k, links[k]);
      if (e) found[k] = e;
    }
    setErrors(found);
    if (Object.keys(found).length) return;
    setSaving(true);
    try {
      await saveSellerProfile({
        tagline: tagline.trim(),
        social_links: Object.fromEntries(KEYS.map((k) => [k, links[k].trim()])),
      });
      onClose();
    } catch {
      toast('Failed to update brand details. Please try again.', { tone: 'critical' });
    } finally {
      setSaving(false);
    }
  };

  return (
    <FormDialog
      title="Social Media"
      busy={saving}
      onClose={onClose}
      submitLabel="Save"
      onSubmit={() => void save()}
    >
      <TextField label="Tagline" value={tagline} onChange={setTagline} />
      {KEYS.map((k) => (
        <TextField
          key={k}
          label={LABELS[k]}
          type="url"
          inputMode="url"
          placeholder="https://"
          value={links[k]}
          error={errors[k]}
          onChange={(v) => {
            setLinks((prev) => ({ ...prev, [k]: v }));
            if (errors[k]) setErrors((prev) => ({ ...prev, [k]: undefined }));
          }}
        />
      ))}
      <button type="submit" hidden />
    </FormDialog>
  );
}

export function SocialLinks() {
  const seller = useSellerFields();
  const [open, setOpen] = useState(false);
  const set = Object.values(recOf(seller.social_links)).filter((v) => typeof v === 'string' && v).length;
  return (
    <Section title="Store assets">
      <Rows>
        <Row
          title="Social Media"
          sub="Integrate social media assets across sales channels, themes and apps"
          value={set ? `${set} linked` : undefined}
          onClick={() => setOpen(true)}
        />
      </Rows>
      {open ? <SocialDialog onClose={() => setOpen(false)} /> : null}
    </Section>
  );
}
