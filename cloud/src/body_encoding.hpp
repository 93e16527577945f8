#pragma once
// Reply bodies on the wire: compressed as the caller accepts, and always written in one piece.
// The HTTP library would otherwise Brotli-compress text and JSON at its slowest setting (about
// 600 ms for one 1,000-row pull page), which is what made browser pulls crawl.
#include <optional>
#include <string>
#include <string_view>

#include "http.hpp"

namespace tendora {

// "br", "gzip" or "" (send as is), from an Accept-Encoding header; q=0 refuses a coding.
std::string choose_encoding(std::string_view accept_encoding);
bool compressible_type(std::string_view content_type);
std::optional<std::string> compress_body(std::string_view data, std::string_view encoding);

// Replaces res.body by a sized provider of the (maybe compressed) bytes. Call once, last.
void finish_body(const httplib::Request& req, httplib::Response& res);

}  // namespace tendora
