// A JSON body into every route that takes one, through the route table. The first byte picks the
// route, the second the record id put into its {name} parts; the rest is the body, sent by the
// signed-in owner.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "harness.hpp"

namespace {
struct Target {
  std::string method, pattern;
};

const std::vector<Target>& targets() {
  static const std::vector<Target> all = [] {
    std::vector<Target> out;
    for (const auto& [method, pattern] : tendora::fuzz::service().app->routes())
      if (method != "GET" && pattern.find("stream") == std::string::npos) out.push_back({method, pattern});
    return out;
  }();
  return all;
}

std::string fill(const std::string& pattern, const std::string& id) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      out += id;
      i = pattern.find('}', i);
    } else {
      out.push_back(pattern[i]);
    }
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  auto& s = tendora::fuzz::service();
  const auto& t = targets()[data[0] % targets().size()];
  const std::string id = s.record_ids.empty() ? "0" : s.record_ids[data[1] % s.record_ids.size()];
  const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
  s.app->serve_raw(tendora::fuzz::request(s, t.method, fill(t.pattern, id), body, true));
  tendora::fuzz::check_stored(s);
  return 0;
}
