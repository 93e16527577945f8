import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  CAMERA_MESSAGES,
  CameraScannerModal,
  stateForStartError,
  type CameraState,
} from './CameraScannerModal';
import type { Frame, FrameDecoder } from '../../services/scanner/decoder';

const decoder = vi.hoisted(() => ({ load: vi.fn<() => Promise<FrameDecoder>>() }));
vi.mock('../../services/scanner/decoder', () => ({ loadDecoder: decoder.load }));

interface FakeCamera {
  stream: MediaStream;
  stop: ReturnType<typeof vi.fn>;
}

function fakeCamera(): FakeCamera {
  const stop = vi.fn();
  const track = { stop } as unknown as MediaStreamTrack;
  return { stop, stream: { getTracks: () => [track] } as unknown as MediaStream };
}

const getUserMedia = vi.fn<(c: MediaStreamConstraints) => Promise<MediaStream>>();
const frame: Frame = { data: new Uint8ClampedArray(4), width: 1, height: 1 };

function named(name: string) {
  return Object.assign(new Error(name), { name });
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame'] });
  Object.defineProperty(navigator, 'mediaDevices', { configurable: true, value: { getUserMedia } });
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockResolvedValue(undefined);
  vi.spyOn(HTMLMediaElement.prototype, 'readyState', 'get').mockReturnValue(4);
  vi.spyOn(HTMLVideoElement.prototype, 'videoWidth', 'get').mockReturnValue(1280);
  vi.spyOn(HTMLVideoElement.prototype, 'videoHeight', 'get').mockReturnValue(720);
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue({
    drawImage: vi.fn(),
    getImageData: () => frame,
  } as unknown as CanvasRenderingContext2D);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  getUserMedia.mockReset();
  decoder.load.mockReset();
  Reflect.deleteProperty(navigator, 'mediaDevices');
});

async function flush() {
  await act(async () => {
    for (let i = 0; i < 5; i++) await Promise.resolve();
  });
}

async function frames(n: number) {
  for (let i = 0; i < n; i++) {
    await act(async () => {
      vi.advanceTimersToNextFrame();
    });
    await flush();
  }
}

describe('stateForStartError', () => {
  it.each<[unknown, CameraState]>([
    [named('NotAllowedError'), 'denied'],
    [named('SecurityError'), 'denied'],
    [named('NotFoundError'), 'nocamera'],
    [named('NotReadableError'), 'nocamera'],
    [named('OverconstrainedError'), 'nocamera'],
    [named('AbortError'), 'error'],
    [new TypeError('boom'), 'error'],
    ['a string', 'error'],
    [null, 'error'],
  ])('%s ends in %s', (err, state) => {
    expect(stateForStartError(err)).toBe(state);
  });
});

