// Generation of the throw-away authority and server certificate with OpenSSL.
#include "tools/pairing-service/DevCertificates.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace PairingService {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;

// Turns a failed OpenSSL call into an exception, which lets Generate run as a straight sequence;
// Service::Start catches it and reports the text.
void Check(bool p_ok, const char* p_what) {
  if (!p_ok) throw std::runtime_error(std::string("development certificate: ") + p_what);
}

KeyPtr NewKey() {
  KeyPtr key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  Check(key != nullptr, "key generation failed");
  return key;
}

void AddExtension(X509* p_certificate, X509* p_issuer, int p_nid, const std::string& p_value) {
  // The context tells the extension code whose keys to use: "hash" reads the subject's public key
  // and "keyid" the issuer's key identifier. The public key must therefore be set before this is
  // called, and the issuer needs its identifier before a certificate refers to it.
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, p_issuer, p_certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, p_nid, p_value.c_str());
  Check(extension != nullptr, "extension rejected");
  // X509_add_ext stores a copy, so the extension is freed here in either case. The result is kept
  // in a variable so that the free comes before Check can throw.
  const bool added = X509_add_ext(p_certificate, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  Check(added, "extension not added");
}

// A certificate with a random serial, the subject's common name and the validity window.
X509* NewCertificate(EVP_PKEY* p_subjectKey, const char* p_commonName) {
  X509* certificate = X509_new();
  Check(certificate != nullptr, "allocation failed");
  // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(certificate, 2);
  unsigned char serial[16];
  Check(RAND_bytes(serial, sizeof serial) == 1, "no random serial");
  // With the top bit cleared the number is positive and fits its 16 bytes; a first byte of 0xFF
  // becomes 0x7F. Otherwise the encoding would need an extra leading zero byte.
  serial[0] &= 0x7F;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  Check(number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)), "serial not set");
  BN_free(number);
  // Offsets are seconds from now. Starting an hour back lets a client whose clock runs a little
  // slow accept the certificate.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 2L * 24 * 3600);
  Check(X509_set_pubkey(certificate, p_subjectKey) == 1, "public key not set");
  // This is the certificate's own name object, so the entries edit it in place and nothing is
  // freed or set back.
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("companion development"),
                             -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(p_commonName), -1, -1, 0);
  // The caller owns the result; Generate puts it straight into a unique_ptr.
  return certificate;
}

bool IsIpAddress(const std::string& p_host) {
  unsigned char buffer[16];
  // Sixteen bytes hold the larger of the two forms, an IPv6 address; the parsed bytes themselves
  // are not used.
  return inet_pton(AF_INET, p_host.c_str(), buffer) == 1 || inet_pton(AF_INET6, p_host.c_str(), buffer) == 1;
}

}  // namespace

void DevCertificates::FreeX509::operator()(X509* p_certificate) const { X509_free(p_certificate); }
void DevCertificates::FreeKey::operator()(EVP_PKEY* p_key) const { EVP_PKEY_free(p_key); }

namespace {
constexpr std::pair<CertificateFlaw, std::string_view> kFlawNames[] = {
    {CertificateFlaw::None, "none"},
    {CertificateFlaw::SelfSigned, "self-signed"},
    {CertificateFlaw::Expired, "expired"},
    {CertificateFlaw::WrongHost, "wrong-host"},
};
}  // namespace

std::string_view CertificateFlawName(CertificateFlaw p_flaw) {
  for (const auto& [flaw, name] : kFlawNames) {
    if (flaw == p_flaw) return name;
  }
  return "none";
}

std::optional<CertificateFlaw> ParseCertificateFlaw(std::string_view p_name) {
  for (const auto& [flaw, name] : kFlawNames) {
    if (name == p_name) return flaw;
  }
  return std::nullopt;
}

