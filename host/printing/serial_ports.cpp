/*
 * Lists the serial ports libserialport reports, each with its name and kind of connection. A
 * failed listing gives an empty result, the same as having no ports.
 */
#include <libserialport.h>

#include "printing/internal.h"

namespace tendora::printing {

namespace {

struct PortList {
    // Stays null until sp_list_ports() fills it; the destructor frees the list on every way out.
    sp_port** ports = nullptr;
    ~PortList() {
        if (ports) sp_free_port_list(ports);
    }
};

SerialKind kind_of(sp_port* port) {
    switch (sp_get_port_transport(port)) {
        case SP_TRANSPORT_USB:
            return SerialKind::usb;
        case SP_TRANSPORT_BLUETOOTH:
            return SerialKind::bluetooth;
        default:
            return SerialKind::other;
    }
}

}  // namespace

std::vector<SerialPrinter> list_serial_ports() {
    PortList list;
    if (sp_list_ports(&list.ports) != SP_OK || list.ports == nullptr) return {};

    std::vector<SerialPrinter> found;
    // The array has no count; a null pointer marks its end.
    for (sp_port** port = list.ports; *port != nullptr; ++port) {
        const char* name = sp_get_port_name(*port);
        found.push_back(SerialPrinter{name ? name : "", kind_of(*port)});
    }
    return found;
}

}  // namespace tendora::printing
