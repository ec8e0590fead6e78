// One HTTPS exchange over libcurl: options, verification, body and status capture, failure text.
#include "platform/http/Request.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "platform/http/StatusText.h"
#include "platform/http/Transfers.h"
#include "platform/http/Utf8.h"

namespace Http {
namespace {

CURL* Easy(void* p_easy) { return static_cast<CURL*>(p_easy); }

// A header that could smuggle another header or line into the request is refused.
bool IsSafeHeaderText(const std::string& p_text) {
  // NUL is refused as well because the line reaches libcurl as a C string, which would end there.
  return p_text.find_first_of("\r\n") == std::string::npos && p_text.find('\0') == std::string::npos;
}

}  // namespace

// Only stores the parameters; the libcurl handle is made in Begin.
Request::Request(std::string p_url, std::string p_body, bool p_post, std::string p_contentType, Headers p_headers,
                 Options p_options)
    : url_(std::move(p_url)),
      body_(std::move(p_body)),
      post_(p_post),
      contentType_(std::move(p_contentType)),
      headers_(std::move(p_headers)),
      options_(std::move(p_options)) {}

std::shared_ptr<Request> Request::Get(std::string p_url, Headers p_headers, Options p_options) {
  return std::shared_ptr<Request>(
      new Request(std::move(p_url), {}, false, {}, std::move(p_headers), std::move(p_options)));
}

std::shared_ptr<Request> Request::Post(std::string p_url, std::string p_body, std::string p_contentType,
                                       Headers p_headers, Options p_options) {
  return std::shared_ptr<Request>(new Request(std::move(p_url), std::move(p_body), true, std::move(p_contentType),
                                              std::move(p_headers), std::move(p_options)));
}

Request::~Request() { Release(); }

// Order matters: the handle leaves the shared transfers before it is destroyed, and the header
// list and error buffer go last because libcurl holds pointers to both while the handle lives.
// Each member is cleared on the way, so the destructor can run this again after Finish or Fail
// already has.
void Request::Release() {
  if (added_ && transfers_) transfers_->Remove(this);
  added_ = false;
  if (easy_) curl_easy_cleanup(Easy(easy_));
  easy_ = nullptr;
  curl_slist_free_all(static_cast<curl_slist*>(headerList_));
  headerList_ = nullptr;
  errorBuffer_.reset();
}

void Request::Begin() {
  if (started_) return;
  started_ = true;
  transfers_ = detail::Transfers::Shared();
  // Configure has already called Fail when it returns false, so the request is done and carries
  // its error.
  if (!Configure()) return;
  if (!transfers_->Add(this)) {
    Fail("the request could not be started");
    return;
  }
  // Set before pumping, so that if the request ends during the pump, Release knows it has to take
  // it out of the transfers.
  added_ = true;
  transfers_->Pump();  // start connecting now rather than next frame
}

// Made for polling: the first call starts the request, later ones drive the transfers, and the
// result is false once there is an outcome, good or bad.
bool Request::KeepWaiting() {
  if (!started_) Begin();
  if (!done_ && transfers_) transfers_->PumpForFrame();
  return !done_;
}

// A finished request keeps its result.
void Request::Abort() {
  if (!done_) Fail("aborted");
}

bool Request::Configure() {
  CURL* easy = curl_easy_init();
  if (!easy) {
    Fail("the request could not be created");
    return false;
  }
  easy_ = easy;
  errorBuffer_ = std::make_unique<char[]>(CURL_ERROR_SIZE);
  curl_slist* list = nullptr;
  bool headersOk = true;
  const auto addHeader = [&](const std::string& p_line) {
    // On failure curl_slist_append returns null and leaves the old list intact, so the old head is
    // kept and can still be freed. The text is copied, so a temporary line is fine.
    curl_slist* grown = curl_slist_append(list, p_line.c_str());
    if (!grown)
      headersOk = false;
    else
      list = grown;
  };
  if (post_) {
    if (!contentType_.empty()) addHeader("Content-Type: " + contentType_);
    addHeader("Expect:");  // no 100-continue round trip
  }
  for (const auto& [name, value] : headers_) {
    // A colon inside the name would move the border between name and value: "A:B" with value "c"
    // would be sent as header "A".
    if (name.empty() || !IsSafeHeaderText(name) || !IsSafeHeaderText(value) || name.find(':') != std::string::npos) {
      // Handed over before Fail, whose Release frees the list through this member.
      headerList_ = list;
      // A name with line breaks or NUL is shown as "?" so that it can't break up the error text.
      Fail("invalid request header \"" + (IsSafeHeaderText(name) ? name : std::string("?")) + "\"");
      return false;
    }
    addHeader(name + ": " + value);
  }
  headerList_ = list;
  if (!headersOk) {
    Fail("the request headers could not be built");
    return false;
  }

  bool ok = true;
  // After the first failure the remaining options are skipped. curl_easy_setopt is variadic and
  // converts nothing, so numbers must arrive with the exact type libcurl reads, hence the 1L
  // literals and the casts to long.
  const auto set = [&](CURLoption p_option, auto p_value) {
    ok = ok && curl_easy_setopt(easy, p_option, p_value) == CURLE_OK;
  };
  set(CURLOPT_URL, url_.c_str());
  set(CURLOPT_PRIVATE, reinterpret_cast<char*>(this));
  set(CURLOPT_ERRORBUFFER, errorBuffer_.get());
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));  // HTTP/2 carries no reason phrase
  set(CURLOPT_PROTOCOLS_STR, "https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, options_.maxRedirects);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_FORBID_REUSE, 1L);
  set(CURLOPT_USERAGENT, "companion/1.0");
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
  set(CURLOPT_WRITEFUNCTION, &Request::OnBody);
  set(CURLOPT_WRITEDATA, this);
  set(CURLOPT_HEADERFUNCTION, &Request::OnHeader);
  set(CURLOPT_HEADERDATA, this);
  if (headerList_) set(CURLOPT_HTTPHEADER, static_cast<curl_slist*>(headerList_));
  if (!options_.extraCaFile.empty()) {
    // The extra authority goes into this connection's own store, never into a cached shared one.
    set(CURLOPT_CA_CACHE_TIMEOUT, 0L);
    set(CURLOPT_SSL_CTX_FUNCTION, &Request::OnSslContext);
    set(CURLOPT_SSL_CTX_DATA, this);
  }
  // libcurl doesn't copy the POSTFIELDS data, so body_ must stay unchanged until the handle is
  // gone. The explicit size lets a body contain NUL bytes.
  if (post_) {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    set(CURLOPT_POSTFIELDS, body_.c_str());
  }
  if (!ok) {
    Fail("the request could not be configured");
    return false;
  }
  return true;
}

