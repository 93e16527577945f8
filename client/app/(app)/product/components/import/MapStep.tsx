// Step one: which column of the file fills each product field.
import { Button, Card, Select } from '../../../../../components';
import {
  columnChoices,
  FIELD_GROUPS,
  PRODUCT_FIELDS,
  REQUIRED_FIELDS,
} from '../../../../../services/products/import';
import { useImportStore } from '../../../../../stores/import';

const NONE = 'none';

export function MapStep({ onNext }: { onNext: () => void }) {
  const { headers, mapping, fileName, setMapping } = useImportStore();
  const mapped = PRODUCT_FIELDS.filter((f) => mapping[f.key] !== undefined).length;
  const ready = REQUIRED_FIELDS.every((key) => mapping[key] !== undefined);

  return (
    <Card padding="none">
      <div className="pim-head">
        <h2>Map your columns</h2>
        <p>
          We found {headers.length} columns in {fileName}. Map them to the matching Tendora fields below.
        </p>
        <p className="pim-subdued" aria-live="polite">
          {mapped} of {PRODUCT_FIELDS.length} mapped.
        </p>
      </div>
      <table className="pim-table pim-map">
        <thead>
          <tr>
            <th scope="col">Tendora field</th>
            <th scope="col">Column in your file</th>
          </tr>
        </thead>
        {FIELD_GROUPS.map((group) => (
          <tbody key={group}>
            <tr className="pim-group">
              <th scope="rowgroup" colSpan={2}>
                {group}
              </th>
            </tr>
            {PRODUCT_FIELDS.filter((f) => f.group === group).map((field) => {
              const choices = columnChoices(headers, mapping, field.key);
              const current = mapping[field.key];
              const index = current === undefined ? -1 : headers.indexOf(current);
              return (
                <tr key={field.key}>
                  <th scope="row" className="pim-field">
                    <span>{field.label}</span>
                    {field.required ? <span className="pim-required">Required</span> : null}
                  </th>
                  <td>
                    <Select
                      label={field.label}
                      labelHidden
                      value={index < 0 ? NONE : `h${index}`}
                      options={[
                        { value: NONE, label: 'Do not import' },
                        ...choices.map((c, i) => ({ value: `h${i}`, label: c.label, disabled: c.disabled })),
                      ]}
                      onChange={(value) =>
                        setMapping(
                          field.key,
                          value === NONE ? null : (headers[Number(value.slice(1))] ?? null),
                        )
                      }
                    />
                  </td>
                </tr>
              );
            })}
          </tbody>
        ))}
      </table>
      <div className="pim-actions">
        <Button onClick={onNext} disabled={!ready}>
          Review data
        </Button>
      </div>
    </Card>
  );
}
