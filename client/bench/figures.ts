import { measureFrameDecode } from '../services/scanner/bench';
import type { Figure } from './figure';

// Every client figure, in the order `make bench` prints them. Areas add theirs here.
export const figures: Figure[] = [
  {
    name: 'camera frame decode (1280 x 720)',
    unit: 'ms',
    target: 'at most 30 ms',
    measure: () => measureFrameDecode(),
  },
];
