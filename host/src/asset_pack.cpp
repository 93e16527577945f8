/*
 * Finds files in a table of Brotli-compressed assets, works out their content type and unpacks
 * them. A request path goes through resolve, which decodes it and tries several keys with find;
 * decompress then turns an entry into its original bytes. Lookups return pointers into the table
 * and copy nothing, so the table must outlive both the AssetPack and the results. It must also be
 * sorted by path, since find uses a binary search.
 */
#include "asset_pack.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include <brotli/decode.h>

namespace tendora::assets {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct TypeByExtension {
    std::string_view extension;
    std::string_view type;
};

// Extensions are written in lower case with their dot, because content_type_for lowers the file's
// extension before comparing whole strings.
constexpr std::array kTypes{
    TypeByExtension{".html", "text/html"},
    TypeByExtension{".htm", "text/html"},
    TypeByExtension{".js", "text/javascript"},
    TypeByExtension{".mjs", "text/javascript"},
    TypeByExtension{".css", "text/css"},
    TypeByExtension{".json", "application/json"},
    TypeByExtension{".map", "application/json"},
    TypeByExtension{".webmanifest", "application/manifest+json"},
    TypeByExtension{".wasm", "application/wasm"},
    TypeByExtension{".svg", "image/svg+xml"},
    TypeByExtension{".png", "image/png"},
    TypeByExtension{".jpg", "image/jpeg"},
    TypeByExtension{".jpeg", "image/jpeg"},
    TypeByExtension{".gif", "image/gif"},
    TypeByExtension{".webp", "image/webp"},
    TypeByExtension{".avif", "image/avif"},
    TypeByExtension{".ico", "image/x-icon"},
    TypeByExtension{".woff", "font/woff"},
    TypeByExtension{".woff2", "font/woff2"},
    TypeByExtension{".ttf", "font/ttf"},
    TypeByExtension{".otf", "font/otf"},
    TypeByExtension{".mp3", "audio/mpeg"},
    TypeByExtension{".wav", "audio/wav"},
    TypeByExtension{".ogg", "audio/ogg"},
    TypeByExtension{".txt", "text/plain"},
    TypeByExtension{".csv", "text/csv"},
    TypeByExtension{".xml", "application/xml"},
    TypeByExtension{".pdf", "application/pdf"},
};

std::string lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string sniff(std::string_view head) {
    // substr stops at the end of head, so input shorter than the magic simply does not match.
    auto starts = [&](std::string_view magic) { return head.substr(0, magic.size()) == magic; };
    if (starts("\x89PNG")) return "image/png";
    // The length is given because the literal begins with NUL and would otherwise be read as an
    // empty string.
    if (starts(std::string_view("\0asm", 4))) return "application/wasm";
    if (starts("%PDF")) return "application/pdf";
    if (starts("wOF2")) return "font/woff2";
    if (starts("wOFF")) return "font/woff";
    const auto first = head.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && head[first] == '<') {
        // 14 is the length of "<!doctype html", the longer of the two openings tested.
        const std::string start = lower(head.substr(first, 14));
        if (start.starts_with("<!doctype html") || start.starts_with("<html")) return "text/html";
    }
    return "application/octet-stream";
}

}  // namespace

// Decodes in a single pass, so "%2520" becomes "%20" and not a space. A plus sign is left alone.
std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%2" is copied as it is. In "a%20b"
        // the escape starts at 1, 2 * 16 + 0 gives a space, and i ends up at the "b".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hex_value(text[i + 1]);
            const int lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string content_type_for(std::string_view path, std::string_view head) {
    const auto slash = path.rfind('/');
    // Only the last path segment is searched for a dot, so "/v1.2/app" does not get the extension
    // ".2/app". An extension missing from the table also falls through to sniff.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        const std::string extension = lower(name.substr(dot));
        for (const auto& entry : kTypes) {
            if (entry.extension == extension) return std::string(entry.type);
        }
    }
    return sniff(head);
}

const PackedAsset* AssetPack::find(std::string_view key) const {
    const auto it =
        std::lower_bound(assets_.begin(), assets_.end(), key,
                         [](const PackedAsset& a, std::string_view k) { return a.path < k; });
    // lower_bound yields the first path not below the key, which may be a different one: looking
    // for "/b" among "/a" and "/c" lands on "/c".
    if (it == assets_.end() || it->path != key) return nullptr;
    return &*it;
}

const PackedAsset* AssetPack::resolve(std::string_view request_path) const {
    std::string path;
    if (!request_path.empty()) {
        // One leading slash is dropped and put back below, so "about" and "/about" give the same
        // key.
        if (request_path.front() == '/') request_path.remove_prefix(1);
        path = percent_decode(request_path);
    }
    if (path.empty()) return find("/index.html");
    const std::string key = "/" + path;
    // For "/about" the keys tried are "/about", "/about.html" and "/about/index.html", and the
    // first hit wins.
    for (const std::string& candidate : {key, key + ".html", key + "/index.html"}) {
        if (const PackedAsset* hit = find(candidate)) return hit;
    }
    return find("/index.html");
}

Result<std::string> decompress(const PackedAsset& asset) {
    std::string out(asset.original_size, '\0');
    // Goes in as the capacity of the buffer and comes back as the number of bytes written.
    std::size_t decoded = out.size();
    const auto status = BrotliDecoderDecompress(asset.compressed_size, asset.data, &decoded,
                                                reinterpret_cast<std::uint8_t*>(out.data()));
    // The decoder also reports success for data that unpacks to less than the buffer holds, so the
    // size is compared as well.
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.original_size) {
        return Error{"packed asset " + std::string(asset.path) + " is damaged"};
    }
    return out;
}

}  // namespace tendora::assets
