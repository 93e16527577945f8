import type { Product } from '../../records';

// A small shop: plain products, one with a single variant, a shirt on a size × colour grid, and a
// variant barcode that clashes with another product's own barcode.
export const SUGAR: Product = {
  _id: 'p-sugar',
  title: 'Sugar 1kg',
  price: 185,
  stock: 60,
  sku: 'SUG-1',
  barcode: '6001',
};
export const MILK: Product = { _id: 'p-milk', title: 'Fresh Milk', price: 65, stock: 3, barcode: '6002' };
export const FREE: Product = { _id: 'p-free', title: 'Free Bag', price: 0 };
export const CAP: Product = {
  _id: 'p-cap',
  title: 'Cap',
  price: 300,
  variants: [{ _id: 'v-cap', name: 'One size', price: 320, barcode: '7001' }],
};
export const SHIRT: Product = {
  _id: 'p-shirt',
  title: 'Shirt',
  price: 900,
  variants: [
    { _id: 'v-rs', name: 'Red / S', options: { colour: 'Red', size: 'S' }, price: 900, stock: 0 },
    { _id: 'v-rm', name: 'Red / M', options: { colour: 'Red', size: 'M' }, price: 950, stock: 4 },
    { _id: 'v-bs', name: 'Blue / S', options: { colour: 'Blue', size: 'S' }, price: 900, stock: 2 },
    {
      _id: 'v-bm',
      name: 'Blue / M',
      options: { colour: 'Blue', size: 'M' },
      price: 950,
      stock: 0,
      barcode: '6001',
    },
    { _id: 'v-gl', name: 'Green / L', options: { colour: 'Green', size: 'L' }, price: 990, is_active: false },
  ],
};
export const ARCHIVED: Product = {
  _id: 'p-old',
  title: 'Old Stock',
  price: 10,
  status: 'Archived',
  barcode: '9999',
};

export const SHOP: Product[] = [SUGAR, MILK, FREE, CAP, SHIRT, ARCHIVED];
