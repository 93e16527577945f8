// The four printer commands, wired from the registry to the printing module.
#pragma once

#include <memory>

#include "command_registry.h"

namespace tendora::printing {
class NetworkSource;
}

namespace tendora {

// `network` decides which /24 a LAN scan probes; it must outlive the registry.
void add_printer_commands(CommandRegistry& registry,
                          const std::shared_ptr<const printing::NetworkSource>& network);

}  // namespace tendora
