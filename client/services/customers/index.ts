// The customer screens' rules: names, amounts, the list, forms, segments, files and replies.
export * from './rules';
export * from './list';
export * from './form';
export * from './segments';
export * from './csv';
export * from './replies';
