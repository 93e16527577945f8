/*
 * Checks JSON bodies member by member and turns the first fault found into a bad-request error.
 * Each check_ function first refuses anything that is not an object, then runs a Fields walker
 * over the members it knows; nested objects and list elements get a walker of their own, whose
 * fault is copied back to the outer one. When several members are wrong, the order of the calls
 * decides which is reported, not their order in the JSON. Members that no check names pass
 * unnoticed, and the JSON is not changed.
 */
#include "domain/validation.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "domain/crypto.hpp"

namespace tendora {
namespace {

// Larger values are no shop's figures, and would overflow the whole-number counts kept from them.
constexpr double kMaxAmount = 1e12;
// Limit for the quantity of one line. 1000000 itself passes, since number() refuses only what lies
// above the limit.
constexpr double kMaxQuantity = 1e6;
// Limit for stock and other product counts. It bounds both directions, so -2000000000 is refused
// even where Range::Any admits negatives.
constexpr double kMaxCount = 1e9;

// Any lifts only the rule on the sign; the value must still be finite and within the caller's
// limit.
enum class Range { Any, NonNegative, Positive };

// The members of one JSON object, checked in turn; the first fault is kept.
class Fields {
 public:
  // Keeps a reference to `j`, so the JSON must outlive the walker. `where` goes in front of the
  // key in messages and brings its own dot, as in "items[1]."; it is empty at the top level.
  Fields(const json& j, std::string where) : j_(j), where_(std::move(where)) {}

  Status result() const {
    if (error_) return *error_;
    return ok_status();
  }
  bool ok() const { return !error_; }
  // Keeps the earlier error if there is one, so callers can run check after check without testing
  // ok() in between.
  void fail(const std::string& message) {
    if (!error_) error_ = bad_request(message, "invalid_field");
  }
  std::string name(std::string_view key) const { return where_ + std::string(key); }
  // Gives null for a value that is no object, too, so optional checks would all pass on a body
  // that is a list. That is why top() has to run first.
  const json* get(const char* key) const {
    if (!j_.is_object()) return nullptr;
    auto it = j_.find(key);
    return it == j_.end() || it->is_null() ? nullptr : &*it;
  }

  // A null member counts as missing: it passes when optional and fails when `required`.
  void number(const char* key, Range range, double max, bool required = false) {
    const json* v = get(key);
    if (!v) {
      if (required) fail(name(key) + " is required");
      return;
    }
    const char* want = range == Range::Positive      ? " must be a number above 0"
                       : range == Range::NonNegative ? " must be a number of 0 or more"
                                                     : " must be a number";
    // The type test must come first, because get<double>() throws on a value such as text.
    if (!v->is_number() || !std::isfinite(v->get<double>())) return fail(name(key) + want);
    const double x = v->get<double>();
    if ((range == Range::Positive && !(x > 0)) || (range == Range::NonNegative && x < 0)) return fail(name(key) + want);
    if (std::fabs(x) > max) fail(name(key) + " is too large");
  }
  void amount(const char* key, bool required = false) { number(key, Range::NonNegative, kMaxAmount, required); }
  void text(const char* key) {
    if (const json* v = get(key); v && !v->is_string()) fail(name(key) + " must be text");
  }
  void texts(std::initializer_list<const char*> keys) {
    for (const char* k : keys) text(k);
  }
  void boolean(const char* key) {
    if (const json* v = get(key); v && !v->is_boolean()) fail(name(key) + " must be true or false");
  }
  void text_list(const char* key) {
    const json* v = get(key);
    if (!v) return;
    if (!v->is_array()) return fail(name(key) + " must be a list of texts");
    for (const auto& t : *v)
      if (!t.is_string()) return fail(name(key) + " must be a list of texts");
  }
  // An empty string passes as "no record"; other text must satisfy is_object_id().
  void record_id(const char* key) {
    const json* v = get(key);
    if (!v) return;
    if (!v->is_string() || (!v->get<std::string>().empty() && !is_object_id(v->get<std::string>())))
      fail(name(key) + " must be a record id (24 lower-case hexadecimal digits)");
  }
  // Tries the hand-keyed form first. Whatever else is there, including a value that is not text,
  // goes to record_id(), so the message speaks only of record ids.
  void line_product(const char* key) {
    const json* v = get(key);
    if (v && v->is_string() && is_custom_item_id(v->get<std::string>())) return;
    record_id(key);
  }
  // Unlike record_id(), this refuses an empty string, as is_client_key() needs at least one
  // character.
  void client_key(const char* key) {
    const json* v = get(key);
    if (v && (!v->is_string() || !is_client_key(v->get<std::string>())))
      fail(name(key) + " must be 1 to 128 letters, digits or -_.:");
  }
  // Checks an object member with `each`; a missing member passes.
  template <typename F>
  void object(const char* key, F&& each) {
    const json* v = get(key);
    // The ok() test protects the first fault: error_ is assigned directly below, not through
    // fail(), so a nested fault would otherwise replace an earlier one.
    if (!v || !ok()) return;
    if (!v->is_object()) return fail(name(key) + " must be an object");
    // The prefix grows with each level: for "payment" it is "payment.", and a wrong method reads
    // "payment.method must be text".
    Fields inner(*v, name(key) + ".");
    each(inner);
    if (!inner.ok()) error_ = inner.error_;
  }
  // Checks every element of a list of objects with `each`.
  template <typename F>
  void objects(const char* key, F&& each) {
    const json* v = get(key);
    if (!v || !ok()) return;
    if (!v->is_array()) return fail(name(key) + " must be a list");
    // Ends at the first bad element. Positions in messages count from 0.
    for (size_t i = 0; i < v->size() && ok(); ++i) {
      const std::string at = name(key) + "[" + std::to_string(i) + "]";
      if (!(*v)[i].is_object()) return fail(at + " must be an object");
      Fields inner((*v)[i], at + ".");
      each(inner);
      if (!inner.ok()) error_ = inner.error_;
    }
  }

