import { describe, expect, it } from 'vitest';
import {
  buildCategoryTree,
  categoriesFromReply,
  categoryPayload,
  searchCategories,
  type Category,
} from './categories';

const categories: Category[] = [
  { _id: 'fashion', name: 'Fashion', parent_id: null },
  { _id: 'men', name: 'Men', parent_id: 'fashion' },
  { _id: 'shirts', name: 'Shirts', parent_id: 'men' },
  { _id: 'collars', name: 'Collars', parent_id: 'shirts' },
  { _id: 'food', name: 'Food' },
];
const tree = buildCategoryTree(categories);

describe('buildCategoryTree', () => {
  it('puts records without a parent at the root and stops at three levels', () => {
    expect(tree.map((n) => n._id)).toEqual(['fashion', 'food']);
    const shirts = tree[0]?.children[0]?.children[0];
    expect(shirts?._id).toBe('shirts');
    expect(shirts?.children).toEqual([]);
  });

  it('reads the list from the body or its categories member', () => {
    expect(categoriesFromReply({ categories }).length).toBe(5);
    expect(categoriesFromReply(categories).length).toBe(5);
    expect(categoriesFromReply({ error: 'x' })).toEqual([]);
  });
});

describe('categoryPayload', () => {
  it.each([
    { chosen: 'fashion', screen: 'edit', out: { category_id: 'fashion', sub_category_id: null } },
    { chosen: 'fashion', screen: 'add', out: { category_id: 'fashion' } },
    { chosen: 'men', screen: 'edit', out: { category_id: 'fashion', sub_category_id: 'men' } },
    { chosen: 'shirts', screen: 'add', out: { category_id: 'fashion', sub_category_id: 'shirts' } },
    { chosen: 'gone', screen: 'edit', out: { category_id: 'gone', sub_category_id: null } },
    { chosen: '', screen: 'edit', out: { category_id: null, sub_category_id: null } },
    { chosen: '', screen: 'add', out: {} },
  ] as const)('$chosen on the $screen screen', ({ chosen, screen, out }) => {
    expect(categoryPayload(tree, chosen, screen)).toEqual(out);
  });
});

describe('searchCategories', () => {
  it('lists a matching category with all its descendants and their paths', () => {
    expect(searchCategories(tree, 'men')).toEqual([
      { id: 'men', path: 'Fashion › Men' },
      { id: 'shirts', path: 'Fashion › Men › Shirts' },
    ]);
    expect(searchCategories(tree, '  ')).toEqual([]);
  });
});
