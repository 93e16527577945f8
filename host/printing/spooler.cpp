#include "printing/internal.h"

namespace tendora::printing {

// This build has no spooler transport; the answer is fixed whatever the arguments.
Outcome print_escpos_spooler(const std::string&, const std::vector<std::uint8_t>&) {
    return Outcome{"USB spooler printing is only supported on Windows", nullptr};
}

}  // namespace tendora::printing
