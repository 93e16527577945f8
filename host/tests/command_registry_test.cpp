/*
 * Checks argument validation and dispatch, mostly through the real printer commands. check only
 * validates, so its cases can name hosts and serial ports that are never opened, whereas invoke
 * validates and then runs the body. Bodies run only where that is contained: a counting stub, a
 * scan of a loopback network, and the spooler with CUPS pointed away from the machine's own. That
 * last test changes the process environment, which stays changed for whatever runs after it.
 */
#include "command_registry.h"

#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "printer_commands.h"
#include "printing/printing.h"
#include "printing/tests/loopback_net.h"

namespace tendora {
namespace {

using nlohmann::json;

// The fixed address keeps any LAN scan made through this registry within 127.0.0.x.
CommandRegistry printer_registry() {
    CommandRegistry registry;
    add_printer_commands(registry, printing::fixed_network_source("127.0.0.1"));
    return registry;
}

TEST(CommandRegistry, RejectsBadArgumentsNamingArgumentAndCommand) {
    const CommandRegistry registry = printer_registry();
    struct Case {
        const char* command;
        json args;
        const char* argument;  // named in the error; empty: accepted
    };
    // The table pins the less obvious rules. A whole float such as 9100.0 passes as an integer and
    // 91.5 does not; null counts as absent for the optional baud but is refused for the required
    // bytes; and null in place of the whole argument object is accepted when nothing is required.
    const Case cases[] = {
        {"print_escpos", {{"host", "10.0.0.5"}, {"port", 9100}, {"bytes", {27, 64}}}, ""},
        {"print_escpos", {{"host", "10.0.0.5"}, {"port", 9100.0}, {"bytes", json::array()}}, ""},
        {"print_escpos", {{"port", 9100}, {"bytes", {1}}}, "host"},
        {"print_escpos", {{"host", 5}, {"port", 9100}, {"bytes", {1}}}, "host"},
        {"print_escpos", {{"host", "h"}, {"bytes", {1}}}, "port"},
        {"print_escpos", {{"host", "h"}, {"port", "9100"}, {"bytes", {1}}}, "port"},
        {"print_escpos", {{"host", "h"}, {"port", 65536}, {"bytes", {1}}}, "port"},
        {"print_escpos", {{"host", "h"}, {"port", -1}, {"bytes", {1}}}, "port"},
        {"print_escpos", {{"host", "h"}, {"port", 91.5}, {"bytes", {1}}}, "port"},
        {"print_escpos", {{"host", "h"}, {"port", 9100}, {"bytes", {1, 256}}}, "bytes"},
        {"print_escpos", {{"host", "h"}, {"port", 9100}, {"bytes", {-1}}}, "bytes"},
        {"print_escpos", {{"host", "h"}, {"port", 9100}, {"bytes", {"1"}}}, "bytes"},
        {"print_escpos", {{"host", "h"}, {"port", 9100}, {"bytes", "AAEC"}}, "bytes"},
        {"print_escpos", {{"host", "h"}, {"port", 9100}, {"bytes", nullptr}}, "bytes"},
        {"print_escpos_serial", {{"portName", "/dev/ttyUSB0"}, {"bytes", {1}}}, ""},
        {"print_escpos_serial",
         {{"portName", "/dev/ttyUSB0"}, {"baud", nullptr}, {"bytes", {1}}},
         ""},
        {"print_escpos_serial",
         {{"portName", "/dev/ttyUSB0"}, {"baud", "9600"}, {"bytes", {1}}},
         "baud"},
        {"print_escpos_serial",
         {{"portName", "/dev/ttyUSB0"}, {"baud", 1e12}, {"bytes", {1}}},
         "baud"},
        {"print_escpos_serial", {{"port_name", "/dev/ttyUSB0"}, {"bytes", {1}}}, "portName"},
        {"print_escpos_spooler", {{"printerName", "EPSON"}, {"bytes", {1}}}, ""},
        {"print_escpos_spooler", {{"printerName", "EPSON"}}, "bytes"},
        {"discover_printers", json::object(), ""},
        {"discover_printers", nullptr, ""},
        {"discover_printers", {{"scanLan", "yes"}}, "scanLan"},
    };
    for (const auto& c : cases) {
        const auto checked = registry.check(c.command, c.args);
        const std::string label = std::string(c.command) + " " + c.args.dump();
        // An empty expected name starts with the terminating NUL, which marks the case as one that
        // must pass.
        if (!*c.argument) {
            EXPECT_TRUE(checked.ok()) << label << ": " << (checked.ok() ? "" : checked.error());
            continue;
        }
        ASSERT_FALSE(checked.ok()) << label;
        // Searching with the backquotes included keeps `port` from matching inside `portName`.
        EXPECT_NE(checked.error().find(std::string("`") + c.argument + "`"), std::string::npos)
            << checked.error();
        EXPECT_NE(checked.error().find(c.command), std::string::npos) << checked.error();
    }
}

TEST(CommandRegistry, ErrorTexts) {
    const CommandRegistry registry = printer_registry();
    EXPECT_EQ(registry.check("print_escpos", {{"host", "h"}, {"bytes", {1}}}).error(),
              "invalid arguments for command print_escpos: missing required argument `port`");
    EXPECT_EQ(
        registry.check("print_escpos", {{"host", "h"}, {"port", 70000}, {"bytes", {1}}}).error(),
        "invalid arguments for command print_escpos: argument `port` must be an integer from 0 to "
        "65535");
    // Items are counted from zero, so in {0, 300} the offending one is item 1.
    EXPECT_EQ(
        registry.check("print_escpos", {{"host", "h"}, {"port", 1}, {"bytes", {0, 300}}}).error(),
        "invalid arguments for command print_escpos: argument `bytes` must be an array of integers "
        "from 0 to "
        "255 (item 1 is 300)");
    // Arguments are matched by name only, so a positional array is refused as a whole.
    EXPECT_EQ(registry.check("print_escpos", json::array({1, 2})).error(),
              "invalid arguments for command print_escpos: expected an object of named arguments");
    EXPECT_EQ(registry.check("print_pdf", json::object()).error(), "command print_pdf not found");
}

// The body is a stub that counts its runs and records its bytes, which shows both that a refused
// call never reaches it and what an accepted one receives.
TEST(CommandRegistry, BodyRunsOnlyAfterCheckAndGetsTypedValues) {
    CommandRegistry registry;
    int runs = 0;
    std::vector<std::uint8_t> seen;
    registry.add({"take",
                  {{"bytes", ArgType::Bytes}, {"n", ArgType::Integer, true, 0, 10}},
                  [&](const json& args) -> CommandResult {
                      ++runs;
                      seen = bytes_arg(args, "bytes");
                      // An absent n gives an empty optional, so -1, which lies outside the
                      // declared 0 to 10, can only mean that no value was passed.
                      return CommandValue(optional_integer_arg(args, "n").value_or(-1));
                  }});
    // 11 is just past the declared maximum of 10; the bytes are valid, so the range of n alone
    // stops the call.
    EXPECT_FALSE(registry.invoke("take", {{"bytes", {1, 2}}, {"n", 11}}).ok());
    EXPECT_EQ(runs, 0);
    // 127.0 is a whole number, so it is accepted as a byte and arrives as 127.
    const auto result = registry.invoke("take", {{"bytes", {0, 127.0, 255}}});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), -1);
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{0, 127, 255}));
}

