// A private print system for tests: cupsd run from a temporary folder as its
// own configuration, spool and state, reachable only through its own socket.
// Its queues print through a backend that sends each job to a loopback port.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tendora::printing::testing {

class CupsServer {
  public:
    // Starts cupsd and points this process's print calls at it; nullopt when
    // cupsd is not installed or does not come up.
    static std::optional<CupsServer> start();
    CupsServer(CupsServer&& other) noexcept;
    CupsServer& operator=(CupsServer&&) = delete;
    ~CupsServer();

    // Adds an enabled raw queue whose jobs are sent to `device_uri`
    // ("tendorasink://127.0.0.1:PORT"); a failed job is aborted, not retried.
    bool add_queue(const std::string& name, const std::string& device_uri) const;

    const std::string& socket() const { return socket_; }

  private:
    CupsServer() = default;
    std::string root_;
    std::string socket_;
    pid_t pid_ = -1;
};

}  // namespace tendora::printing::testing
