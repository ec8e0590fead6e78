// The development pairing service: routes, fault modes, start and stop.
#include "tools/pairing-service/PairingService.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/crypto/Base64.h"
#include "platform/engine/PrintableText.h"
#include "platform/engine/TempFolders.h"
#include "platform/json/Json.h"
#include "tools/pairing-service/DevCertificates.h"
#include "tools/pairing-service/FormText.h"

namespace PairingService {
namespace {

constexpr const char* kJson = "application/json";

// One table serves both directions of the name lookup and the list of names, so a new fault needs
// its row here besides its case in ApplyFault. The views point at string literals and stay valid.
const std::vector<std::pair<Fault, std::string_view>>& FaultTable() {
  static const std::vector<std::pair<Fault, std::string_view>> table = {
      {Fault::None, "none"},
      {Fault::Maintenance, "maintenance"},
      {Fault::Forbidden, "forbidden"},
      {Fault::NotFound, "not-found"},
      {Fault::ServerError, "server-error"},
      {Fault::EmptyBody, "empty-body"},
      {Fault::MalformedJson, "malformed-json"},
      {Fault::BadBase64Result, "bad-base64-result"},
      {Fault::BadJsonResult, "bad-json-result"},
      {Fault::NoAnswer, "no-answer"},
      {Fault::RedirectToHttp, "redirect-to-http"},
  };
  return table;
}

std::string Answer(bool p_success, std::string_view p_message, std::optional<std::string> p_result = std::nullopt) {
  Json::Value json = Json::Value::Object();
  json.SetBool("success", p_success).SetString("message", p_message);
  // Without a result the key is left out, not set to null or an empty string.
  if (p_result) json.SetString("result", *p_result);
  return json.Dump();
}

// A missing field and an empty one look the same to the callers, which test both with empty().
std::string Field(const std::map<std::string, std::string>& p_form, const char* p_name) {
  const auto found = p_form.find(p_name);
  return found == p_form.end() ? std::string() : found->second;
}

}  // namespace

std::string_view FaultName(Fault p_fault) {
  for (const auto& [fault, name] : FaultTable()) {
    if (fault == p_fault) return name;
  }
  return "none";
}

std::optional<Fault> ParseFault(std::string_view p_name) {
  for (const auto& [fault, name] : FaultTable()) {
    if (name == p_name) return fault;
  }
  return std::nullopt;
}

std::vector<std::string_view> FaultNames() {
  std::vector<std::string_view> names;
  for (const auto& entry : FaultTable()) names.push_back(entry.second);
  return names;
}

std::string PinMessage(std::string_view p_pin) { return "PIN " + std::string(p_pin); }

// Inverse of PinMessage for four-digit PINs: the prefix takes 4 of the 8 characters. "PIN 0427"
// gives "0427", with its leading zero kept because it stays text, while "PIN 427" has 7 characters
// and gives nothing.
std::optional<std::string> PinFromMessage(std::string_view p_message) {
  if (!p_message.starts_with("PIN ") || p_message.size() != 8) return std::nullopt;
  const std::string_view digits = p_message.substr(4);
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::string(digits);
}

struct Service::Impl {
  explicit Impl(ServiceOptions p_options)
      : options(std::move(p_options)), registry(options.pinLifetimeSeconds), fault(options.fault) {}

  // Seconds since construction plus whatever AdvanceClock added: 5 s after the start, an advance
  // of 60 makes it 65. The steady clock keeps changes of the system time out of PIN lifetimes.
  double Now() const {
    const auto elapsed = std::chrono::steady_clock::now() - started;
    return std::chrono::duration<double>(elapsed).count() + clockOffset.load();
  }
  // Called from request handlers on the server's threads as well as from Start, so the callback
  // must cope with concurrent calls.
  void Log(const std::string& p_line) const {
    if (options.log) options.log(p_line);
  }
  // The newest request to a path replaces the stored details while the count keeps growing. The
  // lock is needed because handlers run on several threads and Seen may read at the same time.
  void Record(const httplib::Request& p_request) {
    std::lock_guard lock(seenMutex);
    SeenRequest& seen = seen_[p_request.path];
    seen.method = p_request.method;
    seen.body = p_request.body;
    seen.contentType = p_request.get_header_value("Content-Type");
    ++seen.count;
  }
  // Answers as the fault mode says; false when the endpoint should answer normally.
  bool ApplyFault(const httplib::Request& p_request, httplib::Response& p_response);
  void Ping(const httplib::Request& p_request, httplib::Response& p_response);
  void ConsoleConnect(const httplib::Request& p_request, httplib::Response& p_response);
  void CompanionConnect(const httplib::Request& p_request, httplib::Response& p_response);
  void Route(const httplib::Request& p_request, httplib::Response& p_response,
             void (Impl::*p_endpoint)(const httplib::Request&, httplib::Response&));

