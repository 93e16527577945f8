#include "printing/internal.h"

namespace tendora::printing {

Outcome print_escpos_spooler(const std::string& printer_name,
                             const std::vector<std::uint8_t>& bytes) {
    // Queue names cannot contain '/', so a device path never shadows a queue.
    if (is_line_printer_device(printer_name))
        return print_escpos_serial(printer_name, std::nullopt, bytes, LineKind::printer_device,
                                   terminal_output_queue);
    return print_to_cups_queue(printer_name, bytes, kSpoolerFinishTimeout);
}

}  // namespace tendora::printing
