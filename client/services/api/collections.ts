import { resource } from './resource';

export const collectionAPI = resource('/collections', { configOnGet: true });
