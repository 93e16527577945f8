// The category tree (at most three levels) and the two category fields a saved product carries.
export interface Category {
  _id: string;
  name: string;
  parent_id?: string | null;
  icon?: string;
}

export interface CategoryNode extends Category {
  children: CategoryNode[];
}

export const CATEGORY_PATH_SEPARATOR = ' › ';
const MAX_DEPTH = 3;

function isCategory(value: unknown): value is Category {
  if (typeof value !== 'object' || value === null) return false;
  const { _id, name } = value as Record<string, unknown>;
  return typeof _id === 'string' && _id !== '' && typeof name === 'string';
}

/** The categories of a `categoryAPI.list` reply: the body itself or its `categories` member. */
export function categoriesFromReply(data: unknown): Category[] {
  const list = Array.isArray(data)
    ? data
    : typeof data === 'object' &&
        data !== null &&
        Array.isArray((data as { categories?: unknown }).categories)
      ? ((data as { categories: unknown[] }).categories as unknown[])
      : [];
  return list.filter(isCategory);
}

function parentKey(category: Category): string | null {
  const parent = category.parent_id;
  return parent === null || parent === undefined || parent === '' ? null : String(parent);
}

export function buildCategoryTree(categories: readonly Category[]): CategoryNode[] {
  const byParent = new Map<string, Category[]>();
  for (const c of categories) {
    const parent = parentKey(c);
    if (parent === null) continue;
    const siblings = byParent.get(parent) ?? [];
    siblings.push(c);
    byParent.set(parent, siblings);
  }
  const attach = (category: Category, depth: number): CategoryNode => ({
    ...category,
    children:
      depth < MAX_DEPTH ? (byParent.get(String(category._id)) ?? []).map((c) => attach(c, depth + 1)) : [],
  });
  return categories.filter((c) => parentKey(c) === null).map((c) => attach(c, 1));
}

/** The nodes from the root down to the category with this id, or null when the tree lacks it. */
export function categoryPath(tree: readonly CategoryNode[], id: string): CategoryNode[] | null {
  for (const node of tree) {
    if (node._id === id) return [node];
    const below = categoryPath(node.children, id);
    if (below) return [node, ...below];
  }
  return null;
}

export function categoryNames(categories: readonly Category[]): Map<string, string> {
  return new Map(categories.map((c) => [c._id, c.name]));
}

export interface CategoryFields {
  category_id?: string | null;
  sub_category_id?: string | null;
}

/**
 * The category fields of a save. A root gives itself and no sub-category; a deeper category gives its
 * root and itself; an id the tree lacks goes as the category alone. The add screen sends only the
 * root's own field for a root, and nothing when no category was chosen.
 */
export function categoryPayload(
  tree: readonly CategoryNode[],
  chosen: string,
  screen: 'edit' | 'add',
): CategoryFields {
  if (!chosen) return screen === 'edit' ? { category_id: null, sub_category_id: null } : {};
  const path = categoryPath(tree, chosen);
  if (!path) return { category_id: chosen, sub_category_id: null };
  const root = path[0]?._id ?? chosen;
  if (path.length === 1)
    return screen === 'edit' ? { category_id: root, sub_category_id: null } : { category_id: root };
  return { category_id: root, sub_category_id: chosen };
}

export interface CategoryMatch {
  id: string;
  path: string;
}

/** Categories whose name holds the query, each followed by all its descendants, with their paths. */
export function searchCategories(tree: readonly CategoryNode[], query: string): CategoryMatch[] {
  const needle = query.trim().toLowerCase();
  if (!needle) return [];
  const out: CategoryMatch[] = [];
  const seen = new Set<string>();
  const emit = (node: CategoryNode, trail: string[]) => {
    if (!seen.has(node._id)) {
      seen.add(node._id);
      out.push({ id: node._id, path: [...trail, node.name].join(CATEGORY_PATH_SEPARATOR) });
    }
    for (const child of node.children) emit(child, [...trail, node.name]);
  };
  const walk = (nodes: readonly CategoryNode[], trail: string[]) => {
    for (const node of nodes) {
      if (node.name.toLowerCase().includes(needle)) emit(node, trail);
      else walk(node.children, [...trail, node.name]);
    }
  };
  walk(tree, []);
  return out;
}

export function categoryLabel(tree: readonly CategoryNode[], id: string): string {
  const path = categoryPath(tree, id);
  return path ? path.map((n) => n.name).join(CATEGORY_PATH_SEPARATOR) : '';
}
