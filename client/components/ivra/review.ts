// The cards' one way into a form: refuse while the page is saving or dirty, stage the draft again
// checked, close the sheet on narrow screens, and open the form with the draft's key.
import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { IVRA_SAVING_MESSAGE, IVRA_UNSAVED_MESSAGE } from '../../services/ivra/limits';
import { useIvraStore } from '../../stores/ivra';
import { useResponsive } from '../../stores/responsive';
import { useUnsavedChangesStore } from '../../stores/unsavedChanges';

export function useIvraReview(stage: () => string, formPath: string, param: string) {
  const navigate = useNavigate();
  const { isDesktop } = useResponsive();
  const [error, setError] = useState<string | null>(null);
  const review = () => {
    const unsaved = useUnsavedChangesStore.getState();
    if (unsaved.isSaving) return setError(IVRA_SAVING_MESSAGE);
    if (unsaved.isDirty) return setError(IVRA_UNSAVED_MESSAGE);
    try {
      const key = stage();
      setError(null);
      if (!isDesktop) useIvraStore.getState().closePanel();
      navigate(`${formPath}?${param}=${encodeURIComponent(key)}`);
    } catch (err) {
      setError(err instanceof Error && err.message ? err.message : "Couldn't prepare this draft.");
    }
  };
  return { review, error };
}

export const EXPENSE_FORM_PATH = '/finance/expenses/new';
export const ORDER_FORM_PATH = '/create-order';
