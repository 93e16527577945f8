// The till's branch: which of the shop's locations the sales rung up here are recorded at.

export interface TillLocation {
  id: string;
  name: string;
}

/** The service's locations as the till lists them: active ones with an id and a name. */
export function tillLocationsOf(reply: unknown): TillLocation[] {
  const list = Array.isArray(reply)
    ? reply
    : typeof reply === 'object' && reply !== null
      ? ((reply as Record<string, unknown>).locations ?? (reply as Record<string, unknown>).data)
      : null;
  if (!Array.isArray(list)) return [];
  return list.flatMap((entry: unknown) => {
    if (typeof entry !== 'object' || entry === null) return [];
    const e = entry as Record<string, unknown>;
    if (e.active === false) return [];
    const id = typeof e._id === 'string' ? e._id : typeof e.id === 'string' ? e.id : '';
    const name = typeof e.name === 'string' ? e.name : '';
    return id && name ? [{ id, name }] : [];
  });
}

/** The chosen branch after the list changed. */
export function reconcileBranch(
  chosen: TillLocation | null,
  locations: readonly TillLocation[],
): TillLocation | null {
  if (locations.length === 0) return null;
  const only = locations.length === 1 ? (locations[0] ?? null) : null;
  if (!chosen) return only;
  const listed = locations.find((l) => l.id === chosen.id);
  if (!listed) return only;
  return listed.name === chosen.name ? chosen : listed;
}
