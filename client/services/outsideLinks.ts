// Outside addresses and host lists the store settings show or check against. Each is a build setting
// (VITE_…) with a working default, so a build for another market or a moved checker needs no code.

const env = import.meta.env;

/** The KRA iTax page where anyone can check that a PIN is registered. */
export const KRA_PIN_CHECKER_URL: string =
  env.VITE_KRA_PIN_CHECKER_URL ?? 'https://itax.kra.go.ke/KRA-Portal/pinChecker.htm';

/** Where a suspended shop writes to. */
export const SUPPORT_EMAIL: string = env.VITE_SUPPORT_EMAIL ?? 'support@tendora.shop';

// Kenya's flag drawn inline, so the business row shows it offline as well.
const KENYA_FLAG =
  'data:image/svg+xml,' +
  encodeURIComponent(
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 20"><rect width="30" height="20" fill="#fff"/>' +
      '<rect width="30" height="5.4" fill="#000"/><rect y="6.6" width="30" height="6.8" fill="#BB0000"/>' +
      '<rect y="14.6" width="30" height="5.4" fill="#006600"/><ellipse cx="15" cy="10" rx="2.6" ry="6" ' +
      'fill="#BB0000" stroke="#000" stroke-width=".6"/></svg>',
  );

/** The flag image of the shop's country. */
export const COUNTRY_FLAG_URL: string = env.VITE_COUNTRY_FLAG_URL ?? KENYA_FLAG;

export type SocialNetwork = 'corvana' | 'instagram' | 'twitter' | 'facebook' | 'tiktok' | 'youtube';

function hosts(setting: string | undefined, fallback: string[]): string[] {
  const listed = (setting ?? '')
    .split(',')
    .map((h) => h.trim().toLowerCase())
    .filter(Boolean);
  return listed.length ? listed : fallback;
}

/** Each network's own host names; a link's host is one of them or ends with "." and one of them. */
export const SOCIAL_NETWORK_HOSTS: Readonly<Record<SocialNetwork, readonly string[]>> = {
  corvana: hosts(env.VITE_CORVANA_HOSTS, ['corvana.com']),
  instagram: hosts(env.VITE_INSTAGRAM_HOSTS, ['instagram.com', 'instagr.am']),
  twitter: hosts(env.VITE_TWITTER_HOSTS, ['x.com', 'twitter.com']),
  facebook: hosts(env.VITE_FACEBOOK_HOSTS, ['facebook.com', 'fb.com', 'fb.me']),
  tiktok: hosts(env.VITE_TIKTOK_HOSTS, ['tiktok.com']),
  youtube: hosts(env.VITE_YOUTUBE_HOSTS, ['youtube.com', 'youtu.be']),
};
