// The web client packed into the binary: Brotli-compressed files keyed by
// absolute path, and the rule that maps a request path onto them.
//
// No GTK here; the scheme handler in gtk_window.cpp serves what this finds.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace tendora::assets {

struct PackedAsset {
    std::string_view path;  // "/index.html", "/assets/app-123.js"
    const unsigned char* data;
    std::size_t compressed_size;
    std::size_t original_size;
};

// The pack linked into this executable (generated at build time, sorted by path).
std::span<const PackedAsset> bundled_pack();

// Decodes %XX escapes; a malformed escape stays as written.
std::string percent_decode(std::string_view text);

// Content type from the file name, or from the first bytes when the name says nothing.
std::string content_type_for(std::string_view path, std::string_view head);

class AssetPack {
  public:
    explicit AssetPack(std::span<const PackedAsset> assets) : assets_(assets) {}

    // Exact lookup by absolute key ("/sw.js"); nullptr when absent.
    const PackedAsset* find(std::string_view key) const;

    // The request path resolved in order: the path, path + ".html",
    // path + "/index.html", then "index.html". nullptr only when the pack has
    // no entry page at all.
    const PackedAsset* resolve(std::string_view request_path) const;

    std::size_t size() const { return assets_.size(); }

  private:
    std::span<const PackedAsset> assets_;
};

Result<std::string> decompress(const PackedAsset& asset);

}  // namespace tendora::assets
