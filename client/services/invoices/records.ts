// The invoice records the service answers, parsed at the edge: a reply of another shape is refused
// with a typed error rather than half shown.
import { z } from 'zod';

const text = z.string().nullish();
const amount = z.number().nullish();

export const invoiceEventSchema = z.looseObject({
  action: z.string(),
  note: text,
  timestamp: text,
});
export type InvoiceEvent = z.infer<typeof invoiceEventSchema>;

export const invoiceItemSchema = z.looseObject({
  description: z.string(),
  quantity: z.number(),
  unit_price: z.number(),
  amount: z.number(),
});
export type InvoiceItem = z.infer<typeof invoiceItemSchema>;

export const invoiceSchema = z.looseObject({
  _id: z.string().min(1),
  invoice_number: z.string(),
  status: z.string(),
  stored_status: z.string(),
  days_overdue: z.number().nullish(),
  issue_date: text,
  due_date: text,
  paid_at: text,
  currency: text,
  subtotal: amount,
  discount: amount,
  tax_rate: amount,
  tax_amount: amount,
  store_credit_applied: amount,
  total: z.number(),
  customer: z
    .looseObject({
      name: text,
      email: text,
      phone: text,
      address: text,
      kra_pin: text,
      buyer_id: text,
    })
    .nullish(),
  items: z.array(invoiceItemSchema).nullish(),
  notes: text,
  terms_notes: text,
  void_reason: text,
  po_number: text,
  pay_url: text,
  events: z.array(invoiceEventSchema).nullish(),
});
export type Invoice = z.infer<typeof invoiceSchema>;

export const invoiceSummarySchema = z.looseObject({
  outstanding_total: z.number(),
  outstanding_count: z.number(),
  overdue_total: z.number(),
  overdue_count: z.number(),
});
export type InvoiceSummary = z.infer<typeof invoiceSummarySchema>;

export const invoiceListSchema = z.looseObject({
  invoices: z.array(invoiceSchema),
  summary: invoiceSummarySchema.nullish(),
});
export type InvoiceList = z.infer<typeof invoiceListSchema>;

export const pickedCustomerSchema = z.looseObject({
  _id: z.string().min(1),
  name: z.string(),
  email: text,
  phone: text,
  kra_pin: text,
  default_address: text,
  currency: text,
  tax_exempt: z.boolean().nullish(),
  store_credit_kes: amount,
});
export type PickedCustomer = z.infer<typeof pickedCustomerSchema>;

export const unbilledOrderSchema = z.looseObject({
  _id: z.string().min(1),
  order_number: z.string(),
  summary_line: text,
  item_count: amount,
  created_at: text,
  total: z.number(),
  tax: amount,
  currency: text,
});
export type UnbilledOrder = z.infer<typeof unbilledOrderSchema>;

export class InvoiceReplyError extends Error {
  constructor(what: string, cause: unknown) {
    super(`The service answered with an unreadable ${what}.`, { cause });
    this.name = 'InvoiceReplyError';
  }
}

function parse<T>(schema: z.ZodType<T>, data: unknown, what: string): T {
  const out = schema.safeParse(data);
  if (!out.success) throw new InvoiceReplyError(what, out.error);
  return out.data;
}

export const parseInvoice = (data: unknown): Invoice => parse(invoiceSchema, data, 'invoice');
export const parseInvoiceList = (data: unknown): InvoiceList =>
  parse(invoiceListSchema, data, 'invoice list');
export const parsePickedCustomers = (data: unknown): PickedCustomer[] =>
  parse(z.looseObject({ customers: z.array(pickedCustomerSchema) }), data, 'customer list').customers;
export const parseUnbilledOrders = (data: unknown): UnbilledOrder[] =>
  parse(z.looseObject({ orders: z.array(unbilledOrderSchema) }), data, 'order list').orders;
