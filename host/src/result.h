// A value or an error message: the host's way of reporting fallible work.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tendora {

struct Error {
    std::string message;
};

template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const std::string& error() const { return std::get<1>(state_).message; }

  private:
    std::variant<T, Error> state_;
};

struct Unit {};

using Status = Result<Unit>;

inline Status ok_status() {
    return Unit{};
}

}  // namespace tendora
