import { resource } from './resource';

export const discountAPI = resource('/discounts');
