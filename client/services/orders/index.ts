// The order screens' rules: labels, the list query, sorting and figures, exports, the timeline, the
// detail's cards and the outside links.
export * from './labels';
export * from './format';
export * from './query';
export * from './list';
export * from './csv';
export * from './timeline';
export * from './links';
export * from './detail';
export * from './lists';
export * from './offline';
