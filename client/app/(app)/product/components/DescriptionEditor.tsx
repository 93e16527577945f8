// The product description as rich text: bold, italic, lists, headings and web or mail links.
import { useEffect, useId, useRef, useState } from 'react';
import { space } from '../../../../components/theme/tokens';
import { EditorContent, useEditor, useEditorState } from '@tiptap/react';
import { descriptionFromEditor, descriptionToEditorHtml, isAllowedLink } from '../../../../services/products';
import { descriptionExtensions } from '../lib/descriptionSchema';

export interface DescriptionEditorProps {
  value: string;
  onChange: (html: string) => void;
}

export function DescriptionEditor({ value, onChange }: DescriptionEditorProps) {
  const labelId = useId();
  // The value this editor last reported; anything else arriving in `value` (load, discard, a cleared form) is loaded.
  const reported = useRef(value);
  const onChangeRef = useRef(onChange);
  useEffect(() => {
    onChangeRef.current = onChange;
  }, [onChange]);
  const [linkOpen, setLinkOpen] = useState(false);
  const [linkText, setLinkText] = useState('');

  const editor = useEditor({
    extensions: descriptionExtensions,
    content: descriptionToEditorHtml(value),
    editorProps: {
      attributes: {
        class: 'pe-rte-body',
        role: 'textbox',
        'aria-multiline': 'true',
        'aria-labelledby': labelId,
      },
    },
    onUpdate: ({ editor: e }) => {
      const next = descriptionFromEditor(e.getHTML(), e.isEmpty);
      reported.current = next;
      onChangeRef.current(next);
    },
  });

  useEffect(() => {
    if (value === reported.current) return;
    reported.current = value;
    // Loading is not an edit: it must not mark the form dirty.
    editor.commands.setContent(descriptionToEditorHtml(value), { emitUpdate: false });
  }, [editor, value]);

  const active = useEditorState({
    editor,
    selector: ({ editor: e }) => ({
      bold: e.isActive('bold'),
      italic: e.isActive('italic'),
      bullet: e.isActive('bulletList'),
      ordered: e.isActive('orderedList'),
      heading: e.isActive('heading', { level: 2 }),
      link: e.isActive('link'),
    }),
  });

  const applyLink = () => {
    const href = linkText.trim();
    if (href === '') editor.chain().focus().extendMarkRange('link').unsetLink().run();
    else if (isAllowedLink(href)) editor.chain().focus().extendMarkRange('link').setLink({ href }).run();
    else return;
    setLinkOpen(false);
    setLinkText('');
  };

  const tool = (label: string, on: boolean, run: () => void, text: string) => (
    <button
      type="button"
      className="pe-rte-tool"
      aria-label={label}
      aria-pressed={on}
      onMouseDown={(e) => e.preventDefault()}
      onClick={run}
      // Drawn by the stylesheet: a glyph such as "1." is not the button's name.
      data-glyph={text}
    />
  );

  const linkInvalid = linkText.trim() !== '' && !isAllowedLink(linkText);

  return (
    <div className="pe-stack" style={{ gap: space[1] }}>
      <span className="pe-label" id={labelId}>
        Description
      </span>
      <div className="pe-rte">
        <div className="pe-rte-toolbar" role="toolbar" aria-label="Description formatting">
          {tool('Bold', active.bold, () => editor.chain().focus().toggleBold().run(), 'B')}
          {tool('Italic', active.italic, () => editor.chain().focus().toggleItalic().run(), 'I')}
          {tool(
            'Heading',
            active.heading,
            () => editor.chain().focus().toggleHeading({ level: 2 }).run(),
            'H',
          )}
          {tool('Bulleted list', active.bullet, () => editor.chain().focus().toggleBulletList().run(), '•')}
          {tool(
            'Numbered list',
            active.ordered,
            () => editor.chain().focus().toggleOrderedList().run(),
            '1.',
          )}
          {tool(
            'Link',
            active.link,
            () => {
              setLinkText(String(editor.getAttributes('link').href ?? ''));
              setLinkOpen((v) => !v);
            },
            'Link',
          )}
        </div>
        {linkOpen ? (
          <div className="pe-rte-link">
            <input
              className="pe-rte-link-input"
              aria-label="Link address"
              aria-invalid={linkInvalid}
              placeholder="https://"
              value={linkText}
              onChange={(e) => setLinkText(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') {
                  e.preventDefault();
                  applyLink();
                }
              }}
            />
            <button type="button" className="pe-tile-btn" onClick={applyLink} disabled={linkInvalid}>
              Apply
            </button>
          </div>
        ) : null}
        {linkInvalid ? <p className="pe-hint">Use an http, https or mailto address.</p> : null}
        <EditorContent editor={editor} />
      </div>
    </div>
  );
}
