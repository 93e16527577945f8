import type { ReactNode } from 'react';
import { Link } from 'react-router-dom';
import { ensureOrderPrinterStyles } from './styles';

ensureOrderPrinterStyles();

export interface ToolFrameProps {
  title: ReactNode;
  description?: ReactNode;
  back?: { to: string; label: string };
  actions?: ReactNode;
  children: ReactNode;
}

/** The frame every order-printer screen sits in: back link, title, description and actions. */
export function ToolFrame({ title, description, back, actions, children }: ToolFrameProps) {
  return (
    <main className="op-page td-root">
      {back ? (
        <nav className="op-back" aria-label="Breadcrumb">
          <Link to={back.to}>‹ {back.label}</Link>
        </nav>
      ) : null}
      <header className="op-head">
        <div>
          <h1>{title}</h1>
          {description ? <p>{description}</p> : null}
        </div>
        {actions ? <div className="op-actions">{actions}</div> : null}
      </header>
      {children}
    </main>
  );
}
