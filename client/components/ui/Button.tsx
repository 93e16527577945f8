import type { ButtonHTMLAttributes, ReactNode } from 'react';
import { ensureStyles } from '../theme/styles';
import { Spinner } from './Spinner';

ensureStyles();

export type ButtonVariant = 'primary' | 'secondary' | 'dark' | 'plain' | 'destructive';

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: 'sm' | 'md' | 'lg';
  fullWidth?: boolean;
  /** Shows a spinner and blocks presses while a request runs. */
  loading?: boolean;
  icon?: ReactNode;
}

export function Button({
  variant = 'primary',
  size = 'md',
  fullWidth = false,
  loading = false,
  icon,
  disabled,
  children,
  type = 'button',
  className,
  ...rest
}: ButtonProps) {
  return (
    <button
      {...rest}
      type={type}
      className={className ? `td-btn ${className}` : 'td-btn'}
      data-variant={variant}
      data-size={size}
      data-full={fullWidth}
      disabled={disabled || loading}
      aria-busy={loading || undefined}
    >
      {loading ? <Spinner label={null} /> : icon}
      {children}
    </button>
  );
}

export interface IconButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  /** Accessible name; the button shows only its icon. */
  label: string;
  children: ReactNode;
}

export function IconButton({ label, children, type = 'button', className, ...rest }: IconButtonProps) {
  return (
    <button
      {...rest}
      type={type}
      aria-label={label}
      title={label}
      className={className ? `td-icon-btn ${className}` : 'td-icon-btn'}
    >
      <span aria-hidden="true">{children}</span>
    </button>
  );
}
