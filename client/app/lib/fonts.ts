// The interface font is bundled with the app (imported in main.tsx); this waits until its weights are usable.
export const FONT_WEIGHTS = [400, 500, 600, 700, 800] as const;

export async function loadInterfaceFont(
  fonts: FontFaceSet | undefined = globalThis.document?.fonts,
): Promise<void> {
  if (!fonts) return;
  await Promise.all(FONT_WEIGHTS.map((w) => fonts.load(`${w} 16px "Plus Jakarta Sans"`)));
}
