/*
 * Puts a user's message and the shop's facts to a chat-completions endpoint over HTTP and returns
 * a reply only once check_ivra_reply has accepted it. The address, model and timeout come from
 * Config, and the key from the environment or a file. Failures handled here become an Error with
 * its own status and code, which separates a wrong setup from a slow service, a rate limit or a
 * filtered message.
 */
#include "routes/ivra_provider.hpp"

#include <cstdlib>
#include <fstream>
#include <regex>

#include "http.hpp"

namespace tendora {
namespace {

using nlohmann::json;

const char* kPrompt =
    "You are Ivra, the business assistant of a small shop in Kenya. Answer only from the facts given. "
    "Reply with one JSON object and nothing else: {\"content\": text, \"sources\": [{\"label\": text, \"path\": "
    "screen path}], \"actions\": []}. An action may be {\"type\":\"expense_draft\",\"amount_cents\":integer,"
    "\"currency\":\"KES\",\"date\":\"YYYY-MM-DD\",\"payee\":text,\"note\":text} or {\"type\":\"order_draft\","
    "\"customer_id\":id,\"items\":[{\"product_id\":id,\"quantity\":integer}]}. Never invent ids.";

// The environment variable wins when it is set and not empty; otherwise the first line of the key
// file is used. Trailing carriage returns are stripped because getline leaves them on files with
// Windows line endings. A missing file gives an empty key, and the request then goes out without
// an Authorization header.
std::string key_of(const Config& config) {
  if (const char* env = std::getenv("TENDORA_ASSISTANT_KEY"); env && *env) return env;
  std::ifstream in(config.data_dir + "/assistant.key");
  std::string key;
  std::getline(in, key);
  while (!key.empty() && (key.back() == '\r' || key.back() == ' ')) key.pop_back();
  return key;
}

Error disabled(const char* reason) {
  Error e{503, "Ivra is not available yet for this store.", "ivra_disabled"};
  e.reason = reason;
  return e;
}

Error unavailable() {
  return {503, "Ivra's AI service is unavailable right now. Retry in a moment.", "provider_unavailable"};
}

}  // namespace

Result<IvraChecked> ask_ivra_provider(const Config& config, const std::string& message, const std::string& page_title,
                                      const std::string& facts) {
  // Group 1 is the scheme and host with any port, which the client is built from; group 2 is the
  // path, unmatched when the URL stops at the host.
  static const std::regex url_re(R"(^(https?://[^/]+)(/.*)?$)");
  std::smatch m;
  if (!std::regex_match(config.assistant_url, m, url_re)) return disabled("provider_config_invalid");
  httplib::Client client(m[1].str());
  const auto ms = config.assistant_timeout_ms;
  // Connecting is capped at ten seconds: a timeout of 30000 gives 10 seconds to connect and 30 to
  // read, while 4000 gives 4 for both.
  client.set_connection_timeout(std::chrono::milliseconds(std::min(ms, 10000)));
  client.set_read_timeout(std::chrono::milliseconds(ms));
  client.set_write_timeout(std::chrono::milliseconds(ms));
  httplib::Headers headers;
  if (const std::string key = key_of(config); !key.empty()) headers.emplace("Authorization", "Bearer " + key);
  const json body = {
      {"model", config.assistant_model},
      {"temperature", 0},
      {"response_format", {{"type", "json_object"}}},
      {"messages", json::array({{{"role", "system"}, {"content", kPrompt}},
                                {{"role", "system"}, {"content", "Page: " + page_title + "\nFacts:\n" + facts}},
                                {{"role", "user"}, {"content", message}}})}};
  // The default path applies only when the URL has none. A lone trailing slash counts as a path
  // and is posted to as it stands.
  const std::string path = m[2].matched ? m[2].str() : "/v1/chat/completions";
  auto res = client.Post(path, headers, body.dump(), "application/json");
  if (!res) {
    // An expired read or write timeout shows up as one of these two errors. A failed connection
    // falls through to the 503.
    if (res.error() == httplib::Error::Read || res.error() == httplib::Error::Write)
      return Error{504, "Ivra took too long to respond. Retry when ready.", "provider_timeout"};
    return unavailable();
  }
  // These statuses point to the key, address or model settings, so a retry wouldn't help and the
  // assistant is reported as disabled.
  if (res->status == 401 || res->status == 403 || res->status == 404) return disabled("provider_config_invalid");
  if (res->status == 429) return Error{429, "Too many requests to Ivra. Wait a moment, then retry.", "rate_limited"};
  if (res->status != 200) return unavailable();
  // With exceptions off, a body that isn't JSON comes back as a discarded value, which the next
  // test turns into a 503.
  const json reply = json::parse(res->body, nullptr, false);
  if (reply.is_discarded() || !reply.contains("choices") || !reply["choices"].is_array() || reply["choices"].empty())
    return unavailable();
  const json& choice = reply["choices"][0];
  if (choice.value("finish_reason", "") == "content_filter")
    return Error{
        422, "Ivra's AI safety filter blocked this message, sometimes by mistake. Discard it, rephrase and send again.",
        "content_filtered"};
  // Missing content leaves a null here, which the string test below rejects.
  const json text =
      choice.contains("message") && choice["message"].is_object() ? choice["message"].value("content", json()) : json();
  if (!text.is_string()) return unavailable();
  // The model's answer is JSON held inside a string, so it needs a second parse of its own.
  auto checked = check_ivra_reply(json::parse(text.get<std::string>(), nullptr, false));
  if (!checked) return unavailable();
  return *checked;
}

}  // namespace tendora
