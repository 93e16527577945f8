// The till draws with the catalogue's line icons, shared with the order form.
export { TillIcon, type TillIconName } from '../../../../components/catalog/icons';
