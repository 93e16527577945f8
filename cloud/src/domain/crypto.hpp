#pragma once
// Secrets and ids: random bytes from OpenSSL, base64url, SHA-256, HMAC and password hashing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tendora {

std::string random_bytes(size_t n);
std::string random_hex(size_t hex_digits);
// n decimal digits, each drawn uniformly.
std::string random_digits(size_t n);
// 24 lower-case hex digits: seconds since the epoch as 8 digits, then 16 random ones.
std::string object_id();
bool is_object_id(std::string_view s);

std::string hex(std::string_view bytes);
std::string base64url(std::string_view bytes);
// Refuses padding, the standard alphabet's + and /, and encodings with stray trailing bits.
std::optional<std::string> base64url_decode(std::string_view text);

std::string sha256_hex(std::string_view data);
std::string hmac_sha256(std::string_view key, std::string_view data);
bool same_bytes(std::string_view a, std::string_view b);

// Salted slow hash, stored as "pbkdf2-sha256$iterations$salt$hash".
std::string hash_password(std::string_view password, int iterations);
bool verify_password(std::string_view password, std::string_view stored);

}  // namespace tendora
