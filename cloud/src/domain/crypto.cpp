/*
 * Wraps OpenSSL for random values, digests and password hashes, and writes the results as hex or
 * unpadded base64url. The random ids and digits all draw on random_bytes, which throws when the
 * random source fails. A password hash carries its own iteration count and salt as text, and
 * verification reads them back, derives the hash again and compares the raw bytes. The functions
 * keep no state between calls.
 */
#include "domain/crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "domain/clock.hpp"

namespace tendora {

std::string random_bytes(size_t n) {
  std::string out(n, '\0');
  if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1)
    throw std::runtime_error("the system random source failed");
  return out;
}

std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// An odd length draws half a byte too much and cuts it off: 5 digits take 3 bytes, whose 6 digits
// are cut to 5.
std::string random_hex(size_t hex_digits) { return hex(random_bytes((hex_digits + 1) / 2)).substr(0, hex_digits); }

std::string random_digits(size_t n) {
  std::string out;
  while (out.size() < n) {
    // Rejection sampling keeps every digit equally likely.
    const auto b = static_cast<unsigned char>(random_bytes(1)[0]);
    // Bytes 250 to 255 are drawn again. Kept, they would give 0 to 5 a 26th byte value while 6 to
    // 9 have 25.
    if (b < 250) out.push_back(static_cast<char>('0' + b % 10));
  }
  return out;
}

std::string object_id() {
  char head[9];
  // The mask keeps 32 bits, so the time is exactly 8 digits and fits the buffer with its
  // terminator.
  std::snprintf(head, sizeof head, "%08llx", static_cast<unsigned long long>(now_ms() / 1000) & 0xffffffffULL);
  return std::string(head) + random_hex(16);
}

// Upper-case hex is refused, matching what object_id writes.
bool is_object_id(std::string_view s) {
  if (s.size() != 24) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string base64url(std::string_view bytes) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += table[v & 63];
  }
  // One byte left over gives two characters and two give three, with the unused low bits zero. The
  // byte "f" (0x66) becomes "Zg".
  if (i + 1 == bytes.size()) {
    const uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
  } else if (i + 2 == bytes.size()) {
    const uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
  }
  return out;
}

std::optional<std::string> base64url_decode(std::string_view text) {
  // Strict: only the URL alphabet, no padding, no stray low bits, so each value has one spelling.
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
  };
  // One character beyond a multiple of four holds 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = value(c);
    if (v < 0) return std::nullopt;
    // Old bits run off the top of the accumulator, which does no harm: at most the lowest 12 are
    // still needed.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  // The leftover bits must be zero. "Zg" decodes to "f", while "Zh" would give the same byte and
  // is refused.
  if ((acc & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

std::string sha256_hex(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return hex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

// Returns the 32 raw digest bytes, not hex as sha256_hex does, so a caller that needs text must
// encode them.
std::string hmac_sha256(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), digest, &len);
  return std::string(reinterpret_cast<const char*>(digest), len);
}

// The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
// sides. Its running time does not depend on where the contents differ.
bool same_bytes(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {
std::string pbkdf2(std::string_view password, std::string_view salt, int iterations) {
  std::string out(32, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                        EVP_sha256(), static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw std::runtime_error("password hashing failed");
  return out;
}
}  // namespace

// The count and salt are stored beside the hash, so changing the count for new passwords leaves
// older ones verifiable. The separator $ is not in the base64url alphabet, so the parts split
// cleanly.
std::string hash_password(std::string_view password, int iterations) {
  const std::string salt = random_bytes(16);
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + base64url(salt) + "$" +
         base64url(pbkdf2(password, salt, iterations));
}

bool verify_password(std::string_view password, std::string_view stored) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The loop runs one step past the end so that the last part, which no $ follows, is added too.
  for (size_t i = 0; i <= stored.size(); ++i) {
    if (i == stored.size() || stored[i] == '$') {
      parts.push_back(stored.substr(start, i - start));
      start = i + 1;
    }
  }
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
  int iterations = 0;
  for (char c : parts[1]) {
    // Testing the bound before each multiplication keeps the count at or below 100,000,009, well
    // within an int.
    if (c < '0' || c > '9' || iterations > 10'000'000) return false;
    iterations = iterations * 10 + (c - '0');
  }
  auto salt = base64url_decode(parts[2]);
  auto want = base64url_decode(parts[3]);
  // An empty count also ends here, since it leaves iterations at 0.
  if (!salt || !want || iterations < 1) return false;
  return same_bytes(pbkdf2(password, *salt, iterations), *want);
}

}  // namespace tendora
