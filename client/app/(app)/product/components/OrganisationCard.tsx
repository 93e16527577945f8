// Category (drill-down or search), vendor, product type, collections and tags.
import { useState } from 'react';
import { Button, Card, Checkbox, Dialog, RadioGroup, space, TextField } from '../../../../components';
import { collectionAPI } from '../../../../services/api';
import {
  addTag,
  categoryLabel,
  removeTag,
  searchCategories,
  tagList,
  type CategoryNode,
  type ProductForm,
} from '../../../../services/products';
import type { Collection } from '../lib/useProductEditor';

export interface OrganisationCardProps {
  form: ProductForm;
  update: (patch: Partial<ProductForm>) => void;
  tree: CategoryNode[];
  collections: Collection[];
  onCollectionCreated: (collection: Collection) => void;
  productId?: string;
}

export function OrganisationCard({
  form,
  update,
  tree,
  collections,
  onCollectionCreated,
  productId,
}: OrganisationCardProps) {
  const [picking, setPicking] = useState(false);
  const [creating, setCreating] = useState(false);
  const [collectionQuery, setCollectionQuery] = useState('');
  const [tag, setTag] = useState('');
  const chosen = collections.filter((c) => form.collectionIds.includes(c._id));
  const needle = collectionQuery.trim().toLowerCase();
  const matches = needle
    ? collections.filter((c) => !form.collectionIds.includes(c._id) && c.title.toLowerCase().includes(needle))
    : [];

  return (
    <Card title="Product organization">
      <div className="pe-stack">
        <div className="pe-stack" style={{ gap: space[1] }}>
          <span className="pe-label">Category</span>
          <div className="pe-inline">
            <span>{form.category ? categoryLabel(tree, form.category) || 'Category' : 'No category'}</span>
            <Button variant="secondary" size="sm" onClick={() => setPicking(true)}>
              {form.category ? 'Change' : 'Choose'}
            </Button>
            {form.category ? (
              <Button variant="plain" size="sm" onClick={() => update({ category: '' })}>
                Clear
              </Button>
            ) : null}
          </div>
        </div>
        <TextField label="Vendor" value={form.vendor} onChange={(vendor) => update({ vendor })} />
        <TextField
          label="Product type"
          value={form.productType}
          onChange={(productType) => update({ productType })}
        />

        <div className="pe-stack" style={{ gap: space[1] }}>
          <TextField
            label="Collections"
            placeholder="Search collections"
            value={collectionQuery}
            onChange={setCollectionQuery}
          />
          {needle ? (
            matches.length > 0 ? (
              <ul className="pe-list">
                {matches.map((c) => (
                  <li key={c._id}>
                    <button
                      type="button"
                      onClick={() => {
                        update({ collectionIds: [...form.collectionIds, c._id] });
                        setCollectionQuery('');
                      }}
                    >
                      {c.title}
                    </button>
                  </li>
                ))}
              </ul>
            ) : (
              <p className="pe-hint">No matching collections</p>
            )
          ) : null}
          <div className="pe-chips">
            {chosen.map((c) => (
              <span key={c._id} className="pe-chip">
                {c.title}
                <button
                  type="button"
                  aria-label={`Remove from ${c.title}`}
                  onClick={() => update({ collectionIds: form.collectionIds.filter((id) => id !== c._id) })}
                >
                  ×
                </button>
              </span>
            ))}
          </div>
          <div>
            <Button variant="plain" size="sm" onClick={() => setCreating(true)}>
              Create collection
            </Button>
          </div>
        </div>

        <div className="pe-stack" style={{ gap: space[1] }}>
          <TextField
            label="Tags"
            placeholder="Type a tag and press Enter"
            value={tag}
            onChange={setTag}
            onKeyDown={(e) => {
              if (e.key !== 'Enter') return;
              e.preventDefault();
              update({ tags: addTag(form.tags, tag) });
              setTag('');
            }}
          />
          <div className="pe-chips">
            {tagList(form.tags).map((t) => (
              <span key={t} className="pe-chip">
                {t}
                <button
                  type="button"
                  aria-label={`Remove tag ${t}`}
                  onClick={() => update({ tags: removeTag(form.tags, t) })}
                >
                  ×
                </button>
              </span>
            ))}
          </div>
        </div>
      </div>
      <CategoryDialog
        open={picking}
        onOpenChange={setPicking}
        tree={tree}
        onChoose={(category) => {
          update({ category });
          setPicking(false);
        }}
      />
      <CollectionDialog
        open={creating}
        onOpenChange={setCreating}
        productId={productId}
        onCreated={(collection) => {
          onCollectionCreated(collection);
          update({ collectionIds: [...form.collectionIds, collection._id] });
          setCreating(false);
        }}
      />
    </Card>
  );
}

