/*
 * Checks how request paths are matched to packed files, that packed bodies decompress to their
 * sources, how percent escapes decode and how content types are picked. Path tests build an
 * AssetPack over bundled_pack(), whose sources lie under TEST_ASSETS_DIR; the tests for damaged
 * data and a missing entry page build their own records. No test changes shared state, so their
 * order does not matter.
 */
#include "asset_pack.h"

#include <fstream>
#include <random>
#include <sstream>

#include <brotli/encode.h>
#include <gtest/gtest.h>

namespace tendora::assets {
namespace {

// The key begins with a slash, so it is appended to the folder without a separator. A file that
// cannot be opened gives an empty string and so shows up as a content mismatch.
std::string read_source(const std::string& key) {
    std::ifstream in(std::string(TEST_ASSETS_DIR) + key, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(AssetPack, ResolvesRequestPathsInOrder) {
    const AssetPack pack(bundled_pack());
    struct Case {
        const char* request;
        const char* served;
    };
    // /orders is served from its folder's index page, while /products/64f1c2/edit matches no
    // packed file and gets the entry page, leaving the route to the client.
    const Case cases[] = {
        {"", "/index.html"},
        {"/", "/index.html"},
        {"/index.html", "/index.html"},
        {"/assets/app-123.js", "/assets/app-123.js"},
        {"/settings/printer", "/settings/printer.html"},  // path + ".html"
        {"/settings/printer.html", "/settings/printer.html"},
        {"/orders", "/orders/index.html"},                     // path + "/index.html"
        {"/assets/file%20name.txt", "/assets/file name.txt"},  // percent-decoded
        {"/settings%2Fprinter", "/settings/printer.html"},
        {"/settings/printer/", "/index.html"},     // no rule adds ".html" after a slash
        {"/products/64f1c2/edit", "/index.html"},  // unknown deep route
        {"/nothing.js", "/index.html"},
        {"/../index.html", "/index.html"},
        {"/%zz", "/index.html"},
    };
    for (const auto& c : cases) {
        const PackedAsset* asset = pack.resolve(c.request);
        // A fatal assertion, because the next line dereferences the pointer.
        ASSERT_NE(asset, nullptr) << c.request;
        EXPECT_EQ(asset->path, c.served) << c.request;
    }
}

TEST(AssetPack, EveryPackedFileDecompressesToItsSource) {
    const AssetPack pack(bundled_pack());
    // The fixed count keeps the loop from passing on an empty or shortened pack; it has to change
    // whenever a test asset is added or removed.
    ASSERT_EQ(pack.size(), 7u);
    for (const PackedAsset& asset : bundled_pack()) {
        const auto body = decompress(asset);
        ASSERT_TRUE(body.ok()) << body.error();
        EXPECT_EQ(body.value(), read_source(std::string(asset.path))) << asset.path;
    }
}

TEST(AssetPack, DamagedAssetIsAnErrorNotGarbage) {
    // These four bytes do not decode to the 100 claimed in the record, and the error has to name
    // the asset.
    const unsigned char junk[] = {0x1b, 0xff, 0x00, 0x42};
    const PackedAsset asset{"/broken.js", junk, sizeof junk, 100};
    const auto body = decompress(asset);
    ASSERT_FALSE(body.ok());
    EXPECT_NE(body.error().find("/broken.js"), std::string::npos);
}

TEST(AssetPack, WithoutEntryPageNothingResolves) {
    std::string compressed(64, '\0');
    std::size_t size = compressed.size();
    // size goes in as the buffer's capacity and comes back as the compressed length, which the
    // record below needs.
    ASSERT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, 1,
                                      reinterpret_cast<const std::uint8_t*>("x"), &size,
                                      reinterpret_cast<std::uint8_t*>(compressed.data())));
    const PackedAsset only[] = {
        {"/sw.js", reinterpret_cast<const unsigned char*>(compressed.data()), size, 1}};
    const AssetPack pack(only);
    // An exact match works without an entry page; only the final fallback is lost, hence the null
    // results.
    EXPECT_NE(pack.resolve("/sw.js"), nullptr);
    EXPECT_EQ(pack.resolve("/"), nullptr);
    EXPECT_EQ(pack.resolve("/missing"), nullptr);
}

TEST(AssetPack, PercentDecoding) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Incomplete or non-hex escapes stay as written, and a plus is not a space. In "%%41" the
    // first percent is not followed by two hex digits and stays, then %41 becomes A, giving "%A".
    const Case cases[] = {
        {"a%20b", "a b"}, {"%41%62", "Ab"}, {"%e2%9c%93", "\xe2\x9c\x93"},
        {"100%", "100%"}, {"%2", "%2"},     {"%g1", "%g1"},
        {"a+b", "a+b"},   {"%%41", "%A"},
    };
    for (const auto& c : cases) EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

TEST(AssetPack, ContentTypeFromNameThenContent) {
    struct Case {
        const char* path;
        const char* head;
        const char* type;
    };
    // A known extension decides, in either case; otherwise the leading bytes do. The dot in
    // /v1.2/noext belongs to a folder and must not be taken for an extension.
    const Case cases[] = {
        {"/index.html", "", "text/html"},
        {"/assets/app-1.js", "", "text/javascript"},
        {"/assets/APP.CSS", "", "text/css"},
        {"/zxing/reader.wasm", "", "application/wasm"},
        {"/manifest.webmanifest", "", "application/manifest+json"},
        {"/fonts/jakarta.woff2", "", "font/woff2"},
        {"/sounds/beep.mp3", "", "audio/mpeg"},
        {"/icon.svg", "", "image/svg+xml"},
        {"/v1.2/noext", "<!DOCTYPE html><p>", "text/html"},
        {"/blob", "\x89PNG\r\n", "image/png"},
        {"/blob", "plain bytes", "application/octet-stream"},
    };
    for (const auto& c : cases) EXPECT_EQ(content_type_for(c.path, c.head), c.type) << c.path;
    // This signature starts with a NUL byte, where a C string from the table would end, so its
    // length is given explicitly.
    EXPECT_EQ(content_type_for("/mod", std::string_view("\0asm\1\0\0\0", 8)), "application/wasm");
}

}  // namespace
}  // namespace tendora::assets

namespace tendora::assets {
namespace {

// Request paths come from the page: whatever bytes arrive, resolution ends on
// a packed asset and never reads past the path.
TEST(AssetPack, ArbitraryRequestPathsAlwaysResolve) {
    const AssetPack pack(bundled_pack());
    // The fixed seed yields the same paths on each run, so a failure can be repeated.
    std::mt19937 random(20260101);
    const std::string alphabet = "/%.aA0fF9zZ \x01\xff?#~";
    for (int i = 0; i < 20000; ++i) {
        std::string path;
        const int length = static_cast<int>(random() % 24);
        for (int j = 0; j < length; ++j) path += alphabet[random() % alphabet.size()];
        const PackedAsset* asset = pack.resolve(path);
        ASSERT_NE(asset, nullptr) << path;
        // An escape shrinks three characters to one byte and other characters are copied, so
        // decoding cannot lengthen a path.
        ASSERT_LE(percent_decode(path).size(), path.size());
    }
}

}  // namespace
}  // namespace tendora::assets
