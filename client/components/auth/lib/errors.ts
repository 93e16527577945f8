import { isApiError, replyErrorText } from '@/services/api/http';

/**
 * The text a sign-in screen shows for a failure: for an HTTP error the reply's `error`, else its `message`,
 * else the fallback; for any other error its own message; else the fallback.
 */
export function authErrorMessage(error: unknown, fallback: string): string {
  if (isApiError(error)) return (error.response && replyErrorText(error.response.data)) ?? fallback;
  if (error instanceof Error && error.message) return error.message;
  return fallback;
}

/** As `authErrorMessage`, but a request that got no answer names the address it could not reach. */
export function signInErrorMessage(error: unknown, fallback: string, address: string): string {
  if (isApiError(error) && !error.response)
    return `Can't reach the server at ${address}. Check the connection.`;
  return authErrorMessage(error, fallback);
}

/** The HTTP status of a failed request, when the service answered. */
export function errorStatus(error: unknown): number | null {
  return isApiError(error) && error.response ? error.response.status : null;
}
