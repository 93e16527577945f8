#pragma once
// Two-character device codes: each new session gets one, so numbers the device makes on its own
// ("OFF-" plus the code plus its own sequence) cannot collide with another till of the same shop.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "store/store.hpp"

namespace tendora {

inline constexpr int kDeviceCodeCount = 36 * 36;

// The code of the n-th session of a shop: upper-case base 36, two characters, in issue order.
std::string device_code_at(int64_t n);

// The next code of the shop. After all 1 296 are out, the one issued longest ago comes back.
std::string next_device_code(WriteTx& tx, const std::string& shop);

// A reply that hands out a session token, with the device's code added.
nlohmann::json with_device_code(WriteTx& tx, const std::string& shop, nlohmann::json reply);

}  // namespace tendora
