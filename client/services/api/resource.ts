// The five operations every standard resource group offers; groups add or rename on top of these.
import { api } from './client';
import type { ApiResponse, Query, RequestConfig } from './http';

type Body = Record<string, unknown>;

export interface ResourceOps {
  list: (query?: Query) => Promise<ApiResponse>;
  get: (id: string, config?: RequestConfig) => Promise<ApiResponse>;
  create: (body: Body, config?: RequestConfig) => Promise<ApiResponse>;
  update: (id: string, body: Body, config?: RequestConfig) => Promise<ApiResponse>;
  delete: (id: string) => Promise<ApiResponse>;
}

export interface ResourceOptions {
  /** Whether `get` passes a request configuration (a cancellation signal, say) to the client. */
  configOnGet?: boolean;
  updateMethod?: 'PUT' | 'PATCH';
}

export function resource(base: string, options: ResourceOptions = {}): ResourceOps {
  return {
    list: (query) => api.get(base, { params: query }),
    get: (id, config) => api.get(`${base}/${id}`, options.configOnGet ? config : undefined),
    create: (body, config) => api.post(base, body, config),
    update: (id, body, config) => api.request(options.updateMethod ?? 'PUT', `${base}/${id}`, body, config),
    delete: (id) => api.delete(`${base}/${id}`),
  };
}

/** A reference stored either as a plain id or as an object with an `$oid` member. */
export function plainId(ref: unknown): string | undefined {
  if (typeof ref === 'string') return ref;
  if (typeof ref === 'object' && ref !== null && '$oid' in ref && typeof ref.$oid === 'string')
    return ref.$oid;
  return undefined;
}
