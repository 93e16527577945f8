import type { Figure } from './figure';

// Every client figure, in the order `make bench` prints them. Areas add theirs here.
export const figures: Figure[] = [];
