// The shop's storefront address: its active primary domain, else any active domain, else its slug
// under the storefront base domain. Only a bare host name from the service is taken, so a reply can
// never turn "View store" or "Share store" into another scheme, a path or a credentialed address.
import { useEffect, useState } from 'react';
import { sellerAPI } from '../api/seller';

export const STOREFRONT_BASE_DOMAIN: string = import.meta.env.VITE_STOREFRONT_DOMAIN ?? 'tendora.shop';

const LABEL = /^(?!-)[a-z0-9-]{1,63}(?<!-)$/;

export function isBareHost(value: string): boolean {
  const host = value.toLowerCase();
  if (host.length > 253 || !host.includes('.')) return false;
  return host.split('.').every((label) => LABEL.test(label));
}

type Rec = Record<string, unknown>;
const isRec = (v: unknown): v is Rec => typeof v === 'object' && v !== null;

export function storeUrlOf(profile: unknown, baseDomain: string = STOREFRONT_BASE_DOMAIN): string {
  if (!isRec(profile)) return '';
  const domains = Array.isArray(profile.custom_domains) ? profile.custom_domains.filter(isRec) : [];
  const active = domains.filter((d) => d.status === 'active');
  const chosen = active.find((d) => d.primary === true) ?? active[0];
  const domain = typeof chosen?.domain === 'string' ? chosen.domain.trim().toLowerCase() : '';
  if (domain) return isBareHost(domain) ? domain : '';
  const slug = typeof profile.slug === 'string' ? profile.slug.trim().toLowerCase() : '';
  if (!slug) return '';
  const host = `${slug}.${baseDomain}`;
  return isBareHost(host) ? host : '';
}

let cached: Promise<string> | null = null;

/** Read once per run and kept; a failed read leaves the address empty and is tried again next time. */
export function useStoreUrl(): string {
  const [url, setUrl] = useState('');
  useEffect(() => {
    let live = true;
    cached ??= sellerAPI.getProfile().then(
      (res) => storeUrlOf(res.data),
      () => {
        cached = null;
        return '';
      },
    );
    void cached.then((u) => live && setUrl(u));
    return () => {
      live = false;
    };
  }, []);
  return url;
}
