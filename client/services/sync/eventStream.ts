// Splits a server-sent event body into events: blank lines end an event, ":" starts a comment,
// "event:" names it (default "message"), "data:" lines are trimmed and joined without separator.

export interface StreamEvent {
  name: string;
  data: string;
}

export function createEventStreamParser(onEvent: (event: StreamEvent) => void): { push(text: string): void } {
  let buffer = '';
  const emit = (block: string) => {
    let name = 'message';
    let data = '';
    for (const line of block.split('\n')) {
      if (line.startsWith(':')) continue;
      if (line.startsWith('event:')) name = line.slice(6).trim();
      else if (line.startsWith('data:')) data += line.slice(5).trim();
    }
    onEvent({ name, data });
  };
  return {
    push(text) {
      buffer += text.replace(/\r\n?/g, '\n');
      let end = buffer.indexOf('\n\n');
      while (end !== -1) {
        const block = buffer.slice(0, end);
        buffer = buffer.slice(end + 2);
        if (block.trim() !== '') emit(block);
        end = buffer.indexOf('\n\n');
      }
    },
  };
}
