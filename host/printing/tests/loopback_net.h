// Loopback stand-ins for a shop's network: all of 127.0.0.0/8 reaches the
// loopback device, so any 127.a.b.c can play a printer without touching the
// machine's real network.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "printing/internal.h"

namespace tendora::printing::testing {

// A random 127.a.b.0/24 (never 127.0.0.0/24), so suites running side by
// side rarely meet on port 9100.
class LoopbackNet {
  public:
    static LoopbackNet pick();
    std::string host(int number) const;

  private:
    std::string prefix_;
};

// A TCP listener on a loopback address. It never accepts unless asked.
class Listener {
  public:
    // Port 0 picks a free port.
    static std::optional<Listener> open(const std::string& ip, std::uint16_t port,
                                        int backlog = 16);
    // A listener whose handshakes never complete: a backlog of 0 filled by
    // one connection of our own, so the kernel drops every further SYN.
    static std::optional<Listener> open_silent(const std::string& ip, std::uint16_t port);

    std::uint16_t port() const { return port_; }
    int fd() const { return fd_.get(); }

    // Accepts one connection and reads until the peer closes it; a printer
    // that talks back first sends `reply` and pauses `pause_ms`.
    std::optional<std::vector<std::uint8_t>> accept_and_read_all(
        int timeout_ms, const std::vector<std::uint8_t>& reply = {}, int pause_ms = 0) const;

  private:
    Fd fd_;
    Fd filler_;
    SocketAddress address_;
    std::uint16_t port_ = 0;
};

// Silent listeners on port 9100 for every host of net but one.
std::optional<std::vector<Listener>> silence_network(const LoopbackNet& net, int skipped_host);

}  // namespace tendora::printing::testing
