import { describe, expect, it } from 'vitest';
import { windowTitle } from './pageTitle';

describe('windowTitle', () => {
  it.each([
    ['/', 'Home · Tendora Seller'],
    ['/orders', 'Orders · Tendora Seller'],
    ['/orders/', 'Orders · Tendora Seller'],
    ['/product/add', 'Add product · Tendora Seller'],
    ['/product/64f0c0ffee0000000000abcd', 'Product · Tendora Seller'],
    ['/customers/new', 'New customer · Tendora Seller'],
    ['/customers/import', 'Customer · Tendora Seller'],
    ['/customers/segments/abc', 'Customer segment · Tendora Seller'],
    ['/customers/segments', 'Customer · Tendora Seller'],
    ['/finance/settings', 'Expenses · Tendora Seller'],
    ['/finance/accounts/mpesa', 'Account statements · Tendora Seller'],
    ['/online-store/themes/t1/customize', 'Customize theme · Tendora Seller'],
    ['/online-store/themes/t1', 'Tendora Seller'],
    ['/po/tok123', 'Purchase order · Tendora Seller'],
    ['/invite/tok123', 'Join store · Tendora Seller'],
    ['/notifications', 'Tendora Seller'],
    ['/pos', 'Tendora Seller'],
    ['/order/a/b', 'Tendora Seller'],
    ['/marketing/programs/p1', 'Tendora Seller'],
    ['/nowhere', 'Tendora Seller'],
  ])('%s', (path, title) => {
    expect(windowTitle(path)).toBe(title);
  });
});
