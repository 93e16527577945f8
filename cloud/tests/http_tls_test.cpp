// HTTPS with a throw-away self-signed certificate made here, and the start-up refusals of bad ones.
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fstream>

#include "http_fixture.hpp"

namespace tendora::test {
namespace {

namespace fs = std::filesystem;

// A P-256 key and a one-hour certificate for 127.0.0.1, written as PEM files.
void make_certificate(const fs::path& cert_path, const fs::path& key_path) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  // The version field counts from zero, so 2 means X.509 version 3, which extensions need.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from a minute ago, so a handshake right after this is not too early.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // The issuer is the subject itself and the signature is made with its own key, so a client can
  // trust this one file as its authority.
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  // The client connects by address, so the address is listed as an IP entry and not as a host
  // name.
  X509_EXTENSION* alt = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
  X509_add_ext(cert, alt, -1);
  // X509_add_ext stores a copy, so this one is still ours to free.
  X509_EXTENSION_free(alt);
  // Signed last, because the signature covers every field set above; a later change would break
  // it.
  X509_sign(cert, key, EVP_sha256());
  FILE* c = std::fopen(cert_path.c_str(), "w");
  PEM_write_X509(c, cert);
  std::fclose(c);
  FILE* k = std::fopen(key_path.c_str(), "w");
  // No cipher is given, so the key is written unencrypted and can be loaded without a passphrase.
  PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(k);
  X509_free(cert);
  EVP_PKEY_free(key);
}

class TlsTest : public CloudTest {
 protected:
  void configure(Config& config) override {
    // The files have to exist before the service starts with this config and loads them.
    make_certificate(dir_ / "cert.pem", dir_ / "key.pem");
    config.tls_cert = (dir_ / "cert.pem").string();
    config.tls_key = (dir_ / "key.pem").string();
  }
};

TEST_F(TlsTest, TheServiceAnswersOverHttpsOnlyWithTheGivenCertificate) {
  httplib::SSLClient tls("127.0.0.1", port_);
  // With the certificate as its own authority and verification on, the request succeeds only if
  // the service presents that certificate.
  tls.set_ca_cert_path((dir_ / "cert.pem").c_str());
  tls.enable_server_certificate_verification(true);
  auto health = tls.Get("/api/v1/health", {{"Origin", "tendora://app"}});
  ASSERT_TRUE(health) << httplib::to_string(health.error());
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(json::parse(health->body)["ok"], true);
  EXPECT_EQ(health->get_header_value("Access-Control-Allow-Origin"), "tendora://app");
  EXPECT_EQ(app_->public_url().rfind("https://127.0.0.1:", 0), 0u) << app_->public_url();

  // Plain HTTP on the same port gets no answer.
  httplib::Client plain("127.0.0.1", port_);
  plain.set_read_timeout(2, 0);
  auto refused = plain.Get("/api/v1/health");
  // How a TLS port ends a plain request may vary, so either no response or any status but 200 will
  // do.
  EXPECT_TRUE(!refused || refused->status != 200);
}

TEST(TlsSetup, ACertificateOrKeyThatCannotServeIsRefusedAtStart) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char tmpl[] = "/tmp/tendora-tls-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  make_certificate(dir / "cert.pem", dir / "key.pem");
  // The second pair is valid in itself, so pairing its key with the first certificate fails for
  // the mismatch alone.
  make_certificate(dir / "other-cert.pem", dir / "other-key.pem");
  // The PEM markers are right but the content is not, which tests a file that opens but cannot be
  // parsed, unlike missing.pem.
  std::ofstream(dir / "junk.pem") << "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n";
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"cert.pem", "other-key.pem", "does not belong to the certificate"},
      {"missing.pem", "key.pem", "cannot use the TLS certificate"},
      {"junk.pem", "key.pem", "cannot use the TLS certificate"},
      {"cert.pem", "junk.pem", "cannot use the TLS key"},
  };
  for (const auto& [cert, key, why] : cases) {
    Config config;
    config.port = 0;
    config.data_dir = (dir / "data").string();
    config.tls_cert = (dir / cert).string();
    config.tls_key = (dir / key).string();
    auto app = App::create(config);
    ASSERT_FALSE(app.ok()) << cert << " " << key;
    EXPECT_NE(app.error().message.find(why), std::string::npos) << app.error().message;
  }
  // The refusals come before the data folder is created, so a bad certificate leaves nothing
  // behind.
  EXPECT_FALSE(fs::exists(dir / "data"));

  const char* half[] = {"tendora-cloud", "--tls-cert", "cert.pem"};
  // The flag has its value but no matching key, so the parser itself must refuse it, before any
  // file is opened.
  auto flags = parse_flags(3, const_cast<char**>(half));
  ASSERT_FALSE(flags.ok());
  EXPECT_EQ(flags.error().message, "--tls-cert and --tls-key go together");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tendora::test
