// The rules every write path shares: who may give staff access, what a push may change on a
// recorded order, which field types and ranges are stored, and what erasure touches.
#include <gtest/gtest.h>

#include "domain/erasure.hpp"
#include "domain/order_push.hpp"
#include "domain/staff_access.hpp"
#include "domain/validation.hpp"

namespace tendora {
namespace {

using Keys = std::vector<std::string>;

// Builds a staff member who holds exactly the given keys. The owner flag is not set here, so the
// member's rights come from the keys alone.
Principal member(const std::string& id, std::set<std::string> keys) {
  Principal p;
  p.staff_id = id;
  p.permissions = std::move(keys);
  return p;
}

TEST(StaffAccess, MembersNeverRaiseThemselvesAndGiveOnlyKeysTheyHold) {
  const Principal manager = member("m1", {"manage_staff", "manage_orders"});
  // The owner gets neither a staff id nor any keys, so the flag alone has to be enough to allow
  // giving full admin access.
  Principal owner;
  owner.owner = true;
  const StaffAccess cashier{"staff", {"manage_orders"}};
  // This matches the manager's own keys, so the cases using it with member "m1" test a manager
  // editing their own record.
  const StaffAccess self{"custom", {"manage_staff", "manage_orders"}};
  struct Case {
    const char* name;
    Principal who;
    // An empty id together with no current access stands for an invitation, where every wanted key
    // counts as newly given.
    std::string member;
    std::optional<StaffAccess> current;
    StaffAccess wanted;
    bool allowed;
  };
  // For someone else, only the keys being added are compared with the giver's. That is why
  // view_analytics, which the manager lacks, may stay on a member who already had it, and why
  // manage_payouts may be taken away. For one's own record any difference is refused, even
  // dropping a key or changing only the role name.
  const std::vector<Case> cases = {
      {"owner gives everything", owner, "s1", cashier, {"admin", role_permissions("admin", nullptr)}, true},
      {"a key the giver holds", manager, "s1", StaffAccess{"custom", {}}, cashier, true},
      {"a key the giver lacks", manager, "s1", cashier, {"custom", {"manage_orders", "manage_payouts"}}, false},
      {"an admin preset", manager, "s1", cashier, {"admin", role_permissions("admin", nullptr)}, false},
      {"an invitation within the giver's keys", manager, "", std::nullopt, cashier, true},
      {"an invitation beyond them",
       manager,
       "",
       std::nullopt,
       {"manager", role_permissions("manager", nullptr)},
       false},
      {"keys the member already had stay",
       manager,
       "s1",
       StaffAccess{"custom", {"view_analytics"}},
       {"custom", {"view_analytics", "manage_orders"}},
       true},
      {"taking a key away", manager, "s1", StaffAccess{"custom", {"manage_payouts"}}, {"custom", {}}, true},
      {"own keys unchanged", manager, "m1", self, self, true},
      {"own key added", manager, "m1", self, {"custom", {"manage_staff", "manage_orders", "view_analytics"}}, false},
      {"own key removed", manager, "m1", self, {"custom", {"manage_staff"}}, false},
      {"own role renamed", manager, "m1", self, {"admin", self.permissions}, false},
  };
  for (const auto& c : cases) {
    const Status s = check_staff_access(c.who, c.member, c.current, c.wanted);
    EXPECT_EQ(s.ok(), c.allowed) << c.name;
    if (!s.ok()) {
      EXPECT_EQ(s.error().status, 403) << c.name;
    }
  }
}

TEST(StaffAccess, RequestedAccessFollowsTheStaffScreen) {
  const json stored = {{"role", "custom"}, {"permissions", {"view_analytics"}}};
  // An empty request keeps the stored access.
  EXPECT_EQ(requested_access(stored, json::object())->permissions, Keys{"view_analytics"});
  // Naming a preset role replaces the stored custom keys with that role's own set.
  EXPECT_EQ(requested_access(stored, {{"role", "staff"}})->permissions, role_permissions("staff", nullptr));
  // An explicit list replaces the stored keys, and a key the service does not know is dropped
  // without failing the request.
  EXPECT_EQ(requested_access(stored, {{"permissions", {"manage_orders", "bogus"}}})->permissions,
            Keys{"manage_orders"});
  // Ownership cannot be handed out as a role. It gives the same code as a role that is not text.
  EXPECT_EQ(requested_access(stored, {{"role", "owner"}}).error().code, "invalid_role");
  EXPECT_EQ(requested_access(stored, {{"role", 5}}).error().code, "invalid_role");
}

// Fields the service sets itself. A push may send other values for them, and these are ignored
// rather than treated as an attempt to change the sale.
const std::vector<std::string_view> kOwned = {"order_number", "client_uuid", "etims_sync_status"};

// A delivered and paid order, the state in which amounts, lines and payment are fixed.
json recorded_sale() {
  return {{"_id", "aaaaaaaaaaaaaaaaaaaaaaaa"},
          {"order_number", "TND-1001"},
          {"client_uuid", "k1"},
          {"status", "delivered"},
          {"total", 150},
          {"items", {{{"title", "Soap"}, {"price", 50}, {"quantity", 3}}}},
          {"payment", {{"status", "paid"}, {"method", "cash"}}},
          {"etims_sync_status", "synced"},
          {"updated_at", "2026-01-01T00:00:00.000Z"}};
}

TEST(OrderPush, ARecordedSaleTakesOnlyNotesAndTags) {
  const json sale = recorded_sale();
  json cancelled = sale;
  // A cancelled order carries both a status and a flag, and the case below tries to reverse the
  // two together.
  cancelled["status"] = "cancelled";
  cancelled["cancelled"] = true;
  json draft = sale;
  draft["status"] = "draft";
  struct Case {
    const char* name;
    json stored;
    json sent;
    std::string refused_code;  // empty: accepted
    json changes;
  };
  // Models a device sending its older copy again: it still has its own offline number, a pending
  // sync status and an earlier version. None of these may count as an edit.
  json resend = sale;
  resend["order_number"] = "OFF-K1";
  resend["etims_sync_status"] = "pending";
  resend["updated_at"] = "2025-12-31T00:00:00.000Z";
  // Accepted cases list exactly the fields to be written, so unchanged fields must be left out of
  // the result. A single disallowed field refuses the whole push, and a cancelled order has its
  // own code. A draft is not yet recorded, so its total may still change.
  const std::vector<Case> cases = {
      {"an honest resend changes nothing", sale, resend, "", json::object()},
      {"notes and tags", sale, {{"notes", "Gift"}, {"tags", {"vip"}}}, "", {{"notes", "Gift"}, {"tags", {"vip"}}}},
      {"a new total", sale, {{"total", 1}}, "order_recorded", nullptr},
      {"new lines", sale, {{"items", json::array()}}, "order_recorded", nullptr},
      {"unpaid again", sale, {{"payment", {{"status", "pending"}}}}, "order_recorded", nullptr},
      {"a cancelled order paid again",
       cancelled,
       {{"status", "delivered"}, {"cancelled", false}, {"payment", {{"status", "paid"}}}},
       "order_cancelled",
       nullptr},
      {"a draft is still edited", draft, {{"total", 99}}, "", {{"total", 99}}},
  };
  for (const auto& c : cases) {
    auto r = order_push_changes(c.stored, c.sent, kOwned);
    if (c.refused_code.empty()) {
      ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().message;
      EXPECT_EQ(*r, c.changes) << c.name;
    } else {
      ASSERT_FALSE(r.ok()) << c.name;
      EXPECT_EQ(r.error().code, c.refused_code) << c.name;
    }
  }
  // Deletion follows the same line: a recorded sale cannot be deleted by a push, while a draft
  // can.
  EXPECT_FALSE(order_push_delete(sale).ok());
  EXPECT_TRUE(order_push_delete(draft).ok());
}

TEST(Validation, OrderFieldsAreTypedAndInRange) {
  // A complete order that passes, so each failure below comes from its patch alone. The null
  // shipping_cost shows that an optional amount may be empty instead of absent.
  const json good = {{"_id", "aaaaaaaaaaaaaaaaaaaaaaaa"},
                     {"client_uuid", "mj3k2l1a0-abcdefgh12345678"},
                     {"items",
                      {{{"title", "Soap"},
                        {"product_id", "bbbbbbbbbbbbbbbbbbbbbbbb"},
                        {"price", 19.99},
                        {"quantity", 3},
                        {"subtotal", 59.97}}}},
                     {"subtotal", 59.97},
                     {"discount", 0},
                     {"total", 59.97},
                     {"service_fee_rate", 0.015},
                     {"customer", {{"_id", "cccccccccccccccccccccccc"}, {"first_name", "Amina"}}},
                     {"payment", {{"status", "paid"}, {"method", "cash"}}},
                     {"shipping_cost", nullptr}};
  EXPECT_TRUE(check_order_fields(good).ok());
  struct Case {
    json patch;  // merged over the good order
    const char* field;
  };
  // Numbers sent as text are refused, not converted. Amounts must be finite and not negative, with
  // an upper limit that 1e13 exceeds, and a quantity must be above 0. A line needs a price, and a
  // product_id must have the full id form, so "p1" fails. A client_uuid allows no space and not
  // 129 characters.
  const std::vector<Case> cases = {
      {{{"total", -1}}, "total"},
      {{{"total", "150"}}, "total"},
      {{{"total", std::numeric_limits<double>::infinity()}}, "total"},
      {{{"discount", 1e13}}, "discount"},
      {{{"items", {{{"price", 10}, {"quantity", 0}}}}}, "items[0].quantity"},
      {{{"items", {{{"price", 10}, {"quantity", -2}}}}}, "items[0].quantity"},
      {{{"items", {{{"price", -10}, {"quantity", 1}}}}}, "items[0].price"},
      {{{"items", {{{"price", 10}, {"quantity", "2"}}}}}, "items[0].quantity"},
      {{{"items", {{{"quantity", 1}}}}}, "items[0].price"},
      {{{"items", {{{"price", 1}, {"quantity", 1}, {"product_id", "p1"}}}}}, "items[0].product_id"},
      {{{"items", {"soap"}}}, "items[0]"},
      {{{"items", "soap"}}, "items"},
      {{{"customer", {{"_id", 7}}}}, "customer._id"},
      {{{"payment", "paid"}}, "payment"},
      {{{"cancelled", "no"}}, "cancelled"},
      {{{"client_uuid", "a b"}}, "client_uuid"},
      {{{"client_uuid", std::string(129, 'a')}}, "client_uuid"},
      {{{"service_fee_rate", 2}}, "service_fee_rate"},
  };
  for (const auto& c : cases) {
    json order = good;
    // update replaces whole top-level fields, so a patch with items swaps the complete list and
    // the good line does not fill in what the patched line lacks.
    order.update(c.patch);
    const Status s = check_order_fields(order);
    ASSERT_FALSE(s.ok()) << c.patch.dump();
    EXPECT_EQ(s.error().status, 400);
    // rfind with position 0 tests for a prefix: the message has to begin with the path of the
    // faulty field, such as items[0].price, so the caller can tell which line to correct.
    EXPECT_EQ(s.error().message.rfind(c.field, 0), 0u) << s.error().message;
  }
  // A body that is not an object is refused as a whole, before there is a field to name.
  EXPECT_FALSE(check_order_fields(json::array()).ok());
}

TEST(Validation, SaleProductAndCustomerFields) {
  struct Case {
    // A function pointer lets one table run the three checks, each with its own kind of record.
    Status (*check)(const json&);
    json record;
    const char* field;  // nullptr: accepted
  };
  // Stock may be negative where a price may not, since a sale can take more units than were
  // counted and the record must still be storable. Yes-or-no fields need real booleans, so "yes"
  // fails for is_default and for marketing_consent.email. Nested faults are reported with their
  // full path.
  const std::vector<Case> cases = {
      {check_sale_request, {{"items", {{{"product_id", "bbbbbbbbbbbbbbbbbbbbbbbb"}, {"quantity", 2}}}}}, nullptr},
      {check_sale_request,
       {{"items", {{{"product_id", "bbbbbbbbbbbbbbbbbbbbbbbb"}, {"quantity", -2}}}}},
       "items[0].quantity"},
      {check_sale_request, {{"items", json::array()}, {"discount_value", "10"}}, "discount_value"},
      {check_sale_request, {{"items", json::array()}, {"discount_value", -5}}, "discount_value"},
      {check_sale_request, {{"customer", {{"name", 12}}}}, "customer.name"},
      {check_product_fields, {{"title", "Tea"}, {"price", 100}, {"stock", -3}, {"tags", {"hot"}}}, nullptr},
      {check_product_fields, {{"price", -1}}, "price"},
      {check_product_fields, {{"price", "100"}}, "price"},
      {check_product_fields, {{"variants", {{{"price", -1}}}}}, "variants[0].price"},
      {check_product_fields, {{"inventory_locations", {{{"available", "many"}}}}}, "inventory_locations[0].available"},
      {check_product_fields, {{"title", 5}}, "title"},
      {check_customer_fields, {{"email", "a@b.test"}, {"addresses", {{{"is_default", true}}}}}, nullptr},
      {check_customer_fields, {{"addresses", {{{"is_default", "yes"}}}}}, "addresses[0].is_default"},
      {check_customer_fields, {{"email", 5}}, "email"},
      {check_customer_fields, {{"customer_tags", {1}}}, "customer_tags"},
      {check_customer_fields, {{"marketing_consent", {{"email", "yes"}}}}, "marketing_consent.email"},
  };
  for (const auto& c : cases) {
    const Status s = c.check(c.record);
    if (!c.field) {
      // The error text is read only if the expectation fails, because the streamed part is not
      // evaluated on success. An accepted record has no error to read.
      EXPECT_TRUE(s.ok()) << c.record.dump() << ": " << s.error().message;
    } else {
      ASSERT_FALSE(s.ok()) << c.record.dump();
      EXPECT_EQ(s.error().message.rfind(c.field, 0), 0u) << s.error().message;
    }
  }
}

TEST(Erasure, FindsTheCustomersRecordsByIdOrEmailAndKeepsTheBooks) {
  // Contact details are brought to one form for matching: the email is trimmed and lowercased, and
  // the phone loses its spaces.
  const ErasedCustomer who =
      erased_customer({{"_id", "cccccccccccccccccccccccc"}, {"email", " Amina@Mail.Test "}, {"phone", "0712 345 678"}});
  // A record can point to the customer by the id in customer, by buyer_id, or by an email at the
  // top or in the shipping address. One match is enough, so a record without any id is still
  // found.
  EXPECT_TRUE(holds_customer({{"customer", {{"_id", "cccccccccccccccccccccccc"}}}}, who));
  EXPECT_TRUE(holds_customer({{"buyer_id", "cccccccccccccccccccccccc"}}, who));
  EXPECT_TRUE(holds_customer({{"shipping_address", {{"email", "amina@mail.test"}}}}, who));
  EXPECT_TRUE(holds_customer({{"email", "AMINA@mail.test"}}, who));
  EXPECT_FALSE(holds_customer({{"email", "juma@mail.test"}, {"customer", {{"_id", "d"}}}}, who));
  EXPECT_TRUE(addressed_to("amina@mail.test", who));
  // The local number 0712 345 678 and +254712345678 are the same phone: the leading 0 stands for
  // the country code 254.
  EXPECT_TRUE(addressed_to("+254712345678", who));
  EXPECT_FALSE(addressed_to("+254799999999", who));

  const json order =
      erase_from_sale({{"total", 150},
                       {"customer", {{"_id", "cccccccccccccccccccccccc"}, {"first_name", "Amina"}}},
                       {"shipping_address", {{"full_name", "Amina"}, {"phone", "0712"}, {"city", "Nakuru"}}},
                       {"payment", {{"status", "paid"}, {"phone", "0712345678"}}},
                       {"email", "amina@mail.test"}});
  // The amounts, the payment status and the city remain for the accounts, while names, phones and
  // emails go. The customer's id also stays, so the order can still be grouped with the others
  // without saying who it was.
  EXPECT_EQ(order, (json{{"total", 150},
                         {"customer", {{"_id", "cccccccccccccccccccccccc"}}},
                         {"shipping_address", {{"city", "Nakuru"}}},
                         {"payment", {{"status", "paid"}}}}));
  // An invoice keeps the buyer's kra_pin while the name and email are removed, so erasing an
  // invoice follows a different list of kept fields than erasing a sale.
  const json invoice = erase_from_invoice(
      {{"total", 10}, {"customer", {{"name", "Amina"}, {"email", "a@b"}, {"kra_pin", "P051234567X"}}}});
  EXPECT_EQ(invoice, (json{{"total", 10}, {"customer", {{"kra_pin", "P051234567X"}}}}));
}

}  // namespace
}  // namespace tendora