 private:
  const json& j_;
  std::string where_;
  std::optional<Error> error_;
};

Status top(const json& j, const char* what) {
  if (!j.is_object()) return bad_request(std::string(what) + " must be an object", "invalid_field");
  return ok_status();
}

// Serves as the callback of object() for nested people, and is called directly where the contact
// fields sit at the top level of a customer.
void person(Fields& f) { f.texts({"first_name", "last_name", "name", "full_name", "email", "phone"}); }

}  // namespace

// Compares single bytes with ASCII ranges, so spaces and accented letters are refused.
bool is_client_key(std::string_view key) {
  if (key.empty() || key.size() > 128) return false;
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.' || c == ':'))
      return false;
  return true;
}

// At least one digit must follow the 7-character prefix, and at most 33 can, given the limit of
// 40: "custom_17" passes, "custom_" and "custom_1a" do not.
bool is_custom_item_id(std::string_view id) {
  constexpr std::string_view prefix = "custom_";
  if (id.size() <= prefix.size() || id.size() > 40 || id.substr(0, prefix.size()) != prefix) return false;
  for (char c : id.substr(prefix.size()))
    if (c < '0' || c > '9') return false;
  return true;
}

// Looks at each figure by itself; the totals are not compared with the lines or the payments.
Status check_order_fields(const json& order) {
  TRY_STATUS(top(order, "The order"));
  Fields f(order, "");
  for (const char* k :
       {"subtotal", "total", "discount", "shipping_cost", "tax", "service_fee", "tip", "discount_value", "item_count"})
    f.amount(k);
  // The rate is a fraction of 1: 0.05 passes, while 5 fails as too large.
  f.number("service_fee_rate", Range::NonNegative, 1);
  f.client_key("client_uuid");
  f.texts({"order_number", "status", "fulfillment_status", "currency", "notes", "platform", "source", "location_id",
           "location_name", "tax_id", "coupon_code", "discount_type"});
  f.boolean("cancelled");
  f.boolean("archived");
  f.text_list("tags");
  f.object("customer", [](Fields& c) {
    c.record_id("_id");
    person(c);
  });
  f.object("shipping_address", person);
  f.object("billing_address", person);
  f.object("payment", [](Fields& p) { p.texts({"status", "method", "phone"}); });
  f.text("till_session_id");
  f.objects("payments", [](Fields& p) {
    p.texts({"method", "reference"});
    p.amount("amount", true);
    p.amount("tendered");
    p.amount("change");
  });
  f.objects("items", [](Fields& line) {
    line.number("quantity", Range::Positive, kMaxQuantity, true);
    line.amount("price", true);
    line.amount("subtotal");
    line.amount("discount");
    line.amount("tax");
    line.line_product("product_id");
    line.texts({"title", "variant_id", "variant_name"});
  });
  return f.result();
}

Status check_sale_request(const json& body) {
  TRY_STATUS(top(body, "The sale"));
  Fields f(body, "");
  // A line may leave out its quantity here, unlike in an order, but one that is given must be
  // above 0. Its product_id goes straight to record_id(), so a "custom_" id is refused.
  f.objects("items", [](Fields& line) {
    line.number("quantity", Range::Positive, kMaxQuantity);
    line.record_id("product_id");
    line.texts({"variant_id", "variant_name", "image"});
  });
  f.amount("discount_value");
  f.client_key("client_uuid");
  f.texts({"discount_type", "coupon_code", "tax_id", "notes", "location_id", "payment_method", "method", "phone",
           "promoter_code"});
  f.object("customer", person);
  return f.result();
}

Status check_product_fields(const json& product) {
  TRY_STATUS(top(product, "The product"));
  Fields f(product, "");
  for (const char* k : {"price", "compare_at", "cost_price"}) f.amount(k);
  // Stock may be below zero, so -3 passes here and in the variants and locations; the figures in
  // the next loop may not.
  f.number("stock", Range::Any, kMaxCount);
  for (const char* k : {"low_stock_alert", "min_order_qty", "max_order_qty", "weight", "sold_count"})
    f.number(k, Range::NonNegative, kMaxCount);
  f.texts({"title", "sku", "barcode", "status"});
  f.text_list("tags");
  f.objects("variants", [](Fields& v) {
    v.amount("price");
    v.amount("compare_at");
    v.number("stock", Range::Any, kMaxCount);
    v.texts({"_id", "name", "sku", "barcode"});
  });
  f.objects("inventory_locations", [](Fields& l) {
    for (const char* k : {"available", "unavailable", "committed"}) l.number(k, Range::Any, kMaxCount);
    l.texts({"location_id", "name"});
  });
  return f.result();
}

Status check_customer_fields(const json& customer) {
  TRY_STATUS(top(customer, "The customer"));
  Fields f(customer, "");
  person(f);
  f.text("kra_pin");
  f.text_list("customer_tags");
  f.boolean("marketing_opt_in");
  f.boolean("tax_exempt");
  // `email` is a flag inside this object but text at the top level; the prefix
  // "marketing_consent." tells the two apart in a message.
  f.object("marketing_consent", [](Fields& m) {
    m.boolean("email");
    m.boolean("sms");
  });
  f.objects("addresses", [](Fields& a) {
    a.boolean("is_default");
    a.texts({"address_line_1", "address_line_2", "city", "state", "postal_code", "country", "phone"});
  });
  return f.result();
}

}  // namespace tendora

