// The assistant's conversations: per-user, answered once per request id, drafts in the client's shape.
#include <atomic>
#include <mutex>

#include "http_fixture.hpp"

namespace tendora::test {
namespace {

// Opens conversations and asks questions as a given user. The request id is passed in by the test,
// so a retry can be played by using the same one twice.
class IvraTest : public CloudTest {
 protected:
  const std::string base = "/api/v1/sellers/me/ivra/conversations";
  json page = {{"path", "/"}, {"title", "Home"}};
  std::string conversation(const std::string& token) {
    auto r = call("POST", base, {{"title", "Today"}}, token);
    EXPECT_EQ(r.status, 201) << r.text;
    return r.body["conversation"]["id"];
  }
  // Makes no check of its own, since many callers expect a refusal.
  Reply ask(const std::string& token, const std::string& id, const std::string& text, const std::string& request) {
    return call("POST", base + "/" + id + "/messages",
                {{"request_id", request}, {"message", text}, {"page_context", page}}, token);
  }
};

// A request id belongs to one question. Repeating both gives back the stored answer, while a new
// question under an old id is a conflict.
TEST_F(IvraTest, AnswersOncePerRequestIdAndKeepsTheThreadInOrder) {
  const std::string owner = demo_owner_token();
  const std::string id = conversation(owner);
  auto first = ask(owner, id, "How much did I sell today?", "request-0001");
  ASSERT_EQ(first.status, 200) << first.text;
  EXPECT_EQ(first.body["message"]["role"], "assistant");
  EXPECT_NE(first.body["message"]["content"].get<std::string>().find("Ksh"), std::string::npos);
  EXPECT_EQ(first.body["message"]["sources"][0]["path"], "/analytics/sales");

  auto again = ask(owner, id, "How much did I sell today?", "request-0001");
  // The equal message id shows that the first answer was returned and no second one made.
  EXPECT_EQ(again.body["message"]["id"], first.body["message"]["id"]);
  EXPECT_EQ(ask(owner, id, "Something else", "request-0001").body["code"], "idempotency_conflict");
  EXPECT_EQ(ask(owner, id, "hi", "short").body["code"], "invalid_request_id");
  // The request id is new and well formed here, so the refusal is due to the 4001 characters
  // alone.
  EXPECT_EQ(ask(owner, id, std::string(4001, 'x'), "request-0002").status, 400);

  auto thread = call("GET", base + "/" + id, nullptr, owner);
  // Five requests were made, but only the first left a question and an answer; the replay and the
  // three refusals added nothing.
  ASSERT_EQ(thread.body["messages"].size(), 2u);
  EXPECT_EQ(thread.body["messages"][0]["role"], "user");
  EXPECT_EQ(thread.body["messages"][1]["role"], "assistant");
  EXPECT_EQ(call("GET", base, nullptr, owner).body["conversations"][0]["id"], id);
}

// Drafts are proposals inside the reply, built from the wording of the message and from the shop's
// own customers and products.
TEST_F(IvraTest, ProposesExpenseAndOrderDraftsFromTheShopsRecords) {
  const std::string owner = demo_owner_token();
  const std::string id = conversation(owner);
  auto expense = ask(owner, id, "record an expense of 1,200 for transport yesterday", "request-exp-1");
  ASSERT_EQ(expense.status, 200) << expense.text;
  const json& e = expense.body["message"]["actions"][0];
  EXPECT_EQ(e["type"], "expense_draft");
  // 1,200 is read with its thousands comma and given in cents: 1200 * 100 = 120000. The day is not
  // made part of the note.
  EXPECT_EQ(e["amount_cents"], 120000);
  EXPECT_EQ(e["currency"], "KES");
  EXPECT_EQ(e["note"], "transport");

  auto order = ask(owner, id, "make an order for Wanjiku: 2 sugar 1kg and a soda", "request-ord-1");
  ASSERT_EQ(order.status, 200) << order.text;
  const json& o = order.body["message"]["actions"][0];
  ASSERT_EQ(o["type"], "order_draft") << order.text;
  // The name was matched to a customer on record, whose id has 24 characters.
  EXPECT_EQ(o["customer_id"].get<std::string>().size(), 24u);
  // The 1kg belongs to the product's title, so the first item is 2 of that product, and "a soda"
  // is the second item.
  ASSERT_EQ(o["items"].size(), 2u);
  EXPECT_EQ(o["items"][0]["quantity"], 2);

  // Sugar is known but Zebedee is not, and without a customer no draft is offered at all.
  auto nobody = ask(owner, id, "make an order for Zebedee: 2 sugar 1kg", "request-ord-2");
  EXPECT_TRUE(nobody.body["message"]["actions"].empty());
}

// Owner and staff belong to the same shop, so what separates them here is the user, not the
// seller.
TEST_F(IvraTest, KeepsEachUsersConversationsToThemselves) {
  const std::string owner = demo_owner_token();
  const std::string id = conversation(owner);
  const std::string staff = staff_token(owner, "cashier@mail.demo", json::array({"manage_orders"}));
  EXPECT_TRUE(call("GET", base, nullptr, staff).body["conversations"].empty());
  // Answered as not found and not as forbidden, which does not tell the other user that the
  // conversation exists.
  EXPECT_EQ(call("GET", base + "/" + id, nullptr, staff).body["code"], "conversation_not_found");
  EXPECT_EQ(ask(staff, id, "hello there", "request-st-1").status, 404);
  EXPECT_EQ(call("DELETE", base + "/" + id, nullptr, staff).status, 404);
  // This succeeds only if the staff member's attempt just before removed nothing.
  EXPECT_EQ(call("DELETE", base + "/" + id, nullptr, owner).status, 200);
  EXPECT_EQ(call("GET", base + "/" + id, nullptr, owner).status, 404);
}

}  // namespace
}  // namespace tendora::test

