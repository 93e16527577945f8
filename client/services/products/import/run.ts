// Creating the planned products one at a time. A rejected product is counted and the run goes on; a
// stop request is honoured between products, never in the middle of one.
import { isApiError, replyErrorText } from '../../api/http';
import type { ColumnMapping } from './fields';
import { buildPayload, type ImportPayload } from './payload';
import type { ImportPlan } from './plan';
import { cellReader } from './validate';

export interface ImportResult {
  success: number;
  failed: number;
  /** One line per failed product: Row 4 "Kikoi shirt": the reason. */
  errors: string[];
  /** Products not attempted because the run was stopped. */
  notStarted: number;
  skippedRows: number;
  orphanRows: number;
}

export interface RunOptions {
  create: (payload: ImportPayload) => Promise<unknown>;
  /** Called after each product with the share done, 0 to 100, and the count done. */
  onProgress?: (percent: number, done: number) => void;
  shouldStop?: () => boolean;
}

function failureText(err: unknown): string {
  if (isApiError(err) && err.response) {
    const text = replyErrorText(err.response.data);
    if (text) return text;
  }
  if (err instanceof Error && err.message) return err.message;
  return 'Unknown error';
}

export async function runImport(
  rows: readonly (readonly string[])[],
  headers: readonly string[],
  mapping: ColumnMapping,
  plan: ImportPlan,
  options: RunOptions,
): Promise<ImportResult> {
  const cell = cellReader(headers, mapping);
  const result: ImportResult = {
    success: 0,
    failed: 0,
    errors: [],
    notStarted: 0,
    skippedRows: plan.skippedRows.length,
    orphanRows: plan.orphanRows.length,
  };
  const total = plan.groups.length;
  for (const [done, group] of plan.groups.entries()) {
    if (options.shouldStop?.()) {
      result.notStarted = total - done;
      break;
    }
    const payload = buildPayload(cell, rows, group);
    try {
      await options.create(payload);
      result.success++;
    } catch (err) {
      result.failed++;
      result.errors.push(`Row ${group.productRow + 1} "${payload.title}": ${failureText(err)}`);
    }
    options.onProgress?.(((done + 1) / total) * 100, done + 1);
  }
  return result;
}
