import { resource } from './resource';

export const voucherAPI = resource('/vouchers');