DevCertificates DevCertificates::Generate(const std::vector<std::string>& p_hosts, CertificateFlaw p_flaw) {
  DevCertificates out;
  // The authority's key lives only as long as this call, so nothing else can be signed by this
  // authority afterwards.
  KeyPtr caKey = NewKey();
  out.ca_.reset(NewCertificate(caKey.get(), "companion development pairing CA (throw-away)"));
  X509* ca = out.ca_.get();
  Check(X509_set_issuer_name(ca, X509_get_subject_name(ca)) == 1, "issuer not set");
  // A path length of 0 lets the authority sign server certificates but no further authorities.
  AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
  AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(ca, ca, NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers the names, dates and extensions; a later
  // change would invalidate it. X509_sign returns the signature's size, or 0 on failure.
  Check(X509_sign(ca, caKey.get(), EVP_sha256()) > 0, "authority not signed");

  KeyPtr serverKey = NewKey();
  const bool wrongHost = p_flaw == CertificateFlaw::WrongHost;
  out.server_.reset(NewCertificate(serverKey.get(), wrongHost ? "wrong-host.invalid" : "localhost"));
  X509* server = out.server_.get();
  // Replaces the window set by NewCertificate with one from three days ago to one day ago.
  if (p_flaw == CertificateFlaw::Expired) {
    X509_gmtime_adj(X509_getm_notBefore(server), -3L * 24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(server), -1L * 24 * 3600);
  }
  const bool selfSigned = p_flaw == CertificateFlaw::SelfSigned;
  // The same choice has to hold for the issuer name, the extension context and the signing key
  // below, or the certificate would contradict itself.
  X509* issuer = selfSigned ? server : ca;
  Check(X509_set_issuer_name(server, X509_get_subject_name(issuer)) == 1, "issuer not set");
  std::string names = wrongHost ? "DNS:wrong-host.invalid" : "DNS:localhost,IP:127.0.0.1,IP:::1";
  for (const auto& host : p_hosts) {
    // The names form one comma-separated list, so a host containing a comma or line break would be
    // read as further entries; such hosts are skipped without an error. With WrongHost no extra
    // host is added, or the certificate would match after all.
    if (wrongHost || host.empty() || host.find_first_of(",\r\n") != std::string::npos) continue;
    names += (IsIpAddress(host) ? ",IP:" : ",DNS:") + host;
  }
  AddExtension(server, issuer, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(server, issuer, NID_key_usage, "critical,digitalSignature");
  AddExtension(server, issuer, NID_ext_key_usage, "serverAuth");
  AddExtension(server, issuer, NID_subject_alt_name, names);
  AddExtension(server, issuer, NID_subject_key_identifier, "hash");
  // "always" makes this fail when the issuer has no key identifier, which is why the authority got
  // its own first.
  if (!selfSigned) AddExtension(server, issuer, NID_authority_key_identifier, "keyid:always");
  Check(X509_sign(server, selfSigned ? serverKey.get() : caKey.get(), EVP_sha256()) > 0,
        "server certificate not signed");
  // The two smart pointers have different deleter types, so ownership moves by release and reset.
  out.serverKey_.reset(serverKey.release());
  return out;
}

std::string DevCertificates::CaPem() const {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  Check(bio && PEM_write_bio_X509(bio.get(), ca_.get()) == 1, "PEM output failed");
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  // The data belongs to the BIO and has no terminating zero, so it is copied by length while the
  // BIO is alive.
  std::string pem(data, static_cast<std::size_t>(length));
  return pem;
}

bool DevCertificates::WriteCaFile(const std::filesystem::path& p_file) const {
  const std::filesystem::path partial = p_file.string() + ".partial";
  {
    // The inner block closes the stream before the rename, so the final name appears with complete
    // contents.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << CaPem();
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(partial, p_file, error);
  if (!error) return true;
  std::error_code ignored;
  // A failed cleanup is ignored on purpose; the caller learns of the failed rename either way.
  std::filesystem::remove(partial, ignored);
  return false;
}

}  // namespace PairingService
