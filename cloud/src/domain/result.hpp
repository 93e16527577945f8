#pragma once
// A value or an error, for fallible work (the compiler's library has no std::expected).
#include <string>
#include <utility>
#include <variant>

namespace tendora {

// An error as the HTTP layer will show it: a status, a human text and a machine code.
struct Error {
  int status = 500;
  std::string message;
  std::string code;
  std::string existing_id;  // the record a conflict is with, for the caller to open
  std::string reason;       // why a feature is off (the assistant's `ivra_disabled`)
};

inline Error bad_request(std::string message, std::string code = "validation_failed") {
  return {400, std::move(message), std::move(code)};
}
inline Error unauthorized(std::string message = "Authentication required", std::string code = "unauthorized") {
  return {401, std::move(message), std::move(code)};
}
inline Error forbidden(std::string message = "You do not have permission to do this", std::string code = "forbidden") {
  return {403, std::move(message), std::move(code)};
}
inline Error not_found(std::string message = "Not found", std::string code = "not_found") {
  return {404, std::move(message), std::move(code)};
}
inline Error conflict(std::string message, std::string code = "conflict") {
  return {409, std::move(message), std::move(code), {}};
}
inline Error too_many(std::string message = "Too many attempts. Please wait and try again.",
                      std::string code = "rate_limited") {
  return {429, std::move(message), std::move(code)};
}
inline Error internal(std::string message) { return {500, std::move(message), "internal"}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  T* operator->() { return &value(); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace tendora

// Propagate an error out of a function returning a Result.
#define TRY(var, expr)                            \
  auto var##_result = (expr);                     \
  if (!var##_result) return var##_result.error(); \
  auto var = std::move(var##_result.value())
#define TRY_STATUS(expr)                          \
  do {                                            \
    auto try_status_ = (expr);                    \
    if (!try_status_) return try_status_.error(); \
  } while (0)
