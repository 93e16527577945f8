import type { ElementType, HTMLAttributes, ReactNode } from 'react';
import { ensureStyles } from '../theme/styles';

ensureStyles();

export interface TextProps extends HTMLAttributes<HTMLElement> {
  variant?: 'body' | 'bodyLg' | 'caption' | 'micro' | 'subdued';
  tone?: 'default' | 'subdued' | 'critical' | 'success';
  as?: ElementType;
  children?: ReactNode;
}

export function Text({ variant = 'body', tone = 'default', as: As = 'p', className, ...rest }: TextProps) {
  return (
    <As
      {...rest}
      className={className ? `td-text ${className}` : 'td-text'}
      data-variant={variant}
      data-tone={tone}
    />
  );
}

export interface HeadingProps extends HTMLAttributes<HTMLHeadingElement> {
  size?: 'display' | 'xl' | 'lg' | 'md' | 'sm';
  level?: 1 | 2 | 3 | 4;
  children?: ReactNode;
}

export function Heading({ size = 'lg', level = 2, className, ...rest }: HeadingProps) {
  const Tag = `h${level}` as const;
  return <Tag {...rest} className={className ? `td-heading ${className}` : 'td-heading'} data-size={size} />;
}

/** A title set on two lines, the second in the brand colour; read as one phrase. */
export function TwoLineTitle({
  lines,
  size = 'xl',
  level = 1,
}: {
  lines: readonly [string, string];
  size?: HeadingProps['size'];
  level?: HeadingProps['level'];
}) {
  return (
    <Heading size={size} level={level}>
      {lines[0]} <span className="td-heading-accent">{lines[1]}</span>
    </Heading>
  );
}
