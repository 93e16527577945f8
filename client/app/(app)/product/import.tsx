// The product import wizard: map the file's columns, review its rows, then create the products.
import { useEffect, useRef } from 'react';
import { Navigate, useNavigate } from 'react-router-dom';
import { IconButton } from '../../../components';
import { useImportStore } from '../../../stores/import';
import { ConfirmStep } from './components/import/ConfirmStep';
import { ImportResultView } from './components/import/ImportResultView';
import { MapStep } from './components/import/MapStep';
import { ReviewStep } from './components/import/ReviewStep';
import { ensureImportStyles } from './components/import/styles';
import { useImportRun } from './lib/useImportRun';

ensureImportStyles();

export default function ImportProductsScreen() {
  const navigate = useNavigate();
  const { headers, rows, step, result, importing, setStep, revalidate, reset } = useImportStore();
  const run = useImportRun();
  const title = useRef<HTMLHeadingElement | null>(null);

  // Each step starts at its top with focus on the heading, so nobody is left on a button that is gone.
  useEffect(() => {
    title.current?.scrollIntoView({ block: 'end' });
    title.current?.focus({ preventScroll: true });
  }, [step, result]);

  if (headers.length === 0 || rows.length === 0) return <Navigate to="/products" replace />;

  function leave() {
    if (importing) return;
    reset();
    navigate('/products', { replace: true });
  }

  return (
    <div className="pim-screen td-root">
      <header className="pim-top">
        <IconButton label="Back to products" onClick={leave} disabled={importing}>
          ←
        </IconButton>
        <h1 ref={title} tabIndex={-1}>
          Import products
        </h1>
        {result ? null : <span className="pim-subdued">{step + 1} of 3</span>}
      </header>
      {result ? (
        <ImportResultView result={result} onDone={leave} />
      ) : step === 0 ? (
        <MapStep
          onNext={() => {
            revalidate();
            setStep(1);
          }}
        />
      ) : step === 1 ? (
        <ReviewStep onBack={() => setStep(0)} onNext={() => setStep(2)} />
      ) : (
        <ConfirmStep run={run} onBack={() => setStep(1)} />
      )}
    </div>
  );
}
