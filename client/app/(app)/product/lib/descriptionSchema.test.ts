import { afterEach, describe, expect, it } from 'vitest';
import { Editor } from '@tiptap/react';
import { descriptionExtensions } from './descriptionSchema';

let editor: Editor | undefined;
afterEach(() => editor?.destroy());

function load(html: string): string {
  editor = new Editor({ extensions: descriptionExtensions, content: html });
  return editor.getHTML();
}

describe('the description schema', () => {
  it('keeps the formatting the editor offers', () => {
    const html =
      '<h2>Care</h2><p><strong>Bold</strong> <em>soft</em></p><ul><li><p>Cotton</p></li></ul><ol><li><p>Wash</p></li></ol>';
    expect(load(html)).toBe(html);
  });

  it('drops scripts, handlers and unknown markup but keeps their text', () => {
    const out = load(
      '<p onclick="steal()">Hi<script>alert(1)</script><img src=x onerror="alert(2)"><span style="color:red">there</span></p><iframe src="https://x"></iframe>',
    );
    expect(out).toBe('<p>Hithere</p>');
  });

  it.each([
    ['javascript:alert(1)', null],
    ['data:text/html,x', null],
    ['https://shop.example/a', 'https://shop.example/a'],
    ['mailto:owner@shop.example', 'mailto:owner@shop.example'],
  ])('a link to %s keeps href %s', (href, kept) => {
    const out = load(`<p><a href="${href}">go</a></p>`);
    const a = new DOMParser().parseFromString(out, 'text/html').querySelector('a');
    expect(a?.getAttribute('href') ?? null).toBe(kept);
    expect(out).toContain('go');
  });
});