namespace tendora::test {
namespace {

// A loopback model server that answers what each test asks of it.
class IvraProviderTest : public IvraTest {
 protected:
  // Runs before the service starts, which is why the model server is bound here: its port is known
  // only after binding and has to go into the configuration. The 400 ms limit is what the slow
  // case below exceeds.
  void configure(Config& c) override {
    fake_.Post("/v1/chat/completions", [this](const httplib::Request&, httplib::Response& res) {
      std::function<void(httplib::Response&)> f;
      {
        // The function is copied under the lock and called after releasing it, so a reply that
        // sleeps does not block answer().
        std::lock_guard lock(mutex_);
        f = reply_;
      }
      if (f) f(res);
    });
    fake_port_ = fake_.bind_to_any_port("127.0.0.1");
    fake_thread_ = std::thread([this] { fake_.listen_after_bind(); });
    c.assistant_url = "http://127.0.0.1:" + std::to_string(fake_port_) + "/v1/chat/completions";
    c.assistant_timeout_ms = 400;
  }
  // The model server's thread uses members of this class, so it is stopped and joined before they
  // are destroyed. Joining a thread that was never started would throw, hence the check.
  void TearDown() override {
    fake_.stop();
    if (fake_thread_.joinable()) fake_thread_.join();
    IvraTest::TearDown();
  }
  // Replaces the reply for the requests that follow; the lock is needed because the handler reads
  // it on a server thread.
  void answer(std::function<void(httplib::Response&)> f) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(f);
  }
  // The reply is put in as a string holding JSON, not as a nested object, so the service has to
  // parse twice: first the envelope, then its content.
  static std::string chat(const json& reply) {
    return json{{"choices", json::array({{{"message", {{"role", "assistant"}, {"content", reply.dump()}}}}})}}.dump();
  }
  httplib::Server fake_;
  std::mutex mutex_;
  std::function<void(httplib::Response&)> reply_;
  std::thread fake_thread_;
  int fake_port_ = 0;
};

// The model sends seven actions. The first has a field outside the contract and is dropped whole,
// and of the six valid ones five are kept.
TEST_F(IvraProviderTest, CutsTheModelsReplyToTheContractBeforeStoringIt) {
  const json expense = {{"type", "expense_draft"}, {"amount_cents", 30000}, {"currency", "KES"}};
  json actions =
      json::array({json{{"type", "expense_draft"}, {"amount_cents", 1}, {"currency", "KES"}, {"pay_now", true}}});
  for (int i = 0; i < 6; ++i) actions.push_back(expense);
  answer([&](httplib::Response& res) {
    res.set_content(chat({{"content", "Done"},
                          {"sources", json::array({{{"label", "Expenses"}, {"path", "/finance/expenses"}}})},
                          {"actions", actions}}),
                    "application/json");
  });
  const std::string owner = demo_owner_token();
  auto r = ask(owner, conversation(owner), "Add an expense of KES 300", "request-fake-1");
  ASSERT_EQ(r.status, 200) << r.text;
  EXPECT_EQ(r.body["message"]["content"], "Done");
  EXPECT_EQ(r.body["message"]["actions"].size(), 5u);
  // The amount of 30000 shows that the first action was removed: stripping only its extra field
  // would have left an amount of 1 here.
  EXPECT_EQ(r.body["message"]["actions"][0], expense);
}

// The test changes two variables between turns, and the one reply function set below acts on them.
TEST_F(IvraProviderTest, NamesEachFailureOfTheModelServerWithTheClientsCodes) {
  // Atomic because the test writes them while the model server's thread reads them.
  std::atomic<int> status = 200;
  std::atomic<bool> slow = false;
  answer([&](httplib::Response& res) {
    // 800 ms is twice the configured 400 ms, so the service gives up before the reply comes.
    if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(800));
    res.status = status;
    // A status of 200 is not enough: this reply parses but lacks the content field, so it counts
    // as a failure too.
    res.set_content(status == 200 ? chat({{"no_content", true}}) : "{}", "application/json");
  });
  const std::string owner = demo_owner_token();
  const std::string id = conversation(owner);
  struct Case {
    int status;
    bool slow;
    int want;
    const char* code;
  };
  int n = 0;
  // 401, 403 and 404 are treated as a wrong setup and disable the assistant, 429 is passed on as
  // it is, and a 500 or an unusable reply means the provider is unavailable. Only the slow case
  // answers 504.
  for (const Case& c : std::initializer_list<Case>{{401, false, 503, "ivra_disabled"},
                                                   {403, false, 503, "ivra_disabled"},
                                                   {404, false, 503, "ivra_disabled"},
                                                   {429, false, 429, "rate_limited"},
                                                   {500, false, 503, "provider_unavailable"},
                                                   {200, false, 503, "provider_unavailable"},
                                                   {200, true, 504, "provider_timeout"}}) {
    status = c.status;
    slow = c.slow;
    // Each turn gets a new request id, so none of them can be taken for a retry of an earlier one.
    auto r = ask(owner, id, "How much did I sell today?", "request-fail-" + std::to_string(++n));
    EXPECT_EQ(r.status, c.want) << c.status;
    EXPECT_EQ(r.body["code"], c.code) << c.status;
    // Only the setup failures are checked for a reason beside the code.
    if (std::string(c.code) == "ivra_disabled") {
      EXPECT_EQ(r.body["reason"], "provider_config_invalid");
    }
  }
  // Nothing of a failed turn is kept: the thread is still empty.
  EXPECT_TRUE(call("GET", base + "/" + id, nullptr, owner).body["messages"].empty());
}

}  // namespace
}  // namespace tendora::test