TEST(CommandRegistry, DiscoverPrintersScansTheLanUnlessScanLanIsFalse) {
    const auto net = printing::testing::LoopbackNet::pick();
    auto printer = printing::testing::Listener::open(net.host(9), 9100);
    ASSERT_TRUE(printer) << "could not listen on a loopback network";
    CommandRegistry registry;
    // The source's address picks the network to scan, so it comes from the same net as the
    // listener, but with a different host number.
    add_printer_commands(registry, printing::fixed_network_source(net.host(5)));

    // Compared for equality below, so the scan must report the listener and nothing else.
    const json found = json::array({{{"host", net.host(9)}, {"port", 9100}}});
    for (const json& args : {json::object(), json{{"scanLan", nullptr}}, json{{"scanLan", true}}}) {
        const auto result = registry.invoke("discover_printers", args);
        ASSERT_TRUE(result.ok()) << args.dump();
        // Dumping and parsing again yields a plain json value, so the comparison does not depend
        // on key order.
        EXPECT_EQ(json::parse(result.value()["lan"].dump()), found) << args.dump();
    }
    // The same network has just yielded a printer, so an empty list here means that the scan was
    // skipped, not that it found nothing.
    const auto skipped = registry.invoke("discover_printers", {{"scanLan", false}});
    ASSERT_TRUE(skipped.ok());
    EXPECT_TRUE(skipped.value()["lan"].empty());
}

TEST(CommandRegistry, SpoolerFailureIsTheCommandError) {
    // Never the machine's own print system: it could hold a real "EPSON" queue.
    ::setenv("CUPS_SERVER", "/tmp/tendora-no-print-system/cups.sock", 1);
    const CommandRegistry registry = printer_registry();
    const auto result =
        registry.invoke("print_escpos_spooler", {{"printerName", "EPSON"}, {"bytes", {27}}});
    ASSERT_FALSE(result.ok());
    // Only the presence of a message is checked, as its wording comes from the failing print call.
    EXPECT_FALSE(result.error().empty());
}

}  // namespace
}  // namespace tendora

namespace tendora {
namespace {

// Arguments come from the page: any JSON shape is checked without throwing,
// and nothing that fails the check reaches a body.
TEST(CommandRegistry, ArbitraryArgumentsNeverThrow) {
    const CommandRegistry registry = printer_registry();
    // The values sit on the edges: 65535 and 65536 around the port limit, 255 and 256 around a
    // byte, and 1e300 and the largest unsigned 64-bit number, neither of which fits a signed
    // 64-bit integer.
    const json values[] = {nullptr,
                           true,
                           0,
                           -1,
                           65535,
                           65536,
                           1.5,
                           1e300,
                           -0.0,
                           "",
                           "9100",
                           json::array(),
                           json::array({1, "x"}),
                           json::array({255, 256}),
                           json::object(),
                           json(18446744073709551615ull)};
    const char* keys[] = {"host", "port", "bytes", "portName", "baud", "printerName", "scanLan"};
    // A fixed seed makes the 5000 argument sets the same on each run.
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i) {
        json args = json::object();
        for (const char* key : keys) {
            // Each key is left out about half the time and otherwise takes a value of random type,
            // which mixes missing, mistyped and acceptable arguments. The commands also receive
            // keys they do not declare, such as scanLan.
            if (random() % 2) args[key] = values[random() % std::size(values)];
        }
        for (const char* command :
             {"print_escpos", "print_escpos_serial", "print_escpos_spooler"}) {
            // check is used instead of invoke because a random set that happens to be valid would
            // otherwise start a real print job.
            EXPECT_NO_THROW((void)registry.check(command, args)) << args.dump();
        }
    }
}

}  // namespace
}  // namespace tendora
