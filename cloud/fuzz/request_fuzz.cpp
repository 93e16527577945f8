// Raw bytes as an HTTP request: the request parser, the hooks and whatever route the bytes reach.
// "{token}" in the input becomes the demo owner's token and "{host}" the service's own Host, so the
// fuzzer gets past the session and Host checks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.hpp"

namespace {
void replace_all(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& s = tendora::fuzz::service();
  std::string input(reinterpret_cast<const char*>(data), size);
  // An event stream holds its request open until the client leaves; in memory it never leaves.
  if (input.substr(0, input.find('\n')).find("stream") != std::string::npos) return 0;
  replace_all(input, "{token}", s.owner_token);
  replace_all(input, "{host}", "127.0.0.1:" + std::to_string(s.app->port));
  s.app->serve_raw(input);
  tendora::fuzz::check_stored(s);
  return 0;
}
