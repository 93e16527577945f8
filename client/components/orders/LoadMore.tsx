// Asks for the next page when the end of a list comes within reach.
import { useEffect, useRef } from 'react';
import { LOAD_MORE_PX } from '../../services/orders';
import { Spinner } from '../ui/Spinner';

export function LoadMore({
  onReach,
  loading,
  label,
}: {
  onReach: () => void;
  loading: boolean;
  label: string;
}) {
  const sentinel = useRef<HTMLDivElement | null>(null);
  useEffect(() => {
    const node = sentinel.current;
    if (!node || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) onReach();
      },
      { rootMargin: `0px 0px ${LOAD_MORE_PX}px 0px` },
    );
    observer.observe(node);
    return () => observer.disconnect();
  }, [onReach]);
  return (
    <div ref={sentinel} className="ol-footer">
      {loading ? <Spinner label={label} /> : null}
    </div>
  );
}
