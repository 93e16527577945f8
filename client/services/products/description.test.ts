import { describe, expect, it } from 'vitest';
import {
  descriptionFromEditor,
  descriptionText,
  descriptionToEditorHtml,
  isAllowedLink,
} from './description';

describe('descriptionToEditorHtml', () => {
  it.each([
    ['', ''],
    ['   \n ', ''],
    ['Pure cotton', '<p>Pure cotton</p>'],
    ['  Pure cotton  ', '<p>Pure cotton</p>'],
    ['Line one\nline two', '<p>Line one<br>line two</p>'],
    ['First\n\nSecond', '<p>First</p><p>Second</p>'],
    ['Size < 5 & "M"', '<p>Size &lt; 5 &amp; &quot;M&quot;</p>'],
    ['<p>Already <strong>rich</strong></p>', '<p>Already <strong>rich</strong></p>'],
  ])('%j opens as %j', (stored, html) => {
    expect(descriptionToEditorHtml(stored)).toBe(html);
  });
});

describe('descriptionFromEditor', () => {
  it('gives "" for an emptied editor and the HTML otherwise', () => {
    expect(descriptionFromEditor('<p></p>', true)).toBe('');
    expect(descriptionFromEditor('<p><strong>Bold</strong></p>', false)).toBe('<p><strong>Bold</strong></p>');
  });
});

describe('isAllowedLink', () => {
  it.each([
    ['https://shop.example/a', true],
    ['http://shop.example', true],
    ['mailto:owner@shop.example', true],
    ['javascript:alert(1)', false],
    [' JavaScript:alert(1)', false],
    ['data:text/html,<b>x</b>', false],
    ['file:///etc/passwd', false],
    ['shop.example', false],
    ['', false],
  ])('%j → %s', (href, allowed) => {
    expect(isAllowedLink(href)).toBe(allowed);
  });
});

describe('descriptionText', () => {
  it('reads the text of HTML for the search preview and leaves plain text alone', () => {
    expect(descriptionText('<h2>Kitenge</h2><p>Bold <strong>print</strong></p>')).toBe('Kitenge Bold print');
    expect(descriptionText('a < b')).toBe('a < b');
  });
});
