// The stock screens' rules: the inventory view, stock transfers and price lists.
export * from './rows';
export * from './transfers';
export * from './priceLists';
