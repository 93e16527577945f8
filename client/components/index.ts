// The design system: every screen builds from these.
export * from './theme/tokens';
export { ensureStyles, ensureStyleSheet, type Tone } from './theme/styles';
export * from './ui/Button';
export * from './ui/Spinner';
export * from './ui/Text';
export * from './ui/fields';
export * from './ui/Select';
export * from './ui/controls';
export * from './ui/CodeInput';
export * from './ui/codeEntry';
export * from './ui/Dialog';
export * from './ui/Sheet';
export * from './ui/Toaster';
export * from './ui/toastStore';
export * from './ui/display';
export * from './ui/collections';
