/*
 * Runs print_escpos against listeners on the loopback interface and checks both the returned
 * Outcome and what reaches the other end. Where bytes should arrive, a std::async task accepts and
 * reads while the test thread prints, because a payload larger than the socket buffers needs both
 * sides to make progress together. Each listener is opened on port 0, so the kernel picks a free
 * port and the test reads it back. The failure cases pin the error wording and, for the two
 * time-outs, a window of elapsed time.
 */
#include <poll.h>

#include <chrono>
#include <future>

#include <gtest/gtest.h>

#include "loopback_net.h"

namespace tendora::printing {
namespace {

using testing::Listener;
using Clock = std::chrono::steady_clock;

// Counts from 0 to 255 over and over, giving repeats * 256 bytes: 16 << 10 repeats make 4 MiB.
// With each value present, a byte that is dropped or translated on the way, such as zero or a
// newline, breaks the comparison.
std::vector<std::uint8_t> every_byte_value(std::size_t repeats) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < repeats; ++i)
        for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

TEST(PrintEscpos, DeliversTheExactBytesInOneConnectionThenCloses) {
    // Large enough that the kernel takes it in several partial writes.
    for (const auto& bytes :
         {every_byte_value(std::size_t{16} << 10), std::vector<std::uint8_t>{}}) {
        auto listener = Listener::open("127.0.0.1", 0);
        ASSERT_TRUE(listener);
        // The future is declared after the listener, so if an assertion returns early its
        // destructor waits for the task before the listener that the task refers to is destroyed.
        auto received =
            std::async(std::launch::async, [&] { return listener->accept_and_read_all(10000); });

        const Outcome outcome = print_escpos("127.0.0.1", listener->port(), bytes);

        EXPECT_FALSE(outcome.error) << *outcome.error;
        EXPECT_TRUE(outcome.value.is_null());
        const auto got = received.get();
        ASSERT_TRUE(got) << "no complete connection";
        EXPECT_EQ(*got, bytes);
        // A waiting connection makes a listening socket readable, and a zero time-out only asks
        // for the present state. The first connection has already been accepted by now, so it no
        // longer counts.
        pollfd pfd{listener->fd(), POLLIN, 0};
        EXPECT_EQ(::poll(&pfd, 1, 0), 0) << "a second connection was opened";
    }
}

TEST(PrintEscpos, TakesAnIpv6AddressInBrackets) {
    auto listener = Listener::open("::1", 0);
    if (!listener) GTEST_SKIP() << "no IPv6 loopback here";
    const std::vector<std::uint8_t> bytes{0x1b, 0x40, 'h', 'i', 0x0a};
    auto received =
        std::async(std::launch::async, [&] { return listener->accept_and_read_all(10000); });

    const Outcome outcome = print_escpos("[::1]", listener->port(), bytes);

    EXPECT_FALSE(outcome.error) << *outcome.error;
    EXPECT_EQ(received.get(), bytes);
}

TEST(PrintEscpos, RejectsAnythingButALiteralAddressWithoutTraffic) {
    auto listener = Listener::open("127.0.0.1", 0);
    ASSERT_TRUE(listener);
    // The last entry is built with an explicit length of 11, nine characters of address plus a NUL
    // and an x, so a parser that stops at the NUL would take it for a valid address.
    for (const std::string& host : std::vector<std::string>{
             "localhost", "printer.local", "", "127.0.0", "127.0.0.1.1", "127.000.0.1", "::1",
             "127.0.0.1 ", std::string("127.0.0.1\0x", 11)}) {
        const Outcome outcome = print_escpos(host, listener->port(), {0x1b, 0x40});
        ASSERT_TRUE(outcome.error) << host;
        EXPECT_EQ(*outcome.error, "invalid printer address: invalid socket address syntax") << host;
    }
    // Each host above was tried with this listener's port, so one poll after the loop covers them
    // all.
    pollfd pfd{listener->fd(), POLLIN, 0};
    EXPECT_EQ(::poll(&pfd, 1, 0), 0) << "a rejected address was connected to";
}

TEST(PrintEscpos, ReportsAnUnreachablePrinter) {
    auto silent = Listener::open_silent("127.0.0.1", 0);
    ASSERT_TRUE(silent);
    const auto started = Clock::now();
    const Outcome timed_out = print_escpos("127.0.0.1", silent->port(), {0x1b, 0x40});
    const auto waited = Clock::now() - started;

    ASSERT_TRUE(timed_out.error);
    const std::string prefix =
        "could not reach printer at 127.0.0.1:" + std::to_string(silent->port()) + " - ";
    // rfind with position 0 can only match at the start, which makes this a prefix test; the
    // reason after the dash is left open.
    EXPECT_EQ(timed_out.error->rfind(prefix, 0), 0u) << *timed_out.error;
    EXPECT_GE(waited, std::chrono::milliseconds(2900));
    EXPECT_LT(waited, std::chrono::milliseconds(4000));

    // A closed port is refused at once, with the same prefix.
    const std::uint16_t closed_port = [] {
        // The test relies on the port being given up when probe leaves scope, which yields a
        // number that was free a moment ago.
        auto probe = Listener::open("127.0.0.1", 0);
        return probe->port();
    }();
    // The payload is empty, so this also shows that a connection is attempted when there is
    // nothing to send.
    const Outcome refused = print_escpos("127.0.0.1", closed_port, {});
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(*refused.error, "could not reach printer at 127.0.0.1:" +
                                  std::to_string(closed_port) + " - Connection refused");
}

TEST(PrintEscpos, GivesUpOnAPrinterThatStopsReading) {
    auto listener = Listener::open("127.0.0.1", 0);
    ASSERT_TRUE(listener);
    // Far more than the socket buffers hold; the printer accepts but never reads.
    const std::vector<std::uint8_t> bytes(std::size_t{64} << 20, 0x20);
    const auto started = Clock::now();
    // Nothing calls accept here. The kernel completes the handshake for a listening socket by
    // itself, so connecting succeeds and it is the write that stalls.
    const Outcome outcome = print_escpos("127.0.0.1", listener->port(), bytes);
    const auto waited = Clock::now() - started;

    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(*outcome.error, "printer write failed: write timed out");
    EXPECT_GE(waited, std::chrono::milliseconds(4900));
    // The time-out counts from the last byte taken, and buffers drain in steps.
    EXPECT_LT(waited, std::chrono::milliseconds(11000));
}

TEST(PrintEscpos, PrintsInFullToAPrinterThatAnswersWithStatusBytes) {
    auto listener = Listener::open("127.0.0.1", 0);
    ASSERT_TRUE(listener);
    // More than the socket buffers hold, so the tail is still queued when the
    // printer is busy answering; a reset at close would discard it.
    const auto bytes = every_byte_value(std::size_t{16} << 10);
    auto received = std::async(std::launch::async, [&] {
        return listener->accept_and_read_all(10000, std::vector<std::uint8_t>(64 << 10, 0x12), 300);
    });

    const Outcome outcome = print_escpos("127.0.0.1", listener->port(), bytes);

    EXPECT_FALSE(outcome.error) << *outcome.error;
    const auto got = received.get();
    ASSERT_TRUE(got) << "the connection was reset";
    // The sizes are compared first so that a lost tail shows up as two plain numbers.
    EXPECT_EQ(got->size(), bytes.size());
    EXPECT_EQ(*got, bytes);
}

}  // namespace
}  // namespace tendora::printing
