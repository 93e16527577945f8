import { describe, expect, it } from 'vitest';
import { checkServer, normalizeServerAddress } from './serverAddress';

describe('normalizeServerAddress', () => {
  it.each<[string, string]>([
    ['  https://duka.example.co.ke/  ', 'https://duka.example.co.ke'],
    ['duka.example.co.ke:8750', 'https://duka.example.co.ke:8750'],
    ['HTTPS://Duka.Example.co.ke', 'https://duka.example.co.ke'],
    ['https://duka.example.co.ke/api/v1/', 'https://duka.example.co.ke'],
    ['https://example.co.ke/tendora/', 'https://example.co.ke/tendora'],
    ['http://192.168.1.20:8750', 'http://192.168.1.20:8750'],
  ])('%s → %s', (typed, address) => {
    expect(normalizeServerAddress(typed)).toEqual({ ok: true, address });
  });

  it.each<[string, string]>([
    ['', 'Enter the server address'],
    ['ftp://duka.example.co.ke', 'Enter a web address such as https://shop.example.co.ke'],
    ['https://', 'Enter a web address such as https://shop.example.co.ke'],
    [
      'https://owner:pw@duka.example.co.ke',
      "Enter only the server's address, such as https://shop.example.co.ke",
    ],
    [
      'https://duka.example.co.ke/?x=1',
      "Enter only the server's address, such as https://shop.example.co.ke",
    ],
  ])('refuses %j', (typed, error) => {
    expect(normalizeServerAddress(typed)).toEqual({ ok: false, error });
  });
});

describe('checkServer', () => {
  const answering = (ok: boolean, body: unknown) => () =>
    Promise.resolve({ ok, json: () => Promise.resolve(body) });
  const unreachable = () => Promise.reject(new TypeError('Failed to fetch'));

  it('asks the health endpoint and takes only a Tendora answer', async () => {
    const asked: string[] = [];
    const fetchFn = (url: string) => {
      asked.push(url);
      return answering(true, { ok: true, service: 'tendora-cloud' })();
    };
    expect(await checkServer('https://duka.example.co.ke', fetchFn)).toBeNull();
    expect(asked).toEqual(['https://duka.example.co.ke/api/v1/health']);
    expect(await checkServer('https://duka.example.co.ke', answering(true, '<html>'))).toBe(
      'https://duka.example.co.ke answered, but it is not a Tendora server.',
    );
    expect(await checkServer('https://duka.example.co.ke', answering(false, { ok: true }))).toBe(
      'https://duka.example.co.ke answered, but it is not a Tendora server.',
    );
  });

  it('says plainly when nothing answers, and that another computer needs https', async () => {
    expect(await checkServer('https://duka.example.co.ke', unreachable)).toBe(
      "Can't reach a server at https://duka.example.co.ke. Check the address and that the server is running.",
    );
    expect(await checkServer('http://192.168.1.20:8750', unreachable)).toMatch(
      /needs an https:\/\/ address\.$/,
    );
    expect(await checkServer('http://127.0.0.1:8750', unreachable)).not.toMatch(/https:\/\/ address/);
  });
});
