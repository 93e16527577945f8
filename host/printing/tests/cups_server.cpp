/*
 * Runs a cupsd of its own for tests, out of a fresh folder under /tmp. start() builds the folder
 * tree, the backend script and both configuration files, spawns cupsd, points CUPS_SERVER at its
 * socket and waits for that socket to appear. add_queue() relies on that variable, so it works
 * only after start(). The CupsServer object owns both the process and the folder, and its
 * destructor ends the one before deleting the other.
 */
#include "cups_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace tendora::printing::testing {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";

// Sends the job to host:port from the device URI; a refused connection fails
// the job with a message the print system passes on.
constexpr const char* kBackend = R"(#!/usr/bin/python3
import os, socket, sys
if len(sys.argv) == 1:
    print('network tendorasink "Unknown" "Loopback sink"')
    sys.exit(0)
target = os.environ['DEVICE_URI'].split('://', 1)[1].split('/', 1)[0].rsplit('@', 1)[-1]
host, port = target.rsplit(':', 1)
data = open(sys.argv[6], 'rb').read() if len(sys.argv) > 6 else sys.stdin.buffer.read()
try:
    s = socket.create_connection((host, int(port)), timeout=5)
except OSError:
    print('ERROR: nothing listens at ' + target, file=sys.stderr, flush=True)
    sys.exit(1)
s.sendall(data)
s.shutdown(socket.SHUT_WR)
while s.recv(4096):
    pass
)";

// The stream is closed before it is tested, so a write that fails only when the buffer is flushed
// still counts as a failure. The permissions are set explicitly afterwards, which makes the result
// independent of the umask.
bool write_file(const fs::path& path, const std::string& text, fs::perms perms) {
    std::ofstream out(path);
    out << text;
    out.close();
    if (!out) return false;
    std::error_code ec;
    fs::permissions(path, perms, ec);
    return !ec;
}

// Runs a program to its end and returns its exit code, or -1 when it could not be spawned or was
// ended by a signal. args must not be empty, and args[0] must be a path, since posix_spawn() does
// not search PATH. The argv pointers refer to the strings in args, which outlive the call.
int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::optional<CupsServer> CupsServer::start() {
    if (::access(kCupsd, X_OK) != 0 || ::access(kLpadmin, X_OK) != 0) return std::nullopt;
    char dir[] = "/tmp/tendora-cups-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return std::nullopt;
    CupsServer server;
    // Set as soon as the folder exists: from here on, each early return destroys server, and its
    // destructor removes the folder.
    server.root_ = dir;
    server.socket_ = server.root_ + "/cups.sock";
    const fs::path root = server.root_;
    const auto open_dir = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;

    std::error_code ec;
    // cupsd runs backends as an unprivileged user, which must reach them.
    fs::permissions(root, open_dir, ec);
    // "bin" has to come before "bin/backend", because create_directory() makes one level only.
    for (const char* sub : {"etc", "spool", "state", "cache", "log", "tmp", "bin", "bin/backend"}) {
        fs::create_directory(root / sub, ec);
        fs::permissions(root / sub, open_dir, ec);
    }
    // Writable for every user, while the sticky bit lets users delete only their own files.
    fs::permissions(root / "tmp", fs::perms::all | fs::perms::sticky_bit, ec);
    // ServerBin points at this bin folder, so cupsd looks here for its helper programs too. The
    // installed ones are linked in, while bin/backend holds just the test backend.
    fs::create_directory_symlink("/usr/lib/cups/daemon", root / "bin/daemon", ec);
    fs::create_directory_symlink("/usr/lib/cups/notifier", root / "bin/notifier", ec);

    const std::string r = server.root_;
    const bool written =
        write_file(root / "bin/backend/tendorasink", kBackend, open_dir) &&
        write_file(root / "etc/cupsd.conf",
                   "Listen " + server.socket_ +
                       "\nLogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                       "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                       "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n"
                       "</Policy>\n",
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                       fs::perms::others_read) &&
        write_file(root / "etc/cups-files.conf",
                   "ServerRoot " + r + "/etc\nServerBin " + r + "/bin\nStateDir " + r +
                       "/state\nCacheDir " + r + "/cache\nRequestRoot " + r + "/spool\nTempDir " +
                       r + "/tmp\nErrorLog " + r + "/log/error_log\nAccessLog " + r +
                       "/log/access_log\nPageLog " + r + "/log/page_log\n",
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                       fs::perms::others_read);
    if (!written) return std::nullopt;

    // Named variables, because argv keeps pointers into them until posix_spawn() has returned.
    const std::string conf = r + "/etc/cupsd.conf";
    const std::string files = r + "/etc/cups-files.conf";
    // With -f cupsd stays in the foreground, so pid_ is the server itself and the destructor can
    // signal and reap it.
    std::vector<char*> argv{const_cast<char*>(kCupsd),
                            const_cast<char*>("-f"),
                            const_cast<char*>("-c"),
                            const_cast<char*>(conf.c_str()),
                            const_cast<char*>("-s"),
                            const_cast<char*>(files.c_str()),
                            nullptr};
    if (::posix_spawn(&server.pid_, kCupsd, nullptr, nullptr, argv.data(), environ) != 0) {
        // The pid is unspecified after a failed spawn, and the destructor must not signal it.
        server.pid_ = -1;
        return std::nullopt;
    }
    // Every print call of this process, and lpadmin, talk to this server only.
    ::setenv("CUPS_SERVER", server.socket_.c_str(), 1);
    // Up to 100 waits of 50 ms, so about 5 s, for cupsd to create its socket.
    for (int i = 0; i < 100 && !fs::exists(server.socket_); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(server.socket_)) return std::nullopt;
    return server;
}

CupsServer::CupsServer(CupsServer&& other) noexcept
    : root_(std::move(other.root_)), socket_(std::move(other.socket_)), pid_(other.pid_) {
    // The moved-from object must own nothing, or its destructor would stop the server and delete
    // the folder that the new object now holds. A moved-from string may keep its text, hence the
    // explicit clear().
    other.pid_ = -1;
    other.root_.clear();
}

// Waits for cupsd to exit before removing the folder it works in. The test for a positive pid
// matters: kill() with -1 would signal every process this user may signal.
CupsServer::~CupsServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (!root_.empty()) {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
}

bool CupsServer::add_queue(const std::string& name, const std::string& device_uri) const {
    // lpadmin inherits CUPS_SERVER and so reaches the private server. The -E must follow -p, where
    // it enables the queue; placed before, it would ask for encryption.
    return run({kLpadmin, "-p", name, "-E", "-v", device_uri, "-o",
                "printer-error-policy=abort-job"}) == 0;
}

}  // namespace tendora::printing::testing
