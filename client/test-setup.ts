import 'fake-indexeddb/auto';

// Form controls that measure themselves (a checkbox or switch inside a form) need a ResizeObserver,
// which jsdom lacks.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;
