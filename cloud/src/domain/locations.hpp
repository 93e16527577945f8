#pragma once
// The default branch: while a shop has locations, exactly one of them is the default.
#include <string>
#include <vector>

namespace tendora {

struct LocationFlag {
  std::string id;
  bool is_default = false;
};

// `rows` are the shop's locations in list order after a write or delete; `written` the location
// just written (empty after a delete) and whether it asked to be the default. Answers the flags
// every row must carry: the written one wins when it asked; otherwise the first default stays;
// with none, the oldest other location takes it (a lone location is always the default).
std::vector<LocationFlag> settle_default(const std::vector<LocationFlag>& rows, const std::string& written,
                                         bool written_default);

}  // namespace tendora
