import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../../../services/api/http';
import { staffAPI } from '../../../../services/api/staff';
import { UsersScreen } from './UsersScreen';

type Reply = Awaited<ReturnType<typeof staffAPI.list>>;
const reply = (data: unknown) => ({ data, status: 200, headers: new Headers() }) as unknown as Reply;
const refused = (status: number, error: string) =>
  new ApiError(error, 'ERR_BAD_RESPONSE', { method: 'PUT', url: '/staff/x' } as never, {
    status,
    data: { error },
    headers: new Headers(),
  });

const MEMBER = {
  _id: 'm1',
  first_name: 'Juma',
  last_name: 'Kariuki',
  email: 'juma@duka.test',
  role: 'staff',
  permissions: ['manage_orders', 'manage_inventory', 'view_customers'],
  status: 'active',
};

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the staff screen', () => {
  it('shows a failed load with a retry instead of an empty team', async () => {
    const list = vi
      .spyOn(staffAPI, 'list')
      .mockRejectedValueOnce(new Error('offline'))
      .mockResolvedValueOnce(reply({ staff: [MEMBER], invitations: [] }));
    render(<UsersScreen />);
    await screen.findByRole('alert');
    expect(screen.queryByText('No team members yet')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    await screen.findByRole('button', { name: /Juma Kariuki/ });
    expect(list).toHaveBeenCalledTimes(2);
  });

  it('sends the invited address trimmed and in lower case with the role preset', async () => {
    vi.spyOn(staffAPI, 'list').mockResolvedValue(reply({ staff: [], invitations: [] }));
    const invite = vi
      .spyOn(staffAPI, 'invite')
      .mockResolvedValue(reply({ invite_link: 'http://x/invite/t' }));
    render(<UsersScreen />);
    fireEvent.click(await screen.findByRole('button', { name: 'Invite staff' }));
    fireEvent.click(screen.getByRole('button', { name: 'Send invite' }));
    expect(await screen.findByText('Email is required')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Email address'), { target: { value: '  New.Staff@Duka.TEST ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Send invite' }));
    await screen.findByText('Invitation sent');
    expect(invite).toHaveBeenCalledWith({
      email: 'new.staff@duka.test',
      role: 'staff',
      permissions: ['manage_orders', 'manage_inventory', 'view_customers'],
    });
  });

  it("keeps the edit dialog open with the service's refusal when a key may not be given", async () => {
    vi.spyOn(staffAPI, 'list').mockResolvedValue(reply({ staff: [MEMBER], invitations: [] }));
    const update = vi
      .spyOn(staffAPI, 'update')
      .mockRejectedValue(refused(403, 'You can only give permissions you hold yourself'));
    render(<UsersScreen />);
    fireEvent.click(await screen.findByRole('button', { name: /Juma Kariuki/ }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Manage staff' }));
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(await screen.findByText('You can only give permissions you hold yourself')).toBeTruthy();
    expect(update).toHaveBeenCalledWith('m1', {
      role: 'custom',
      permissions: ['manage_orders', 'manage_inventory', 'view_customers', 'manage_staff'],
    });
    await waitFor(() => expect(screen.getByRole('button', { name: 'Remove from store' })).toBeTruthy());
  });
});
