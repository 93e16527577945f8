// The description editor's schema: what a description may hold. Anything else in stored or pasted HTML
// (scripts, styles, images, tables, unknown tags) is dropped by the editor when it parses the content.
import StarterKit from '@tiptap/starter-kit';
import { isAllowedLink } from '../../../../services/products';

export const descriptionExtensions = [
  StarterKit.configure({
    heading: { levels: [2, 3] },
    code: false,
    codeBlock: false,
    blockquote: false,
    horizontalRule: false,
    strike: false,
    underline: false,
    link: {
      openOnClick: false,
      autolink: false,
      defaultProtocol: 'https',
      protocols: ['mailto'],
      isAllowedUri: (url) => isAllowedLink(url),
      HTMLAttributes: { rel: 'noopener noreferrer nofollow', target: '_blank' },
    },
  }),
];
