// The file the owner picks or drops.

/** A name ending in .csv or a text/csv type; spreadsheets save CSV under either. */
export function isCsvFile(file: { name: string; type: string }): boolean {
  return file.name.toLowerCase().endsWith('.csv') || file.type.split(';')[0]?.trim() === 'text/csv';
}

export function fileSizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}