namespace tendora {

Status check_refund_fields(const json& refund) {
  TRY_STATUS(top(refund, "The refund"));
  Fields f(refund, "");
  f.record_id("order_id");
  f.client_key("client_uuid");
  f.amount("amount", true);
  f.texts({"method", "reference", "reason", "till_session_id", "location_id", "order_number"});
  f.record_id("customer_id");
  f.objects("items", [](Fields& line) {
    line.number("quantity", Range::Positive, kMaxQuantity, true);
    line.amount("price");
    line.amount("amount", true);
    line.record_id("product_id");
    line.texts({"line_key", "title", "variant_id", "variant_name"});
  });
  // Type faults are answered first, with the member's name. Absent or null items get through the
  // walker, so the test below refuses them together with an empty list.
  TRY_STATUS(f.result());
  const auto items = refund.find("items");
  if (items == refund.end() || !items->is_array() || items->empty())
    return bad_request("A refund needs at least one returned line", "invalid_field");
  // A null method passed texts() as absent, and reading it as a string would throw. It becomes
  // empty text here and is refused below.
  const std::string method = refund.value("method", json("")).is_string() ? refund.value("method", "") : "";
  if (method != "cash" && method != "mpesa" && method != "store_credit")
    return bad_request("method must be cash, mpesa or store_credit", "invalid_field");
  return ok_status();
}

Status check_till_session_fields(const json& session) {
  TRY_STATUS(top(session, "The till session"));
  Fields f(session, "");
  f.texts({"status", "location_id", "location_name", "device_id", "opened_by", "opened_at", "closed_at"});
  f.client_key("client_uuid");
  f.amount("opening_float");
  f.amount("counted_cash");
  f.amount("expected_cash");
  // The one signed figure of a session: -50 passes.
  f.number("difference", Range::Any, kMaxAmount);
  f.objects("movements", [](Fields& m) {
    m.texts({"id", "kind", "reason", "at"});
    // Required and above 0, so a movement's direction cannot be given by a minus sign.
    m.number("amount", Range::Positive, kMaxAmount, true);
  });
  return f.result();
}

}  // namespace tendora
