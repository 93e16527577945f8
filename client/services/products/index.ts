// The product screens' rules: editor form and payloads, variants, categories, images, and the list.
export * from './categories';
export * from './description';
export * from './form';
export * from './images';
export * from './list';
export * from './variants';
export * from './notices';
