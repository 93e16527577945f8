/*
 * Lists USB line printer devices and gives each a readable name. list_line_printers() takes paths
 * from a LinePrinterSource, which either searches /dev/usb or answers a fixed list. Each path then
 * goes through read_device_id(), which asks the driver for the ID text, and
 * device_id_make_and_model(), which reduces that text to a maker and model. A device that cannot
 * be opened or gives no usable ID stays in the list under a general name.
 */
#include <fcntl.h>
#include <glob.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "printing/internal.h"

namespace tendora::printing {

namespace {

// The usblp driver's request for the printer's IEEE 1284 device ID.
constexpr unsigned long device_id_request(unsigned length) {
    // The buffer size is encoded in the request number, so length must match the buffer handed to
    // ioctl().
    return _IOC(_IOC_READ, 'P', 1, length);
}

class SystemLinePrinterSource final : public LinePrinterSource {
  public:
    std::vector<std::string> devices() const override {
        // Zeroed first, because globfree() runs even when glob() fails or matches nothing.
        glob_t found{};
        std::vector<std::string> paths;
        // The pattern only demands one digit after "lp", so "/dev/usb/lp0x" would match it;
        // is_line_printer_device() then insists on digits to the end.
        if (::glob("/dev/usb/lp[0-9]*", 0, nullptr, &found) == 0)
            for (std::size_t i = 0; i < found.gl_pathc; ++i)
                if (is_line_printer_device(found.gl_pathv[i]))
                    paths.emplace_back(found.gl_pathv[i]);
        ::globfree(&found);
        return paths;
    }
};

class FixedLinePrinterSource final : public LinePrinterSource {
  public:
    explicit FixedLinePrinterSource(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    std::vector<std::string> devices() const override { return paths_; }

  private:
    std::vector<std::string> paths_;
};

std::string read_device_id(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return {};
    char buffer[1024] = {};
    if (::ioctl(fd.get(), device_id_request(sizeof buffer), buffer) < 0) return {};
    // Two bytes of big-endian length, counting themselves.
    const auto length = static_cast<std::size_t>(static_cast<unsigned char>(buffer[0]) << 8 |
                                                 static_cast<unsigned char>(buffer[1]));
    if (length < 2) return {};
    // Length bytes 0x00 0x2A mean 42, which leaves 40 characters of text. A claimed length above
    // 1024 is cut to the buffer, and the check for less than 2 keeps the subtraction from
    // wrapping.
    return std::string(buffer + 2, std::min(length, sizeof buffer) - 2);
}

}  // namespace

std::unique_ptr<LinePrinterSource> system_line_printer_source() {
    return std::make_unique<SystemLinePrinterSource>();
}

std::unique_ptr<LinePrinterSource> fixed_line_printer_source(std::vector<std::string> paths) {
    return std::make_unique<FixedLinePrinterSource>(std::move(paths));
}

// Splits the ID into key:value fields at semicolons: "MFG:Acme;MDL:R80;" gives "Acme R80". Keys
// must match exactly, and the first non-empty value for each wins.
std::string device_id_make_and_model(const std::string& id) {
    std::string make;
    std::string model;
    std::size_t start = 0;
    while (start < id.size()) {
        std::size_t end = id.find(';', start);
        // The last field may lack its semicolon; start then lands past the end and the loop stops.
        if (end == std::string::npos) end = id.size();
        const std::string field = id.substr(start, end - start);
        start = end + 1;
        const auto colon = field.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = field.substr(0, colon);
        std::string value = field.substr(colon + 1);
        while (!value.empty() && value.back() == ' ') value.pop_back();
        if ((key == "MFG" || key == "MANUFACTURER") && make.empty()) make = value;
        if ((key == "MDL" || key == "MODEL") && model.empty()) model = value;
    }
    // With both parts missing this returns an empty string, which list_line_printers() replaces
    // with "USB printer".
    if (make.empty()) return model;
    if (model.empty()) return make;
    // Many models repeat the maker's name.
    if (model.rfind(make, 0) == 0) return model;
    return make + " " + model;
}

std::vector<SystemPrinter> list_line_printers(const LinePrinterSource& source) {
    std::vector<SystemPrinter> found;
    for (const auto& path : source.devices()) {
        std::string driver = device_id_make_and_model(read_device_id(path));
        found.push_back(SystemPrinter{path, path, driver.empty() ? "USB printer" : driver});
    }
    return found;
}

}  // namespace tendora::printing
