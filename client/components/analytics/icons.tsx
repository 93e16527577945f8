// Small line icons of the section, drawn as SVG so they do not depend on an emoji font.
const PATHS: Record<string, string> = {
  calendar: 'M4 6h16v14H4zM4 10h16M8 3v5M16 3v5',
  link: 'M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1',
  globe: 'M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18zM3 12h18M12 3c3 3.5 3 14.5 0 18M12 3c-3 3.5-3 14.5 0 18',
  pin: 'M12 21s-7-6.5-7-12a7 7 0 0 1 14 0c0 5.5-7 12-7 12zM12 11a2 2 0 1 0 0-4 2 2 0 0 0 0 4z',
  home: 'M3 11l9-8 9 8M5 9v11h14V9',
  tag: 'M3 12V3h9l9 9-9 9zM7.5 7.5h.01',
  grid: 'M4 4h7v7H4zM13 4h7v7h-7zM4 13h7v7H4zM13 13h7v7h-7z',
  search: 'M11 4a7 7 0 1 0 0 14 7 7 0 0 0 0-14zM20 20l-4-4',
  page: 'M6 3h9l4 4v14H6zM14 3v5h5',
  cart: 'M3 4h2l2.5 11h11L21 7H6.5M9 20h.01M18 20h.01',
  card: 'M3 6h18v12H3zM3 10h18',
  user: 'M12 12a4 4 0 1 0 0-8 4 4 0 0 0 0 8zM4 21a8 8 0 0 1 16 0',
  store: 'M4 9l1-5h14l1 5M4 9v11h16V9M4 9h16',
};

export const KIND_ICONS: Record<string, string> = {
  home: 'home',
  product: 'tag',
  collection: 'grid',
  search: 'search',
  page: 'page',
  cart: 'cart',
  checkout: 'card',
  account: 'user',
};

export function Icon({
  name,
  size = 16,
  colour = 'currentColor',
}: {
  name: string;
  size?: number;
  colour?: string;
}) {
  return (
    <svg
      aria-hidden="true"
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke={colour}
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      style={{ flex: 'none', verticalAlign: '-3px' }}
    >
      <path d={PATHS[name] ?? PATHS.page} />
    </svg>
  );
}

export function Dot({ colour }: { colour: string }) {
  return (
    <span
      aria-hidden="true"
      style={{
        display: 'inline-block',
        width: 10,
        height: 10,
        borderRadius: 9999,
        background: colour,
        flex: 'none',
      }}
    />
  );
}
