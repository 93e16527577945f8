// QR codes drawn locally as inline SVG: error correction M, a quiet zone of one module.
import qrcode from 'qrcode-generator';

// The encoder reads one byte per character, so the text goes in as its UTF-8 bytes.
function utf8Binary(text: string): string {
  return Array.from(new TextEncoder().encode(text), (b) => String.fromCharCode(b)).join('');
}

/** SVG of `content` sized `px` square; null when the content is empty or does not fit a QR code. */
export function qrSvg(content: string, px: number, label = 'QR code'): string | null {
  if (content === '') return null;
  let qr: ReturnType<typeof qrcode>;
  try {
    qr = qrcode(0, 'M');
    qr.addData(utf8Binary(content), 'Byte');
    qr.make();
  } catch {
    return null;
  }
  const count = qr.getModuleCount();
  const size = count + 2;
  let path = '';
  for (let row = 0; row < count; row++) {
    for (let col = 0; col < count; col++) {
      if (qr.isDark(row, col)) path += `M${col + 1} ${row + 1}h1v1h-1z`;
    }
  }
  const title = label.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" class="qr" role="img" width="${px}" height="${px}" ` +
    `viewBox="0 0 ${size} ${size}" shape-rendering="crispEdges"><title>${title}</title>` +
    `<rect width="${size}" height="${size}" fill="#fff"/><path d="${path}" fill="#000"/></svg>`
  );
}
