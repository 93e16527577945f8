// tendora-cloud: the merchant cloud's contract on one machine, for development, demos and tests.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <thread>

#include "app.hpp"
#include "backup.hpp"
#include "seed.hpp"
#include "workers.hpp"

int main(int argc, char** argv) {
  using namespace tendora;
  auto config = parse_flags(argc, argv);
  if (!config) {
    const bool help = config.error().code == "help";
    (help ? std::cout : std::cerr) << config.error().message << (help ? "" : "\n");
    return help ? 0 : 2;
  }
  if (!config->command.empty()) return run_backup_command(*config);
  limit_allocator_arenas();
  // Signals are taken by one thread with sigwait; every other thread starts with them blocked.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  auto app = App::create(std::move(*config));
  if (!app) {
    std::cerr << "tendora-cloud: " << app.error().message << std::endl;
    return 1;
  }
  auto port = (*app)->bind();
  if (!port) {
    std::cerr << "tendora-cloud: " << port.error().message << std::endl;
    return 1;
  }
  std::optional<std::pair<std::string, std::string>> demo;
  if ((*app)->config.seed == "demo") {
    auto seeded = seed_demo(**app);
    if (!seeded) {
      std::cerr << "tendora-cloud: " << seeded.error().message << std::endl;
      return 1;
    }
    demo = *seeded;
  }
  const std::string host = (*app)->config.host == "0.0.0.0" ? "127.0.0.1" : (*app)->config.host;
  const char* scheme = (*app)->config.tls_cert.empty() ? "http" : "https";
  std::printf("tendora-cloud listening on %s://%s:%d\n", scheme, host.c_str(), *port);
  if (demo) std::printf("demo owner: %s / %s\n", demo->first.c_str(), demo->second.c_str());
  std::fflush(stdout);

  DailyBackup daily((*app)->config);
  daily.start();
  App* running = app->get();
  std::thread waiter([&stop_signals, running] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    running->stop();
  });
  running->run();
  // The signal only wakes the waiting thread's sigwait so it can be joined.
  if (!running->stopping) pthread_kill(waiter.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
  waiter.join();
  app->reset();
  return 0;
}
