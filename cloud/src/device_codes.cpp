#include "device_codes.hpp"

namespace tendora {

std::string device_code_at(int64_t n) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const auto i = static_cast<int>(((n % kDeviceCodeCount) + kDeviceCodeCount) % kDeviceCodeCount);
  return {kDigits[i / 36], kDigits[i % 36]};
}

std::string next_device_code(WriteTx& tx, const std::string& shop) {
  // Codes go out in a cycle, so the code coming back is always the oldest one issued.
  return device_code_at(tx.next_counter(shop, "device_code", 0));
}

nlohmann::json with_device_code(WriteTx& tx, const std::string& shop, nlohmann::json reply) {
  reply["device_code"] = next_device_code(tx, shop);
  return reply;
}

}  // namespace tendora
