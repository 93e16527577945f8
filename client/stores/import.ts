// The product import in progress: the file as read, how its columns map, what its rows lack, and the
// outcome of the run. Filled by the products tab's dialog, driven by the import wizard.
import { create } from 'zustand';
import {
  analyseCsvOffThread,
  validateRows,
  type ColumnMapping,
  type ImportResult,
  type ValidationEntry,
} from '../services/products/import';

export type ImportStep = 0 | 1 | 2;

export interface ImportState {
  csvText: string | null;
  headers: string[];
  rows: string[][];
  mapping: ColumnMapping;
  errors: ValidationEntry[];
  fileName: string;
  step: ImportStep;
  importing: boolean;
  result: ImportResult | null;
  /** Reads, maps and checks the file. Resolves to why it cannot be imported, or null once loaded. */
  loadCSV(text: string, fileName: string): Promise<string | null>;
  setMapping(fieldKey: string, header: string | null): void;
  revalidate(): void;
  setStep(step: ImportStep): void;
  reset(): void;
  setImporting(importing: boolean): void;
  setResult(result: ImportResult | null): void;
}

const EMPTY = {
  csvText: null,
  headers: [],
  rows: [],
  mapping: {},
  errors: [],
  fileName: '',
  step: 0 as ImportStep,
  importing: false,
  result: null,
};

export const useImportStore = create<ImportState>()((set, get) => ({
  ...EMPTY,
  async loadCSV(text, fileName) {
    const analysis = await analyseCsvOffThread(text);
    if (analysis.headers.length === 0 || analysis.rows.length === 0)
      return 'This file has no product rows. Add your products under the header row and upload it again.';
    if (analysis.refusal) return analysis.refusal;
    const { headers, rows, mapping, errors } = analysis;
    set({ csvText: text, fileName, headers, rows, mapping, errors, step: 0, importing: false, result: null });
    return null;
  },
  setMapping(fieldKey, header) {
    const rest = Object.entries(get().mapping).filter(([key]) => key !== fieldKey);
    set({ mapping: Object.fromEntries(header === null ? rest : [...rest, [fieldKey, header]]) });
  },
  revalidate() {
    const { rows, headers, mapping } = get();
    set({ errors: validateRows(rows, headers, mapping) });
  },
  setStep: (step) => set({ step }),
  reset: () => set(EMPTY),
  setImporting: (importing) => set({ importing }),
  setResult: (result) => set({ result }),
}));
