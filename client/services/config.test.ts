import { describe, expect, it } from 'vitest';
import { pickServiceHost, type HostSources } from './config';

const served = (origin: string) => ({ protocol: new URL(origin).protocol, origin });

describe('pickServiceHost', () => {
  it.each<[string, HostSources, string]>([
    [
      'pages the cloud serves, on any port',
      { location: served('http://192.168.1.20:9000'), buildHost: 'https://api.test' },
      'http://192.168.1.20:9000',
    ],
    ['over https too', { location: served('https://shop.test') }, 'https://shop.test'],
    [
      'the desktop host keeps the build setting',
      { location: { protocol: 'tendora:', origin: 'null' }, buildHost: 'https://api.test/' },
      'https://api.test',
    ],
    [
      'without a build setting, the local cloud',
      { location: { protocol: 'tendora:', origin: 'null' } },
      'http://127.0.0.1:8750',
    ],
    [
      'the development server keeps the build setting',
      { location: served('http://localhost:5173'), dev: true, buildHost: 'http://127.0.0.1:9999' },
      'http://127.0.0.1:9999',
    ],
    [
      'a chosen server address wins over the page and the build setting',
      {
        savedHost: 'https://duka.example.co.ke:8750/',
        location: served('http://127.0.0.1:5555'),
        buildHost: 'https://api.test',
      },
      'https://duka.example.co.ke:8750',
    ],
    [
      'a test harness wins',
      {
        testHost: 'http://127.0.0.1:4444/',
        savedHost: 'https://duka.example.co.ke',
        location: served('http://127.0.0.1:5555'),
      },
      'http://127.0.0.1:4444',
    ],
  ])('%s', (_name, src, host) => {
    expect(pickServiceHost(src)).toBe(host);
  });
});
