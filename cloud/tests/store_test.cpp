// The document store against a real SQLite file: versions, tombstones and change positions.
#include "store/store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "domain/crypto.hpp"
#include "test_database.hpp"

namespace tendora {
namespace {

// Gives each test its own temporary folder and a newly opened store, so rows and change positions
// do not carry over.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/tendora-store-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
    auto s = Store::open(test::test_store_target(dir_.string()));
    ASSERT_TRUE(s.ok());
    store_ = std::move(*s);
  }
  void TearDown() override {
    // The store goes first, so that it is no longer using the folder when the folder is deleted.
    store_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::unique_ptr<Store> store_;
};

TEST_F(StoreTest, ConcurrentWritersGetUniqueRisingPositions) {
  std::vector<std::thread> writers;
  writers.reserve(4);
  // Four threads of 100 writes share one store. Each row gets a new id, so 400 separate rows must
  // remain, each with its own stamp.
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < 100; ++i)
        store_->write([&](WriteTx& tx) { return tx.put("shop", "products", object_id(), {{"n", i}}); });
    });
  for (auto& w : writers) w.join();
  auto stamps = store_->read([](Db& db) {
    std::vector<int64_t> out;
    auto s = db.prepare("SELECT stamp FROM docs WHERE shop='shop'");
    while (s.step()) out.push_back(s.integer(0));
    return out;
  });
  ASSERT_EQ(stamps.size(), 400u);
  // adjacent_find compares neighbours only, so equal stamps have to be sorted next to each other
  // first. Gaps between stamps are allowed.
  std::sort(stamps.begin(), stamps.end());
  EXPECT_EQ(std::adjacent_find(stamps.begin(), stamps.end()), stamps.end());
}

TEST_F(StoreTest, FailedWriteLeavesNothingAndDeletesLeaveTombstones) {
  // The put comes before the error on purpose: returning a failed Result has to undo work already
  // done in the transaction.
  auto failed = store_->write([](WriteTx& tx) -> Result<json> {
    tx.put("shop", "products", "0123456789abcdef01234567", {{"title", "Half"}});
    return bad_request("stop");
  });
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(store_->read([](Db& db) { return get_doc(db, "shop", "products", "0123456789abcdef01234567"); }));
  // An exception must undo the put as well, and must still reach the caller of write.
  EXPECT_THROW(store_->write([](WriteTx& tx) -> json {
    tx.put("shop", "products", "0123456789abcdef01234568", {{"title", "Half"}});
    throw std::runtime_error("crash");
  }),
               std::runtime_error);
  EXPECT_FALSE(store_->read([](Db& db) { return get_doc(db, "shop", "products", "0123456789abcdef01234568"); }));

  const json first = store_->write([](WriteTx& tx) { return tx.put("shop", "products", "p", {{"title", "Tea"}}); });
  const json tomb = store_->write([](WriteTx& tx) { return tx.remove("shop", "products", "p"); });
  // These timestamps have a fixed width and are in UTC, so comparing them as text compares them in
  // time.
  EXPECT_GT(tomb["updated_at"].get<std::string>(), first["updated_at"].get<std::string>());
  auto doc = store_->read([](Db& db) { return get_doc(db, "shop", "products", "p"); });
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->deleted);
  EXPECT_EQ(doc->body["deleted_at"], tomb["deleted_at"]);
  // The deleted row can still be fetched by id, which lets its deletion be passed on, but listings
  // leave it out.
  EXPECT_EQ(store_->read([](Db& db) { return list_docs(db, "shop", "products", {}); }).total, 0);
}

}  // namespace
}  // namespace tendora
