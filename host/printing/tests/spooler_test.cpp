#include <sys/stat.h>
#include <unistd.h>

#include <future>

#include <gtest/gtest.h>

#include "cups_server.h"
#include "loopback_net.h"

namespace tendora::printing {
namespace {

using testing::CupsServer;
using testing::Listener;

std::vector<std::uint8_t> every_byte_value(std::size_t repeats) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < repeats; ++i)
        for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

std::string sink_uri(std::uint16_t port) {
    return "tendorasink://127.0.0.1:" + std::to_string(port);
}

// A port nothing listens on.
std::uint16_t closed_port() {
    auto probe = Listener::open("127.0.0.1", 0);
    return probe->port();
}

class Spooler : public ::testing::Test {
  protected:
    void SetUp() override {
        if (auto started = CupsServer::start()) server_.emplace(std::move(*started));
        if (!server_) GTEST_SKIP() << "cupsd cannot run here";
    }
    std::optional<CupsServer> server_;
};

TEST_F(Spooler, SendsTheExactBytesAsARawJobAndWaitsForIt) {
    auto listener = Listener::open("127.0.0.1", 0);
    ASSERT_TRUE(listener);
    ASSERT_TRUE(server_->add_queue("XP-80C", sink_uri(listener->port())));
    // ESC/POS is binary: a filter that touched NUL, LF or 0x1b would spoil it.
    const auto bytes = every_byte_value(32);
    auto received =
        std::async(std::launch::async, [&] { return listener->accept_and_read_all(20000); });

    const Outcome outcome = print_escpos_spooler("XP-80C", bytes);

    EXPECT_FALSE(outcome.error) << *outcome.error;
    EXPECT_TRUE(outcome.value.is_null());
    // The answer came after the job finished, so the bytes are all there.
    ASSERT_EQ(received.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(received.get(), bytes);
}

TEST_F(Spooler, NamesTheQueueAndTheReasonWhenTheJobFails) {
    const std::uint16_t port = closed_port();
    ASSERT_TRUE(server_->add_queue("Counter", sink_uri(port)));
    struct Case {
        std::string queue;
        std::string error;
    };
    for (const auto& [queue, error] : {
             Case{"Counter", "printing failed on Counter - nothing listens at 127.0.0.1:" +
                                 std::to_string(port)},
             Case{"No-Such-Queue", "could not print to No-Such-Queue - no such print queue"},
         }) {
        const Outcome outcome = print_escpos_spooler(queue, {0x1b, 0x40, 0x0a});
        ASSERT_TRUE(outcome.error) << queue;
        EXPECT_EQ(*outcome.error, error);
    }
}

TEST_F(Spooler, DiscoveryListsQueuesThenLinePrinterDevicesWithoutSecrets) {
    ASSERT_TRUE(server_->add_queue("Front-Till", "tendorasink://shop:s3cret@127.0.0.1:9/till"));
    ASSERT_TRUE(server_->add_queue("Office", "tendorasink://127.0.0.1:9"));
    const auto devices = fixed_line_printer_source({"/tmp/tendora-no-such-lp0"});

    const Outcome outcome = discover_printers(false, *fixed_network_source("127.0.0.1"), *devices);

    ASSERT_FALSE(outcome.error) << *outcome.error;
    EXPECT_EQ(outcome.value["system"], nlohmann::ordered_json::parse(R"([
        {"name": "Front-Till", "port": "tendorasink://127.0.0.1:9/till",
         "driver": "Local Raw Printer"},
        {"name": "Office", "port": "tendorasink://127.0.0.1:9", "driver": "Local Raw Printer"},
        {"name": "/tmp/tendora-no-such-lp0", "port": "/tmp/tendora-no-such-lp0",
         "driver": "USB printer"}
    ])"));
}

TEST(PrintEscposSpooler, SaysSoWhenThePrintSystemIsNotRunning) {
    ::setenv("CUPS_SERVER", "/tmp/tendora-no-print-system/cups.sock", 1);
    const Outcome outcome = print_escpos_spooler("XP-80C", {0x1b, 0x40});
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(*outcome.error, "could not print to XP-80C - the print system is not running");
}

TEST(SpoolerText, KeepsCredentialsOutOfDeviceUris) {
    for (const auto& [uri, shown] : std::vector<std::pair<std::string, std::string>>{
             {"ipp://user:pw@10.0.0.5:631/ipp/print", "ipp://10.0.0.5:631/ipp/print"},
             {"smb://DOMAIN;u:p@server/queue", "smb://server/queue"},
             {"socket://10.0.0.7:9100", "socket://10.0.0.7:9100"},
             {"usb://Xprinter/XP-80?serial=12@34", "usb://Xprinter/XP-80?serial=12@34"},
             {"parallel:/dev/lp0", "parallel:/dev/lp0"},
         })
        EXPECT_EQ(without_credentials(uri), shown) << uri;
}

TEST(SpoolerText, ReadsMakeAndModelFromADeviceId) {
    for (const auto& [id, shown] : std::vector<std::pair<std::string, std::string>>{
             {"MFG:Xprinter;CMD:ESC/POS;MDL:XP-80;CLS:PRINTER;", "Xprinter XP-80"},
             {"MANUFACTURER:EPSON;MODEL:EPSON TM-T20III;", "EPSON TM-T20III"},
             {"MDL:POS-58;", "POS-58"},
             {"CMD:ESC/POS;", ""},
             {"", ""},
         })
        EXPECT_EQ(device_id_make_and_model(id), shown) << id;
}

}  // namespace
}  // namespace tendora::printing
