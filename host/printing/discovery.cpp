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

nlohmann::ordered_json to_json(const SystemPrinter& printer) {
    return {{"name", printer.name}, {"port", printer.port}, {"driver", printer.driver}};
}

Outcome discover_printers(bool scan_lan, const NetworkSource& net) {
    return discover_printers(scan_lan, net, *system_line_printer_source());
}

Outcome discover_printers(bool scan_lan, const NetworkSource& net,
                          const LinePrinterSource& line_printers) {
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
    std::vector<SystemPrinter> system;
    {
        JoinOnExit wait_for_scan{scanner};
        serial = list_serial_ports();
        system = list_cups_queues();
        for (auto& printer : list_line_printers(line_printers))
            system.push_back(std::move(printer));
    }

    nlohmann::ordered_json result = nlohmann::ordered_json::object();
    result["lan"] = nlohmann::ordered_json::array();
    for (const auto& printer : lan) result["lan"].push_back(to_json(printer));
    result["system"] = nlohmann::ordered_json::array();
    for (const auto& printer : system) result["system"].push_back(to_json(printer));
    result["serial"] = nlohmann::ordered_json::array();
    for (const auto& printer : serial) result["serial"].push_back(to_json(printer));
    return Outcome{std::nullopt, std::move(result)};
}

}  // namespace tendora::printing
