import { describe, expect, it } from 'vitest';
import { reconcileBranch, tillLocationsOf } from './branch';

const cbd = { id: 'l1', name: 'Nairobi CBD' };
const west = { id: 'l2', name: 'Westlands' };
const mall = { id: 'l3', name: 'Mall' };

describe('till branch', () => {
  it.each([
    ['no locations', cbd, [], null],
    ['one location, nothing chosen', null, [cbd], cbd],
    ['two locations, nothing chosen', null, [cbd, west], null],
    ['chosen still listed', west, [cbd, west], west],
    ['chosen renamed', { id: 'l2', name: 'Old name' }, [cbd, west], west],
    ['chosen gone, one left', mall, [cbd], cbd],
    ['chosen gone, two left', mall, [cbd, west], null],
  ])('%s', (_, chosen, locations, expected) => {
    expect(reconcileBranch(chosen, locations)).toEqual(expected);
  });

  it('lists active locations with an id and a name', () => {
    const reply = {
      locations: [
        { _id: 'l1', name: 'Nairobi CBD', active: true },
        { _id: 'l2', name: 'Westlands', active: false },
        { _id: 'l3' },
        { name: 'No id' },
        { _id: 'l4', name: 'Mall' },
      ],
    };
    expect(tillLocationsOf(reply)).toEqual([cbd, { id: 'l4', name: 'Mall' }]);
    expect(tillLocationsOf(null)).toEqual([]);
  });
});
