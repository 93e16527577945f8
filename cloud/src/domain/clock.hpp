#pragma once
// Times as the client writes them: ISO 8601 UTC with milliseconds, like JavaScript's toISOString().
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tendora {

int64_t now_ms();
// Always "YYYY-MM-DDTHH:MM:SS.sssZ"; the client compares these as text.
std::string iso_ms(int64_t ms);
std::string now_iso();
// Accepts the ISO 8601 forms a device may send (with or without fraction, Z or an offset).
// Years outside 0000-9999 are refused, since they cannot be written in the fixed form.
std::optional<int64_t> parse_iso(std::string_view text);

}  // namespace tendora
