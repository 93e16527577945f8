#pragma once
// The listening server: plain HTTP, or HTTPS once a certificate and its key are given.
#include <httplib.h>

#include <memory>

#include "config.hpp"
#include "domain/result.hpp"

namespace tendora {

// HTTPS takes TLS 1.2 or later with the PEM chain of --tls-cert and the unencrypted key of
// --tls-key; a file that cannot be read, or a key of another certificate, is refused here.
Result<std::unique_ptr<httplib::Server>> make_server(const Config& config);

}  // namespace tendora
