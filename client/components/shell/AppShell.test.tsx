import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { createMemoryRouter, RouterProvider } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppShell } from './AppShell';

vi.mock('../../stores/notificationsPoller', () => ({ useNotificationsPoller: () => undefined }));

let mounts = 0;
function Draft() {
  const [mounted] = useState(() => ++mounts);
  return <input aria-label="Draft" data-mount={mounted} />;
}

function resizeTo(width: number) {
  act(() => {
    Object.defineProperty(window, 'innerWidth', { configurable: true, value: width });
    window.dispatchEvent(new Event('resize'));
  });
}

afterEach(cleanup);

describe('AppShell', () => {
  it.each([
    ['/orders', 'a back-office screen'],
    ['/pos', 'the till'],
  ])('keeps %s (%s) mounted with its typing while the window crosses the desktop width', (path) => {
    mounts = 0;
    resizeTo(1280);
    const router = createMemoryRouter([{ path: '*', element: <AppShell>{<Draft />}</AppShell> }], {
      initialEntries: [path],
    });
    render(<RouterProvider router={router} />);
    fireEvent.change(screen.getByLabelText('Draft'), { target: { value: 'half-typed note' } });

    resizeTo(500);
    resizeTo(1280);

    expect(mounts).toBe(1);
    expect(screen.getByLabelText('Draft')).toHaveProperty('value', 'half-typed note');
  });
});
