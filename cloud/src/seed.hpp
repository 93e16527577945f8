#pragma once
#include <string>
#include <utility>

#include "domain/result.hpp"

namespace tendora {
class App;
// A Kenyan shop ready to sell, made once per data directory. Answers the owner's login; the
// password is generated for the directory and kept there (mode 0600).
Result<std::pair<std::string, std::string>> seed_demo(App& app);
}  // namespace tendora
