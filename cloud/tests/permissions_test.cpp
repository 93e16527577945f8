/*
 * Checks who may do what. A Principal, either the owner or a staff member with a set of keys, is
 * tested by allows() against a need. Needs are built directly or derived by mutation_need() from
 * the collection, the operation and whether the record exists. Role presets supply the keys when
 * none are chosen by hand.
 */
#include "domain/permissions.hpp"

#include <gtest/gtest.h>

namespace tendora {
namespace {

// Leaves the owner flag at its default, so only the given keys count.
Principal staff(std::set<std::string> keys) {
  Principal p;
  p.permissions = std::move(keys);
  return p;
}

TEST(Permissions, OwnerMayDoEverythingStaffOnlyTheirKeys) {
  Principal owner;
  owner.owner = true;
  EXPECT_TRUE(allows(owner, owner_only()));
  EXPECT_TRUE(allows(owner, any_of({"manage_staff"})));
  EXPECT_FALSE(allows(staff({"manage_staff"}), owner_only()));
  EXPECT_TRUE(allows(staff({}), signed_in()));
  EXPECT_FALSE(allows(staff({"manage_orders"}), any_of({"manage_inventory"})));
  // One key of the list is enough.
  EXPECT_TRUE(allows(staff({"view_customers"}), any_of({"view_customers", "manage_customers"})));
}

TEST(Permissions, CustomerMutationsFollowTheTillAndTheBook) {
  struct Case {
    std::set<std::string> keys;
    const char* op;
    bool exists;
    bool allowed;
  };
  // Whether the customer already exists decides the upsert: with manage_orders alone, creating one
  // is allowed and editing one is not.
  const Case cases[] = {
      {{"manage_orders"}, "upsert", false, true},  // created from the till
      {{"manage_orders"}, "upsert", true, false},  // but not edited there
      {{"view_customers"}, "upsert", true, true},   {{"view_customers"}, "delete", true, false},
      {{"manage_customers"}, "delete", true, true}, {{}, "upsert", false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(allows(staff(c.keys), mutation_need("customers", c.op, c.exists)), c.allowed)
        << c.op << " exists=" << c.exists;
  EXPECT_FALSE(allows(staff({"manage_orders"}), mutation_need("products", "upsert", true)));
  EXPECT_TRUE(allows(staff({"manage_orders"}), mutation_need("orders", "upsert", false)));
  EXPECT_FALSE(allows(staff({"manage_inventory"}), mutation_need("staff", "upsert", true)));
}

TEST(Permissions, RolePresetsUnlessKeysAreGiven) {
  EXPECT_EQ(role_permissions("staff", nullptr),
            (std::vector<std::string>{"manage_orders", "manage_inventory", "view_customers"}));
  // Keys given by hand replace the manager preset. Unknown keys and repeats are dropped, so three
  // entries leave one.
  EXPECT_EQ(role_permissions("manager", nlohmann::json::array({"view_analytics", "bogus", "view_analytics"})),
            std::vector<std::string>{"view_analytics"});
  EXPECT_TRUE(role_permissions("custom", nullptr).empty());
  EXPECT_EQ(role_permissions("admin", nullptr).size(), 9u);
}

}  // namespace
}  // namespace tendora
