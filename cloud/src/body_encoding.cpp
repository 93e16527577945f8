/*
 * Picks a compression the client accepts, packs a finished reply with it and hands the bytes to
 * the HTTP library through a content provider. `finish_body` is the step that ties the rest
 * together: it tests size and type, asks `choose_encoding` for br or gzip and keeps the plain
 * bytes if there is no match or packing fails. It has to run after the handler has set the body
 * and its Content-Type.
 */
#include "body_encoding.hpp"

#include <brotli/encode.h>
#include <zlib.h>

#include <cstring>
#include <memory>

#include "app.hpp"

namespace tendora {
namespace {

// Below this a reply fits one packet anyway.
constexpr size_t kCompressFrom = 1024;
// Fast settings: a 360 kB pull page costs a few milliseconds and shrinks about tenfold.
constexpr int kBrotliQuality = 4;
constexpr int kGzipLevel = 5;

// The weight a header gives a coding: 1 when listed without q, 0 when absent or refused.
double weight_of(std::string_view header, std::string_view coding) {
  // -1 means no "*" entry was seen, which differs from "*;q=0". The coding's own entry wins over
  // the star wherever it stands: "*;q=0.5, gzip;q=0" gives gzip 0 and br 0.5.
  double star = -1;
  size_t pos = 0;
  while (pos <= header.size()) {
    size_t end = header.find(',', pos);
    if (end == std::string_view::npos) end = header.size();
    std::string item = trim(std::string(header.substr(pos, end - pos)));
    pos = end + 1;
    double q = 1;
    if (auto semi = item.find(';'); semi != std::string::npos) {
      std::string params = lower(item.substr(semi + 1));
      item = trim(item.substr(0, semi));
      if (auto at = params.find("q="); at != std::string::npos) q = std::atof(params.c_str() + at + 2);
    }
    item = lower(item);
    if (item == coding) return q;
    if (item == "*") star = q;
  }
  return star < 0 ? 0 : star;
}

}  // namespace

std::string choose_encoding(std::string_view accept_encoding) {
  const double br = weight_of(accept_encoding, "br");
  const double gzip = weight_of(accept_encoding, "gzip");
  // Brotli wins a tie, so "gzip, br" gives br, while "gzip, br;q=0.5" gives gzip. An empty answer
  // means the body is sent as it is.
  if (br > 0 && br >= gzip) return "br";
  if (gzip > 0) return "gzip";
  return "";
}

bool compressible_type(std::string_view type) {
  // Drops parameters such as a charset before comparing. Event streams are ruled out ahead of the
  // "text/" test, which would otherwise accept them.
  type = type.substr(0, type.find(';'));
  if (type == "text/event-stream") return false;
  return type.starts_with("text/") || type == "application/json" || type == "application/javascript" ||
         type == "application/manifest+json" || type == "image/svg+xml" || type == "application/wasm";
}

std::optional<std::string> compress_body(std::string_view data, std::string_view encoding) {
  if (encoding == "br") {
    // `size` goes in as the room available and comes back as the packed length, to which the
    // string is then cut. A bound of 0 means the input is too large for one call.
    size_t size = BrotliEncoderMaxCompressedSize(data.size());
    if (size == 0) return std::nullopt;
    std::string out(size, '\0');
    if (!BrotliEncoderCompress(kBrotliQuality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, data.size(),
                               reinterpret_cast<const uint8_t*>(data.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data())))
      return std::nullopt;
    out.resize(size);
    return out;
  }
  if (encoding == "gzip") {
    z_stream z{};
    // 15 + 16: a gzip wrapper rather than a bare zlib stream.
    if (deflateInit2(&z, kGzipLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
    // Releases zlib's state on each way out below. The buffer has the worst-case size, so one call
    // with Z_FINISH is enough and anything but Z_STREAM_END is a failure.
    std::unique_ptr<z_stream, decltype(&deflateEnd)> guard(&z, deflateEnd);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) return std::nullopt;
    out.resize(z.total_out);
    return out;
  }
  return std::nullopt;
}

void finish_body(const httplib::Request& req, httplib::Response& res) {
  if (res.body.empty()) return;
  const std::string type = res.get_header_value("Content-Type");
  // The library asks for the bytes after this function has returned, so the provider shares
  // ownership of them. The moved-from body is cleared because its content is otherwise
  // unspecified.
  auto bytes = std::make_shared<std::string>(std::move(res.body));
  res.body.clear();
  if (bytes->size() >= kCompressFrom && compressible_type(type)) {
    const std::string encoding = choose_encoding(req.get_header_value("Accept-Encoding"));
    if (!encoding.empty()) {
      if (auto packed = compress_body(*bytes, encoding)) {
        *bytes = std::move(*packed);
        res.set_header("Content-Encoding", encoding);
      }
    }
    // Vary is set even when the body stays plain, since the choice depended on the request and a
    // cache must keep the variants apart. An existing value is extended.
    const std::string vary = res.get_header_value("Vary");
    res.headers.erase("Vary");
    res.set_header("Vary", vary.empty() ? "Accept-Encoding" : vary + ", Accept-Encoding");
  }
  // set_content_provider adds the Content-Type again, and headers may repeat, so the old one is
  // removed to avoid sending two.
  res.headers.erase("Content-Type");
  res.set_content_provider(bytes->size(), type, [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
    sink.write(bytes->data() + offset, length);
    return true;
  });
}

}  // namespace tendora
