/** "1 product", "3 products", "1,204 rows". */
export function plural(count: number, word: string): string {
  return `${count.toLocaleString('en-KE')} ${word}${count === 1 ? '' : 's'}`;
}
