import { describe, expect, it } from 'vitest';
import { EMPTY_WEDGE, wedgeStep, type TimedKey } from './wedge';

// Keys as [key, milliseconds since the previous key]; modifiers spelled out where a case needs them.
type Press = [string, number] | [string, number, Partial<TimedKey>];

function run(presses: Press[]): string[] {
  let state = EMPTY_WEDGE;
  let time = 1000;
  const scans: string[] = [];
  for (const [key, gap, extra] of presses) {
    time += gap;
    const step = wedgeStep(state, { key, time, ...extra });
    state = step.state;
    if (step.scan !== null) scans.push(step.scan);
  }
  return scans;
}

const typed = (text: string, gap: number): Press[] => [...text].map((c): Press => [c, gap]);

describe('wedgeStep', () => {
  it.each<[string, Press[], string[]]>([
    ['an EAN-13 at 10 ms then Enter', [...typed('4006381333931', 10), ['Enter', 10]], ['4006381333931']],
    ['the same at 120 ms', [...typed('4006381333931', 120), ['Enter', 120]], []],
    ['Tab as terminator', [...typed('ABC-123', 8), ['Tab', 8]], ['ABC-123']],
    [
      'a 250 ms pause drops what came before',
      [...typed('999', 10), ['1', 250], ...typed('2345', 10), ['Enter', 10]],
      ['12345'],
    ],
    ['two characters are not a scan', [...typed('ab', 5), ['Enter', 5]], []],
    ['three characters are', [...typed('abc', 5), ['Enter', 5]], ['abc']],
    ['an average of exactly 55 ms counts', [...typed('1234', 55), ['Enter', 300]], ['1234']],
    [
      'an average just above 55 ms does not',
      [
        ['1', 0],
        ['2', 55],
        ['3', 56],
        ['Enter', 1],
      ],
      [],
    ],
    [
      'Shift for a capital is ignored',
      [
        ['Shift', 5],
        ['A', 5],
        ['b', 5],
        ['Shift', 5],
        ['C', 5],
        ['Enter', 5],
      ],
      ['AbC'],
    ],
    [
      'a modifier chord clears the buffer',
      [...typed('12345', 5), ['v', 5, { ctrlKey: true }], ['Enter', 5]],
      [],
    ],
    [
      'Alt and Meta clear it too',
      [
        ...typed('123', 5),
        ['x', 5, { metaKey: true }],
        ...typed('45', 5),
        ['x', 5, { altKey: true }],
        ...typed('678', 5),
        ['Enter', 5],
      ],
      ['678'],
    ],
    ['Enter clears the buffer after a scan', [...typed('111', 5), ['Enter', 5], ['Enter', 5]], ['111']],
    [
      'a slow attempt leaves nothing for the next',
      [...typed('222', 100), ['Enter', 5], ...typed('333', 5), ['Tab', 5]],
      ['333'],
    ],
    ['an Enter alone is not a scan', [['Enter', 0]], []],
    [
      'keys a person typed just before a burst stay out of the code',
      [['5', 0], ['7', 150], ['4', 150], ...typed('006381333931', 10), ['Enter', 10]],
      ['4006381333931'],
    ],
    ['a person typing a short code then Enter is no scan', [...typed('1234', 90), ['Enter', 10]], []],
    [
      'a typed word ending in three quick letters is no scan',
      [...typed('pay', 140), ...typed('ing', 30), ['Tab', 400]],
      [],
    ],
  ])('%s', (_name, presses, scans) => {
    expect(run(presses)).toEqual(scans);
  });

  it('offers the whole buffer when a stall after the first key may have been the scanner', () => {
    let state = EMPTY_WEDGE;
    const keys: [string, number][] = [
      ['T', 0],
      ['N', 60],
      ['D', 65],
      ['1', 70],
      ['2', 75],
      ['3', 80],
      ['4', 85],
    ];
    for (const [key, time] of keys) state = wedgeStep(state, { key, time }).state;
    expect(wedgeStep(state, { key: 'Enter', time: 90 })).toMatchObject({ scan: 'ND1234', whole: 'TND1234' });
  });

  it('leaves the state alone for named keys', () => {
    const state = { buffer: '12', first: 10, last: 20, times: [10, 20] };
    expect(wedgeStep(state, { key: 'ArrowLeft', time: 30 })).toEqual({ state, scan: null, skipped: 0 });
  });
});