  // Must stay ahead of registry and fault: members are initialised in declaration order, and both
  // of those read options.
  ServiceOptions options;
  Registry registry;
  // Atomic so that SetFault can switch modes while requests are being answered.
  std::atomic<Fault> fault;
  std::atomic<double> clockOffset{0};
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::optional<DevCertificates> certificates;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = -1;
  std::filesystem::path caFile;
  // Set only when Start made the folder itself; Stop deletes the folder on the strength of this
  // flag, so a folder given by the caller must not set it.
  bool ownsCertDir = false;
  std::mutex seenMutex;
  // The transparent comparison lets Seen search with a string_view without building a string.
  std::map<std::string, SeenRequest, std::less<>> seen_;
  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;
};

bool Service::Impl::ApplyFault(const httplib::Request& p_request, httplib::Response& p_response) {
  // The mode is read once per request, so a change in the middle of one cannot mix two answers.
  switch (fault.load()) {
    case Fault::None:
      return false;
    case Fault::Maintenance:
      p_response.status = 503;
      p_response.set_content(Answer(false, "maintenance"), kJson);
      return true;
    case Fault::Forbidden:
      p_response.status = 403;
      p_response.set_content(Answer(false, "forbidden"), kJson);
      return true;
    case Fault::NotFound:
      p_response.status = 404;
      p_response.set_content(Answer(false, "not found"), kJson);
      return true;
    case Fault::ServerError:
      p_response.status = 500;
      p_response.set_content(Answer(false, "server error"), kJson);
      return true;
    // A success status with no content, for clients that go on to parse the body.
    case Fault::EmptyBody:
      p_response.status = 200;
      return true;
    // The text breaks off inside the message string, so the outer JSON already fails to parse.
    case Fault::MalformedJson:
      p_response.status = 200;
      p_response.set_content(R"({"success":true,"message":"cut)", kJson);
      return true;
    // One layer deeper: the outer JSON is sound, but the result contains characters outside the
    // Base64 alphabet.
    case Fault::BadBase64Result:
      p_response.status = 200;
      p_response.set_content(Answer(true, "damaged result", "@@ not Base64 @@"), kJson);
      return true;
    // Deeper still: the result decodes properly, to an object cut off after its first key, so only
    // the inner parse fails.
    case Fault::BadJsonResult:
      p_response.status = 200;
      p_response.set_content(Answer(true, "damaged result", Crypto::Base64Encode(std::string_view("{\"code\":"))),
                             kJson);
      return true;
    case Fault::NoAnswer: {
      // Holds the connection without a byte until the service stops (or two minutes pass).
      std::unique_lock lock(stopMutex);
      // Waiting releases stopMutex, which lets Stop take it and set the flag. The predicate covers
      // a stop that came before the wait as well as spurious wake-ups.
      stopSignal.wait_for(lock, std::chrono::minutes(2), [this] { return stopping; });
      p_response.status = 503;
      return true;
    }
    // Host, port and path stay the same and only the scheme changes, so a client that follows the
    // redirect leaves TLS.
    case Fault::RedirectToHttp:
      p_response.set_redirect("http://" + options.host + ":" + std::to_string(port) + p_request.path);
      return true;
  }
  return false;
}

void Service::Impl::Ping(const httplib::Request&, httplib::Response& p_response) {
  p_response.set_content("pong", "text/plain");
}

void Service::Impl::ConsoleConnect(const httplib::Request& p_request, httplib::Response& p_response) {
  const auto form = DecodePostedForm(p_request.body);
  // A body that cannot be decoded and a missing title get the same answer. Only the title is
  // required; the other fields are registered as empty text when absent.
  if (!form || Field(*form, "titleId").empty()) {
    p_response.status = 403;
    p_response.set_content(Answer(false, "bad parameter"), kJson);
    return;
  }
  GameRegistration game{Field(*form, "titleId"), Field(*form, "platform"), Field(*form, "clientVersion"),
                        Field(*form, "localIp")};
  const auto issued = registry.Register(game, Now());
  // The status is left alone here, so the library sends 200; clients have to look at "success" and
  // not just at the status.
  if (!issued) {
    p_response.set_content(Answer(false, "no PIN free, try again later"), kJson);
    return;
  }
  // The pairing data is nested: this object is dumped, Base64-encoded and placed as a string in
  // the outer answer. The PIN is not part of it and travels in the message, in the form
  // PinFromMessage reads.
  Json::Value result = Json::Value::Object();
  result.SetString("code", issued->code).SetInt32("seed", issued->seed);
  result.SetString("encKey", issued->encKey).SetString("authKey", issued->authKey);
  p_response.set_content(Answer(true, PinMessage(issued->pin), Crypto::Base64Encode(result.Dump())), kJson);
  // The posted fields go through PrintableText because they are the client's own text. Code, PIN
  // and keys are left out of the line.
  Log("registered a game of title " + Engine::PrintableText(game.titleId) + " on " +
      Engine::PrintableText(game.platform) + " from " + p_request.remote_addr + " at " +
      Engine::PrintableText(game.localIp));
}

void Service::Impl::CompanionConnect(const httplib::Request& p_request, httplib::Response& p_response) {
  const auto form = DecodePostedForm(p_request.body);
  if (!form || Field(*form, "pairingCode").empty()) {
    p_response.status = 403;
    p_response.set_content(Answer(false, "bad parameter"), kJson);
    return;
  }
  // Uses the same clock as Register, so lifetimes are measured on one scale and AdvanceClock
  // affects both.
  const auto issued = registry.Redeem(Field(*form, "pairingCode"), Now());
  if (!issued) {
    p_response.set_content(Answer(false, "unknown or expired code"), kJson);
    Log("refused a pairing: unknown or expired code");
    return;
  }
  Json::Value result = Json::Value::Object();
  // Besides the code, seed and keys, the companion gets what the console posted at registration,
  // including the address to reach the game at; clientVersion is renamed to "version" on the way.
  result.SetString("code", issued->code).SetString("gameLocalIp", issued->game.localIp);
  result.SetInt32("seed", issued->seed).SetString("encKey", issued->encKey).SetString("authKey", issued->authKey);
  result.SetString("platform", issued->game.platform).SetString("titleId", issued->game.titleId);
  result.SetString("version", issued->game.clientVersion);
  p_response.set_content(Answer(true, "paired", Crypto::Base64Encode(result.Dump())), kJson);
  Log("paired a companion (" + Engine::PrintableText(Field(*form, "platform")) + ") from " + p_request.remote_addr +
      " with title " + Engine::PrintableText(issued->game.titleId));
}

void Service::Impl::Route(const httplib::Request& p_request, httplib::Response& p_response,
                          void (Impl::*p_endpoint)(const httplib::Request&, httplib::Response&)) {
  // Recorded before the fault is applied, so Seen also counts requests that a fault mode answered.
  Record(p_request);
  if (ApplyFault(p_request, p_response)) return;
  (this->*p_endpoint)(p_request, p_response);
}

Service::Service(ServiceOptions p_options) : impl_(std::make_unique<Impl>(std::move(p_options))) {}

// The listening thread has to be joined before its std::thread is destroyed, or the program would
// terminate.
Service::~Service() { Stop(); }

Engine::Outcome Service::Start() {
  // Failures go through here so that Stop undoes whatever has been set up by then: server, thread
  // and temporary folder.
  const auto fail = [&](std::string p_reason) {
    Stop();
    return Engine::Outcome::Failure(std::move(p_reason));
  };
  if (impl_->server) return fail("already started");
  Impl& impl = *impl_;
  try {
    impl.certificates = DevCertificates::Generate(impl.options.certificateHosts, impl.options.certificateFlaw);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  std::filesystem::path dir = impl.options.certDir;
  std::error_code error;
  if (dir.empty()) {
    dir = Engine::TempFolders::Create("pairing");
    if (dir.empty()) return fail("cannot create a temporary folder for the certificate authority");
    impl.ownsCertDir = true;
  }
  // The error is not examined, because a folder that could not be made shows up as the failed
  // write just below.
  std::filesystem::create_directories(dir, error);
  impl.caFile = dir / "ca.pem";
  if (!impl.certificates->WriteCaFile(impl.caFile)) return fail("cannot write " + impl.caFile.string());

  impl.server =
      std::make_unique<httplib::SSLServer>(impl.certificates->ServerCertificate(), impl.certificates->ServerKey());
  if (!impl.server->is_valid()) return fail("the TLS server could not be set up");
  // One request per connection: with no idle connections kept open, none holds a worker thread
  // between requests or delays a stop.
  impl.server->set_keep_alive_max_count(1);
  impl.server->set_keep_alive_timeout(1);
  using Endpoint = void (Impl::*)(const httplib::Request&, httplib::Response&);
  // Wraps a member function as a handler that passes through Route. The handlers outlive this
  // call, but the captured reference is to the Impl on the heap, not to anything local.
  const auto route = [&impl](Endpoint p_endpoint) {
    return [&impl, p_endpoint](const httplib::Request& p_request, httplib::Response& p_response) {
      impl.Route(p_request, p_response, p_endpoint);
    };
  };
  impl.server->Get("/ping", route(&Impl::Ping));
  impl.server->Post("/consoleconnect", route(&Impl::ConsoleConnect));
  impl.server->Post("/companionconnect", route(&Impl::CompanionConnect));

  // The server library's default sets SO_REUSEPORT, with which a second service on the same port
  // starts "successfully" and the kernel splits the connections between the two. Bind
  // exclusively: SO_REUSEADDR only lets a restart bind over connections still in TIME_WAIT, never
  // beside a live listener.
  impl.server->set_socket_options([](socket_t p_socket) {
    int yes = 1;
    ::setsockopt(p_socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Cleared so that an old error is not reported as the reason for a failed bind.
  errno = 0;
  // Port 0 lets the system choose and yields the chosen port; a fixed port yields only success or
  // failure. Both are brought to one form, the real port or -1.
  impl.port = impl.options.port == 0
                  ? impl.server->bind_to_any_port(impl.options.host)
                  : (impl.server->bind_to_port(impl.options.host, impl.options.port) ? impl.options.port : -1);
  if (impl.port <= 0) {
    // Saved at once, since building the message below may change errno.
    const int bindError = errno;
    std::string reason = "cannot listen on " + impl.options.host + ":" + std::to_string(impl.options.port);
    if (bindError == EADDRINUSE) {
      reason += ": the port is already in use (is another pairing service running there?)";
    } else if (bindError != 0) {
      reason += std::string(": ") + std::strerror(bindError);
    }
    return fail(reason);
  }
  // The call blocks until the server is stopped, so it needs a thread of its own; the port is
  // already bound by then, which is why bind errors could be reported above.
  impl.thread = std::thread([&impl] { impl.server->listen_after_bind(); });
  // A stop before the listen loop runs would be lost: wait until it does.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!impl.server->is_running()) {
    if (std::chrono::steady_clock::now() > deadline) return fail("the listen loop did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl.Log("pairing service on https://" + Address());
  return {};
}

// Can be called before Start, after a failed one or repeatedly, since each step first checks
// whether there is something to undo.
void Service::Stop() {
  Impl& impl = *impl_;
  {
    // The flag changes under the lock so that a NoAnswer handler cannot miss the signal between
    // testing the flag and going to sleep.
    std::lock_guard lock(impl.stopMutex);
    impl.stopping = true;
  }
  // Has to come before the join: the listen loop ends only once its workers have finished, and a
  // handler held by NoAnswer could otherwise delay that for up to two minutes.
  impl.stopSignal.notify_all();
  if (impl.server) impl.server->stop();
  if (impl.thread.joinable()) impl.thread.join();
  // Only after the join, because the thread uses the server until it ends.
  impl.server.reset();
  if (impl.ownsCertDir && !impl.caFile.empty()) {
    Engine::TempFolders::Remove(impl.caFile.parent_path());
    impl.ownsCertDir = false;
  }
}

bool Service::IsRunning() const { return impl_->server && impl_->server->is_running(); }

int Service::Port() const { return impl_->port; }

std::string Service::Address() const {
  const std::string& host = impl_->options.host;
  // A colon within the host can only mean an IPv6 address, which needs brackets to set it apart
  // from the port: "::1" with port 8443 becomes "[::1]:8443".
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(impl_->port);
}

const std::filesystem::path& Service::CaFile() const { return impl_->caFile; }

// Applies from the next request on; one already held by NoAnswer keeps waiting.
void Service::SetFault(Fault p_fault) { impl_->fault.store(p_fault); }

Fault Service::CurrentFault() const { return impl_->fault.load(); }

// Goes straight to the registry that the endpoint uses, without HTTP, so fault modes do not affect
// it and Seen does not count it.
std::optional<IssuedPairing> Service::RegisterGame(GameRegistration p_game) {
  return impl_->registry.Register(std::move(p_game), impl_->Now());
}

// Lets PINs age without real waiting; the registry sees the new time at its next call.
void Service::AdvanceClock(double p_seconds) { impl_->clockOffset.fetch_add(p_seconds); }

SeenRequest Service::Seen(std::string_view p_path) const {
  std::lock_guard lock(impl_->seenMutex);
  const auto found = impl_->seen_.find(p_path);
  // Returns a copy made under the lock, so the caller can keep it while requests go on; a path not
  // requested yet gives a default-constructed value.
  return found == impl_->seen_.end() ? SeenRequest{} : found->second;
}

}  // namespace PairingService