function CategoryDialog({
  open,
  onOpenChange,
  tree,
  onChoose,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  tree: CategoryNode[];
  onChoose: (id: string) => void;
}) {
  const [trail, setTrail] = useState<CategoryNode[]>([]);
  const [query, setQuery] = useState('');
  const level = trail.at(-1)?.children ?? tree;
  const found = searchCategories(tree, query);
  return (
    <Dialog open={open} onOpenChange={onOpenChange} title="Choose a category">
      <div className="pe-stack">
        <TextField
          label="Search categories"
          labelHidden
          placeholder="Search categories"
          value={query}
          onChange={setQuery}
        />
        {query.trim() ? (
          found.length > 0 ? (
            <ul className="pe-list">
              {found.map((m) => (
                <li key={m.id}>
                  <button type="button" onClick={() => onChoose(m.id)}>
                    {m.path}
                  </button>
                </li>
              ))}
            </ul>
          ) : (
            <p className="pe-hint">No matching categories</p>
          )
        ) : (
          <>
            {trail.length > 0 ? (
              <div className="pe-inline">
                <Button variant="plain" size="sm" onClick={() => setTrail(trail.slice(0, -1))}>
                  ‹ Back
                </Button>
                <Button variant="secondary" size="sm" onClick={() => onChoose(trail.at(-1)?._id ?? '')}>
                  Choose {trail.at(-1)?.name}
                </Button>
              </div>
            ) : null}
            <ul className="pe-list">
              {level.map((node) => (
                <li key={node._id}>
                  <button
                    type="button"
                    onClick={() =>
                      node.children.length > 0 ? setTrail([...trail, node]) : onChoose(node._id)
                    }
                  >
                    <span>{node.name}</span>
                    {node.children.length > 0 ? <span aria-hidden="true">›</span> : null}
                  </button>
                </li>
              ))}
            </ul>
          </>
        )}
      </div>
    </Dialog>
  );
}

function slugOf(title: string): string {
  return title
    .toLowerCase()
    .trim()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}

function CollectionDialog({
  open,
  onOpenChange,
  onCreated,
  productId,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onCreated: (collection: Collection) => void;
  productId?: string;
}) {
  const [title, setTitle] = useState('');
  const [description, setDescription] = useState('');
  const [type, setType] = useState('manual');
  const [published, setPublished] = useState(true);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  async function create() {
    if (!title.trim()) {
      setError('Title is required');
      return;
    }
    setBusy(true);
    setError(null);
    try {
      const { data } = await collectionAPI.create({
        title: title.trim(),
        description: description.trim(),
        type,
        slug: slugOf(title),
        product_ids: productId ? [productId] : [],
        is_published: published,
        seo: { meta_title: title.trim(), meta_description: description.trim() },
      });
      const body = (data ?? {}) as Collection & { collection?: Collection };
      const collection = body.collection ?? body;
      if (typeof collection._id !== 'string') throw new Error('no id');
      onCreated({ ...collection, title: collection.title || title.trim() });
      setTitle('');
      setDescription('');
    } catch {
      setError('Failed to create collection');
    } finally {
      setBusy(false);
    }
  }

  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Create collection"
      footer={
        <Button loading={busy} onClick={() => void create()}>
          Create collection
        </Button>
      }
    >
      <div className="pe-stack">
        <TextField label="Title" value={title} onChange={setTitle} error={error ?? undefined} />
        <TextField label="Description" value={description} onChange={setDescription} />
        <RadioGroup
          label="Collection type"
          value={type}
          onChange={setType}
          options={[
            { value: 'manual', label: 'Manual' },
            { value: 'smart', label: 'Smart' },
          ]}
        />
        <Checkbox label="Published" checked={published} onChange={setPublished} />
      </div>
    </Dialog>
  );
}
