#include <exception>
#include <thread>

#include "printing/internal.h"

namespace tendora::printing {

namespace {

// Waits for the scan on every way out, so the thread never outlives its result.
struct JoinOnExit {
    std::thread& thread;
    ~JoinOnExit() {
        if (thread.joinable()) thread.join();
    }
};

}  // namespace

nlohmann::ordered_json to_json(const LanPrinter& printer) {
    return {{"host", printer.host}, {"port", printer.port}};
}

nlohmann::ordered_json to_json(const SerialPrinter& printer) {
    const char* kind = printer.kind == SerialKind::usb         ? "usb"
                       : printer.kind == SerialKind::bluetooth ? "bluetooth"
                                                               : "other";
    return {{"port", printer.port}, {"kind", kind}};
}

Outcome discover_printers(bool scan_lan, const NetworkSource& net) {
    std::vector<LanPrinter> lan;
    std::thread scanner;
    if (scan_lan) {
        try {
            scanner = std::thread([&lan, &net] {
                try {
                    lan = scan_lan_9100(net);
                } catch (...) {
                    // A scan that breaks off reports no LAN printers.
                    lan.clear();
                }
            });
        } catch (const std::exception& e) {
            return Outcome{std::string("could not start the printer scan: ") + e.what(), nullptr};
        }
    }

    std::vector<SerialPrinter> serial;
    {
        JoinOnExit wait_for_scan{scanner};
        serial = list_serial_ports();
    }

    nlohmann::ordered_json result = nlohmann::ordered_json::object();
    result["lan"] = nlohmann::ordered_json::array();
    for (const auto& printer : lan) result["lan"].push_back(to_json(printer));
    result["system"] = nlohmann::ordered_json::array();
    result["serial"] = nlohmann::ordered_json::array();
    for (const auto& printer : serial) result["serial"].push_back(to_json(printer));
    return Outcome{std::nullopt, std::move(result)};
}

}  // namespace tendora::printing
