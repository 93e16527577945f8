// Reading a CSV file into a header row and data rows.
import Papa from 'papaparse';

export interface ParsedCsv {
  headers: string[];
  rows: string[][];
}

/**
 * Quoted fields may hold commas, line breaks and doubled quotes; blank lines are dropped and every
 * field is trimmed. The first record is the header row.
 */
export function parseCSV(text: string): ParsedCsv {
  // Spreadsheet programs often start a UTF-8 file with a byte-order mark.
  const body = text.startsWith('\uFEFF') ? text.slice(1) : text;
  const parsed = Papa.parse<string[]>(body, { skipEmptyLines: 'greedy', delimiter: ',' });
  const records = parsed.data.map((record) => record.map((cell) => cell.trim()));
  const [headers = [], ...rows] = records;
  return { headers, rows };
}