// Called by libcurl for each piece of the body; returning anything but the full length aborts the
// transfer.
std::size_t Request::OnBody(char* p_data, std::size_t p_size, std::size_t p_count, void* p_self) {
  auto* self = static_cast<Request*>(p_self);
  const std::size_t length = p_size * p_count;
  // The limit itself is still allowed. With a limit of 1000 and 900 bytes received, a piece of 100
  // fits, while one of 200 is refused whole and the 900 stay.
  if (self->received_.size() + length > self->options_.maxBodyBytes) {
    self->localError_ = "answer longer than " + std::to_string(self->options_.maxBodyBytes) + " bytes";
    return 0;  // ends the transfer with a write error
  }
  self->received_.append(p_data, length);
  return length;
}

// libcurl delivers one header line per call. Lines that are not a status line are accepted and
// ignored.
std::size_t Request::OnHeader(char* p_data, std::size_t p_size, std::size_t p_count, void* p_self) {
  auto* self = static_cast<Request*>(p_self);
  const std::size_t length = p_size * p_count;
  // Every answer of a redirect chain starts with its own status line; keep the last one's phrase.
  if (auto status = ParseStatusLine(std::string_view(p_data, length))) {
    self->serverPhrase_ = std::move(status->phrase);
    // Drops bytes of an earlier answer, so that text and size limit concern only the last one.
    self->received_.clear();
  }
  return length;
}

// Runs while libcurl sets up the TLS context. The file's certificates are added to those already
// in the store rather than replacing them; any result but CURLE_OK ends the transfer with that
// code.
int Request::OnSslContext(void* p_curl, void* p_sslContext, void* p_self) {
  (void)p_curl;
  auto* self = static_cast<Request*>(p_self);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(p_sslContext));
  if (!store || X509_STORE_load_file(store, self->options_.extraCaFile.c_str()) != 1) {
    self->localError_ = "cannot read the certificate authority file " + self->options_.extraCaFile.string();
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

// Turns the end of a transfer into the final state. Whatever is needed from the handle has to be
// read before Release destroys it.
void Request::Finish(int p_curlCode) {
  const auto code = static_cast<CURLcode>(p_curlCode);
  long status = 0;
  curl_easy_getinfo(Easy(easy_), CURLINFO_RESPONSE_CODE, &status);
  responseCode_ = status;
  if (code != CURLE_OK) {
    // The most specific text wins. When OnBody stops a transfer, libcurl only knows of a write
    // error, while localError_ names the exceeded limit; the generic text for the code comes last.
    if (!localError_.empty())
      error_ = localError_;
    else if (errorBuffer_ && errorBuffer_[0] != '\0')
      error_ = errorBuffer_.get();
    else
      error_ = curl_easy_strerror(code);
  } else if (status < 200 || status > 299) {
    // The exchange itself worked, but a status such as 404 still counts as a failure. From 200 to
    // 299 error_ is left untouched.
    error_ = StatusFailureText(status, serverPhrase_);
  }
  // Decoded after failures too, so the body of an error answer or a partial one can still be read.
  text_ = DecodeUtf8(received_);
  received_.clear();
  done_ = true;
  Release();
}

// Ends the request without a libcurl result. It may be called at any stage of Configure, because
// Release copes with members that are not yet set.
void Request::Fail(std::string p_error) {
  error_ = std::move(p_error);
  text_ = DecodeUtf8(received_);
  received_.clear();
  done_ = true;
  Release();
}

void PumpTransfers() { detail::Transfers::Shared()->Pump(); }

void WaitForActivity(std::chrono::milliseconds p_timeout) { detail::Transfers::Shared()->Wait(p_timeout); }

}  // namespace Http
