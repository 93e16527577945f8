// What the empty panel suggests, by the page the user is on.

export function ivraSuggestions(path: string, options: { editor?: boolean; media?: boolean } = {}): string[] {
  if (options.editor)
    return [
      'Design a clean page using my brand colors',
      'Improve the headline and layout',
      'Add a section introducing my business',
      ...(options.media ? ['Find Pixabay photos or videos for the selected section'] : []),
    ];
  if (path.startsWith('/finance/accounts/'))
    return ['Reconcile these transactions', 'Which statement lines need a decision?'];
  if (path.startsWith('/finance/expenses'))
    return ['Add an expense of KES 300', 'What did we spend this month?'];
  if (path.startsWith('/finance'))
    return ['What did we spend this month?', 'Which statement lines are uncategorized?'];
  if (path.startsWith('/product') || path.startsWith('/inventory'))
    return ['Which products are running low?', 'What are our best sellers?'];
  if (path.startsWith('/customers') || path.startsWith('/tools/invoices'))
    return ['Which invoices are still unpaid?', 'Who owes us the most?'];
  return [
    'How much did we sell today?',
    'Which products are running low?',
    'Which invoices are still unpaid?',
  ];
}

export const IVRA_FOOTNOTE =
  'Ask Ivra to reconcile an account and it can match transactions and record supported entries in the background. Other drafts stay yours to review. Ivra never sends money.';
export const IVRA_EDITOR_FOOTNOTE =
  "Apply Ivra's changes directly to your editor, then review or undo them. Ivra never saves or publishes your theme.";
