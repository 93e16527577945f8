import * as FLAG_IMAGES from './flagImages';

const FLAGS: Record<string, (typeof FLAG_IMAGES)[keyof typeof FLAG_IMAGES] | undefined> = FLAG_IMAGES;

export function Flag({ code }: { code: string }) {
  const Image = FLAGS[code];
  if (!Image) return <span className="auth-flag" aria-hidden="true" />;
  return <Image className="auth-flag" aria-hidden="true" />;
}
