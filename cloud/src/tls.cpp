/*
 * Builds the listening server from the config, plain when no certificate path is set. For TLS, the
 * setup callback runs inside the SSLServer constructor and can answer only true or false, so it
 * leaves its reason in `problem`, which make_server returns as the error once is_valid() is false.
 */
#include "tls.hpp"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string>

namespace tendora {

namespace {
std::string openssl_errors() {
  std::string out;
  // Takes entries off this thread's OpenSSL queue, oldest first, until it is empty; two entries
  // read "first; second".
  while (const unsigned long e = ERR_get_error()) {
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    if (!out.empty()) out += "; ";
    out += text;
  }
  return out.empty() ? "unknown error" : out;
}
}  // namespace

Result<std::unique_ptr<httplib::Server>> make_server(const Config& config) {
  if (config.tls_cert.empty()) return std::make_unique<httplib::Server>();
  std::string problem;
  auto server = std::make_unique<httplib::SSLServer>([&](SSL_CTX& ctx) {
    // Errors left by earlier calls on this thread would otherwise end up in the messages below.
    ERR_clear_error();
    SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(&ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    // An encrypted key would make OpenSSL ask for its passphrase on the terminal; a service has none.
    SSL_CTX_set_default_passwd_cb(&ctx, [](char*, int, int, void*) { return 0; });
    // Loaded before the key, so that OpenSSL can compare the two when the key arrives.
    if (SSL_CTX_use_certificate_chain_file(&ctx, config.tls_cert.c_str()) != 1) {
      problem = "cannot use the TLS certificate " + config.tls_cert + ": " + openssl_errors();
      return false;
    }
    if (SSL_CTX_use_PrivateKey_file(&ctx, config.tls_key.c_str(), SSL_FILETYPE_PEM) != 1) {
      // Peeking keeps the queue whole for openssl_errors() below.
      if (ERR_GET_REASON(ERR_peek_last_error()) == X509_R_KEY_VALUES_MISMATCH) {
        ERR_clear_error();
        problem = "the TLS key " + config.tls_key + " does not belong to the certificate " + config.tls_cert;
        return false;
      }
      problem = "cannot use the TLS key " + config.tls_key + " (it must be PEM and not encrypted): " + openssl_errors();
      return false;
    }
    if (SSL_CTX_check_private_key(&ctx) != 1) {
      problem = "the TLS key " + config.tls_key + " does not belong to the certificate " + config.tls_cert;
      return false;
    }
    return true;
  });
  // `problem` stays empty if the context could not be created, as the callback never ran.
  if (!server->is_valid()) return internal(problem.empty() ? "cannot set up TLS: " + openssl_errors() : problem);
  return std::unique_ptr<httplib::Server>(std::move(server));
}

}  // namespace tendora
