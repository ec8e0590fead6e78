// A throw-away certificate authority and a server certificate signed by it, generated in memory
// when the development service starts. The private keys never touch the disk; only the
// authority's certificate is written out, for clients to trust.
#pragma once

#include <openssl/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PairingService {

// A fault of the server certificate, so that clients can be shown to refuse each one. The
// authority's certificate is the same in every case.
enum class CertificateFlaw {
  None,
  SelfSigned,  // signed by its own key, not by the authority
  Expired,     // valid until yesterday
  WrongHost,   // names "wrong-host.invalid" only
};

// "none", "self-signed", "expired", "wrong-host".
std::string_view CertificateFlawName(CertificateFlaw p_flaw);
std::optional<CertificateFlaw> ParseCertificateFlaw(std::string_view p_name);

class DevCertificates {
 public:
  // A new P-256 authority and a server certificate for "localhost", 127.0.0.1, ::1 and p_hosts
  // (names or IP addresses), valid from an hour ago for two days, unless p_flaw says otherwise.
  // Throws std::runtime_error.
  static DevCertificates Generate(const std::vector<std::string>& p_hosts = {},
                                  CertificateFlaw p_flaw = CertificateFlaw::None);

  X509* CaCertificate() const { return ca_.get(); }
  X509* ServerCertificate() const { return server_.get(); }
  EVP_PKEY* ServerKey() const { return serverKey_.get(); }
  // PEM text of the authority's certificate.
  std::string CaPem() const;
  // Writes CaPem() to the file; false (and nothing half-written left) on failure.
  bool WriteCaFile(const std::filesystem::path& p_file) const;

 private:
  struct FreeX509 {
    void operator()(X509* p_certificate) const;
  };
  struct FreeKey {
    void operator()(EVP_PKEY* p_key) const;
  };
  std::unique_ptr<X509, FreeX509> ca_;
  std::unique_ptr<X509, FreeX509> server_;
  std::unique_ptr<EVP_PKEY, FreeKey> serverKey_;
};

}  // namespace PairingService
