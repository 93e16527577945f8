/*
 * Registers the printer commands. Each body unpacks its JSON arguments, calls the printing module
 * and has from_outcome turn the answer into a command result. The bodies read required arguments
 * without testing them, because the registry matches them against the declared names, types and
 * ranges before it runs a body.
 */
#include "printer_commands.h"

#include "printing/printing.h"

namespace tendora {

namespace {

// A set error wins, and the value is passed on only without one. std::move is needed because a
// member of a local is not moved implicitly on return.
CommandResult from_outcome(printing::Outcome outcome) {
    if (outcome.error) return Error{*outcome.error};
    return std::move(outcome.value);
}

}  // namespace

void add_printer_commands(CommandRegistry& registry,
                          const std::shared_ptr<const printing::NetworkSource>& network) {
    // The lambda copies the shared_ptr, so the network source lives as long as the registered
    // command.
    registry.add({"discover_printers",
                  {{"scanLan", ArgType::Boolean, true}},
                  [network](const nlohmann::json& args) {
                      // Only an explicit false skips the scan; absent and null mean scan.
                      const bool scan_lan =
                          !(args.contains("scanLan") && args["scanLan"].is_boolean() &&
                            !args["scanLan"].get<bool>());
                      return from_outcome(printing::discover_printers(scan_lan, *network));
                  }});
    registry.add({"print_escpos",
                  {{"host", ArgType::String},
                   {"port", ArgType::Integer, false, 0, 65535},
                   {"bytes", ArgType::Bytes}},
                  [](const nlohmann::json& args) {
                      // The dereference relies on port being declared required, and the declared
                      // range of 0 to 65535 makes the cast to int lossless.
                      return from_outcome(printing::print_escpos(
                          args["host"].get<std::string>(),
                          static_cast<int>(*optional_integer_arg(args, "port")),
                          bytes_arg(args, "bytes")));
                  }});
    registry.add({"print_escpos_serial",
                  {{"portName", ArgType::String},
                   {"baud", ArgType::Integer, true},
                   {"bytes", ArgType::Bytes}},
                  [](const nlohmann::json& args) {
                      // Without a baud argument the optional stays empty, which leaves the rate to
                      // print_escpos_serial.
                      std::optional<int> baud;
                      if (auto b = optional_integer_arg(args, "baud")) baud = static_cast<int>(*b);
                      return from_outcome(printing::print_escpos_serial(
                          args["portName"].get<std::string>(), baud, bytes_arg(args, "bytes")));
                  }});
    registry.add({"print_escpos_spooler",
                  {{"printerName", ArgType::String}, {"bytes", ArgType::Bytes}},
                  [](const nlohmann::json& args) {
                      return from_outcome(printing::print_escpos_spooler(
                          args["printerName"].get<std::string>(), bytes_arg(args, "bytes")));
                  }});
}

}  // namespace tendora
