// The order printer's screens share these: the tool frame, the sandboxed preview and the editor form.
export { ToolFrame } from './ToolFrame';
export type { ToolFrameProps } from './ToolFrame';
export { PreviewFrame } from './PreviewFrame';
export { ensureOrderPrinterStyles } from './styles';
export { TypeIcon } from './icons';
export { SettingsForm } from './SettingsForm';
export type { SettingsFormProps } from './SettingsForm';
