// The outcome of a run: what was created, the first failures by row, and what was left out.
import { Button, Card } from '../../../../../components';
import type { ImportResult } from '../../../../../services/products/import';
import { plural } from './plural';

const were = (count: number) => (count === 1 ? 'was' : 'were');

function headline(result: ImportResult): string {
  if (result.notStarted > 0) return 'Import stopped';
  return result.failed > 0 ? 'Imported with issues' : 'Import complete';
}

export function ImportResultView({ result, onDone }: { result: ImportResult; onDone: () => void }) {
  const notes = [
    result.skippedRows > 0
      ? `${plural(result.skippedRows, 'row')} with errors ${were(result.skippedRows)} skipped.`
      : null,
    result.orphanRows > 0
      ? `${plural(result.orphanRows, 'variant row')} without their product ${were(result.orphanRows)} not imported.`
      : null,
    result.notStarted > 0
      ? `The import was stopped: ${plural(result.notStarted, 'product')} ${were(result.notStarted)} not imported.`
      : null,
  ].filter((n): n is string => n !== null);

  return (
    <Card padding="none">
      <div className="pim-head" role="status">
        <h2>{headline(result)}</h2>
        <p>
          {plural(result.success, 'product')} were imported to your store
          {result.failed > 0 ? `. ${result.failed.toLocaleString('en-KE')} could not be imported.` : '.'}
        </p>
        {result.errors.length > 0 ? (
          <ul className="pim-failures" aria-label="Products that could not be imported">
            {result.errors.slice(0, 5).map((line) => (
              <li key={line}>{line}</li>
            ))}
          </ul>
        ) : null}
        {notes.map((note) => (
          <p key={note} className="pim-subdued">
            {note}
          </p>
        ))}
      </div>
      <div className="pim-actions">
        <Button onClick={onDone}>View products</Button>
      </div>
    </Card>
  );
}