describe('CameraScannerModal', () => {
  it('shows the insecure-page texts without a camera facility', async () => {
    Reflect.deleteProperty(navigator, 'mediaDevices');
    decoder.load.mockReturnValue(new Promise(() => undefined));
    render(<CameraScannerModal visible onClose={vi.fn()} onScan={vi.fn()} />);
    await flush();
    expect(screen.getByText(CAMERA_MESSAGES.insecure)).toBeTruthy();
    expect(screen.getByText(CAMERA_MESSAGES.insecureHint)).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Try again' })).toBeNull();
  });

  it('asks for the rear camera at 1280 × 720 and decodes until a code is read', async () => {
    const camera = fakeCamera();
    getUserMedia.mockResolvedValue(camera.stream);
    const decode = vi.fn<FrameDecoder>().mockResolvedValueOnce(null).mockResolvedValue('4006381333931');
    decoder.load.mockResolvedValue(decode);
    const onScan = vi.fn();
    const onClose = vi.fn(() => expect(onScan).toHaveBeenCalled());
    render(<CameraScannerModal visible onClose={onClose} onScan={onScan} />);
    expect(screen.getByText(CAMERA_MESSAGES.starting)).toBeTruthy();
    await flush();

    expect(getUserMedia).toHaveBeenCalledWith({
      audio: false,
      video: { facingMode: { ideal: 'environment' }, width: { ideal: 1280 }, height: { ideal: 720 } },
    });
    expect(screen.getByText(CAMERA_MESSAGES.aim)).toBeTruthy();
    await frames(3);

    expect(decode).toHaveBeenCalledTimes(2);
    expect(decode).toHaveBeenCalledWith(frame);
    expect(onScan).toHaveBeenCalledTimes(1);
    expect(onScan).toHaveBeenCalledWith('4006381333931');
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(camera.stop).toHaveBeenCalled();
  });

  it('in continuous mode stays open, shows each result and takes no code while it shows', async () => {
    vi.useFakeTimers({
      toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout', 'clearTimeout'],
    });
    const camera = fakeCamera();
    getUserMedia.mockResolvedValue(camera.stream);
    const decode = vi.fn<FrameDecoder>().mockResolvedValue('6001');
    decoder.load.mockResolvedValue(decode);
    const onEachScan = vi
      .fn<(code: string) => Promise<{ text: string; ms: number; close?: boolean }>>()
      .mockResolvedValueOnce({ text: '✓ Shirt', ms: 1000 })
      .mockResolvedValue({ text: '', ms: 0, close: true });
    const onClose = vi.fn();
    render(
      <CameraScannerModal
        visible
        onClose={onClose}
        onScan={vi.fn()}
        onEachScan={onEachScan}
        counter="1 scanned"
      />,
    );
    await flush();
    await frames(4);
    expect(onEachScan).toHaveBeenCalledTimes(1);
    expect(screen.getByText('✓ Shirt')).toBeTruthy();
    expect(screen.getByText('1 scanned')).toBeTruthy();
    expect(camera.stop).not.toHaveBeenCalled();

    await act(async () => {
      vi.advanceTimersByTime(1000);
    });
    expect(screen.queryByText('✓ Shirt')).toBeNull();
    await frames(2);
    expect(onEachScan).toHaveBeenCalledTimes(2);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(camera.stop).toHaveBeenCalled();
  });

  it('skips frames while a decode is running', async () => {
    getUserMedia.mockResolvedValue(fakeCamera().stream);
    let finish: (text: string | null) => void = () => undefined;
    const decode = vi.fn<FrameDecoder>(() => new Promise((resolve) => (finish = resolve)));
    decoder.load.mockResolvedValue(decode);
    render(<CameraScannerModal visible onClose={vi.fn()} onScan={vi.fn()} />);
    await flush();
    await frames(4);
    expect(decode).toHaveBeenCalledTimes(1);
    finish(null);
    await flush();
    await frames(1);
    expect(decode).toHaveBeenCalledTimes(2);
  });

  it('shows the blocked message and starts again on "Try again"', async () => {
    getUserMedia.mockRejectedValueOnce(named('NotAllowedError')).mockResolvedValue(fakeCamera().stream);
    decoder.load.mockResolvedValue(vi.fn<FrameDecoder>().mockResolvedValue(null));
    render(<CameraScannerModal visible onClose={vi.fn()} onScan={vi.fn()} />);
    await flush();
    expect(screen.getByText(CAMERA_MESSAGES.denied)).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(screen.getByText(CAMERA_MESSAGES.starting)).toBeTruthy();
    await flush();
    expect(getUserMedia).toHaveBeenCalledTimes(2);
    expect(screen.getByText(CAMERA_MESSAGES.aim)).toBeTruthy();
  });

  it.each<[string, CameraState]>([
    ['NotFoundError', 'nocamera'],
    ['AbortError', 'error'],
  ])('a start failure named %s shows the %s message', async (name, state) => {
    getUserMedia.mockRejectedValue(named(name));
    decoder.load.mockReturnValue(new Promise(() => undefined));
    render(<CameraScannerModal visible onClose={vi.fn()} onScan={vi.fn()} />);
    await flush();
    expect(screen.getByText(CAMERA_MESSAGES[state as Exclude<CameraState, 'scanning'>])).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
  });

  it.each([
    ['the decoder fails to load', () => Promise.reject(new Error('no module'))],
    [
      'a decode fails',
      () => Promise.resolve(vi.fn<FrameDecoder>().mockRejectedValue(new Error('bad frame'))),
    ],
  ])('releases the camera and shows the error when %s', async (_name, load) => {
    const camera = fakeCamera();
    getUserMedia.mockResolvedValue(camera.stream);
    decoder.load.mockImplementation(load);
    render(<CameraScannerModal visible onClose={vi.fn()} onScan={vi.fn()} />);
    await flush();
    await frames(2);
    expect(screen.getByText(CAMERA_MESSAGES.error)).toBeTruthy();
    expect(camera.stop).toHaveBeenCalled();
  });

  it('closes from the backdrop and the close button, not from the card', async () => {
    getUserMedia.mockResolvedValue(fakeCamera().stream);
    decoder.load.mockReturnValue(new Promise(() => undefined));
    const onClose = vi.fn();
    render(<CameraScannerModal visible onClose={onClose} onScan={vi.fn()} />);
    await flush();
    const dialog = screen.getByRole('dialog', { name: 'Scan barcode' });
    fireEvent.click(dialog);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(onClose).toHaveBeenCalledTimes(1);
    const backdrop = dialog.parentElement;
    if (backdrop) fireEvent.click(backdrop);
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('releases the camera when hidden, also when it arrives late', async () => {
    const camera = fakeCamera();
    getUserMedia.mockResolvedValue(camera.stream);
    decoder.load.mockResolvedValue(vi.fn<FrameDecoder>().mockResolvedValue(null));
    const view = render(<CameraScannerModal visible onClose={vi.fn()} onScan={vi.fn()} />);
    await flush();
    view.rerender(<CameraScannerModal visible={false} onClose={vi.fn()} onScan={vi.fn()} />);
    expect(camera.stop).toHaveBeenCalled();
    expect(screen.queryByRole('dialog')).toBeNull();

    let arrive: (s: MediaStream) => void = () => undefined;
    const late = fakeCamera();
    getUserMedia.mockReturnValue(new Promise((resolve) => (arrive = resolve)));
    view.rerender(<CameraScannerModal visible onClose={vi.fn()} onScan={vi.fn()} />);
    view.unmount();
    arrive(late.stream);
    await flush();
    expect(late.stop).toHaveBeenCalled();
  });
});
