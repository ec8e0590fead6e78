// The pairing client's requests against the development service over TLS: every outcome of the
// exchange mapped to a CompanionErrors value, and the callback rules.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "pairing/Base64.h"
#include "pairing/ConsoleConnector.h"
#include "pairing/FormEscape.h"
#include "pairing/IPManager.h"
#include "tests/pairing/PairingFixture.h"

using Engine::LogLevel;
using Haldor::Companion::CompanionConnectResponse;
using Haldor::Companion::CompanionErrors;
using Haldor::Companion::ConsoleConnectResponse;
using Haldor::Companion::PingResponse;
using PairingService::Fault;

namespace {

// The values stand for title id, platform, version and local address, in that order, as the first
// test's checks on the returned pairing show.
PairingService::GameRegistration Xb1Game() { return {"T42", "XB1", "1.0", "192.168.1.20"}; }

// Each test gets its own fixture object, so the recorder starts empty and no answer carries over
// from one test to the next.
class Requests : public Testing::PairingTest {
 protected:
  // SendAndWait appends here and does not clear it, so a test that sends twice must either clear
  // it first or wait for a count of its own.
  Testing::Calls<CompanionConnectResponse> sent;
  bool SendAndWait(const std::string& p_pin) {
    app().SendCode(p_pin, sent.Recorder());
    // The wait ends at the first recorded call. If an earlier answer is still in the recorder, the
    // condition already holds and nothing is waited for.
    return RunUntil([&] { return !sent.calls.empty(); });
  }
};

TEST_F(Requests, APinOfARegisteredGameGivesItsPairingOnceAndTheFormArrivesEscaped) {
  const auto issued = service.RegisterGame(Xb1Game());
  ASSERT_TRUE(issued);
  ASSERT_TRUE(SendAndWait(issued->pin));
  // SendAndWait returns on the first callback, so a second one could still follow. The exact count
  // means something only after settling.
  Settle();
  ASSERT_EQ(sent.calls.size(), 1u);
  EXPECT_EQ(sent.calls[0].error, CompanionErrors::NoError);
  // An ASSERT rather than an EXPECT, because the next line dereferences the optional. The same
  // holds for Result below.
  ASSERT_TRUE(sent.calls[0].response);
  const CompanionConnectResponse& response = *sent.calls[0].response;
  EXPECT_TRUE(response.success);
  ASSERT_TRUE(response.Result);
  EXPECT_EQ(response.Result->code, issued->code);
  EXPECT_EQ(response.Result->gameLocalIp, "192.168.1.20");
  EXPECT_EQ(response.Result->seed, issued->seed);
  EXPECT_EQ(response.Result->encKey, issued->encKey);
  EXPECT_EQ(response.Result->authKey, issued->authKey);
  EXPECT_EQ(response.Result->platform, "XB1");
  EXPECT_EQ(response.Result->titleId, "T42");
  EXPECT_EQ(response.Result->version, "1.0");

  const PairingService::SeenRequest seen = service.Seen("/companionconnect");
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
  // The whole text is compared, so the order of the four fields counts as well as their values.
  // The pairing code comes first and is followed by an ampersand, which the log check at the end
  // relies on.
  const std::string form =
      "pairingCode=" + issued->pin + "&companionCode=HARBORLIGHT42&clientVersion=1.0&platform=Android";
  // Two layers are expected: Base64 over the complete form, then form escaping over that. Base64
  // output may contain plus, slash and equals signs, which have their own meaning in a form body,
  // so the next check wants none of them left bare.
  EXPECT_EQ(seen.body, Haldor::Companion::EscapeFormData(Haldor::Companion::Base64::Base64Utf8Convert(form)));
  EXPECT_EQ(seen.body.find_first_of("+/="), std::string::npos) << seen.body;

  // The PIN is used up: the same code again is refused by the service.
  sent.calls.clear();
  ASSERT_TRUE(SendAndWait(issued->pin));
  // A refusal is still an answer: the error is NoError and success is false. A caller that looks
  // at the error alone would take a used PIN for a pairing.
  EXPECT_EQ(sent.calls[0].error, CompanionErrors::NoError);
  ASSERT_TRUE(sent.calls[0].response);
  EXPECT_FALSE(sent.calls[0].response->success);
  EXPECT_FALSE(sent.calls[0].response->Result);
  // The ampersand ties the search to the form text. Four digits alone could turn up in the log by
  // chance, for instance inside a port or a time.
  EXPECT_FALSE(log.Contains(issued->pin + "&"));  // the form text is never logged
  EXPECT_FALSE(log.Contains(issued->encKey));
}

TEST_F(Requests, UnknownAndExpiredPinsAreRefusedAsUndecodedAnswers) {
  const auto issued = service.RegisterGame(Xb1Game());
  ASSERT_TRUE(issued);
  // This moves the service's own clock, so the PIN expires without any real waiting.
  service.AdvanceClock(301);  // past the 300 s a PIN lives
  ASSERT_TRUE(SendAndWait(issued->pin));
  // The recorder still holds the first answer, so SendAndWait returns at once here. The wait for
  // two calls is what holds the test until the second answer has come, and the loop below then
  // covers both the expired and the unknown PIN.
  ASSERT_TRUE(SendAndWait("0000") && RunUntil([&] { return sent.calls.size() == 2; }));
  for (const auto& call : sent.calls) {
    EXPECT_EQ(call.error, CompanionErrors::NoError);
    ASSERT_TRUE(call.response);
    EXPECT_FALSE(call.response->success);
    EXPECT_FALSE(call.response->Result);
  }
  // A refused PIN is an ordinary outcome and leaves no error line, unlike the failing statuses in
  // the next test.
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(Requests, ErrorStatusesMapToTheirErrorsIgnoringTheBody) {
  // Three of the cases share UnknownError, so the error value alone cannot tell them apart. The
  // text looked for in the log does.
  struct Case {
    Fault fault;
    CompanionErrors error;
    const char* line;
  };
  const std::vector<Case> cases = {
      {Fault::Maintenance, CompanionErrors::Maintenance, "503 Service Unavailable"},
      {Fault::Forbidden, CompanionErrors::BadParameter, "403 Forbidden"},
      {Fault::NotFound, CompanionErrors::UnknownError, "404 Not Found"},
      {Fault::ServerError, CompanionErrors::UnknownError, "500 Internal Server Error"},
      {Fault::RedirectToHttp, CompanionErrors::UnknownError, "http"},
  };
  for (const auto& entry : cases) {
    // Names the fault in a failure message, since every case runs through the same lines.
    SCOPED_TRACE(PairingService::FaultName(entry.fault));
    service.SetFault(entry.fault);
    sent.calls.clear();
    // The log keeps growing over the cases, so each one is measured as a difference: exactly one
    // more matching error line than before its request.
    const int errorsBefore = log.Count(LogLevel::Error, entry.line);
    ASSERT_TRUE(SendAndWait("1234"));
    Settle();
    ASSERT_EQ(sent.calls.size(), 1u);
    EXPECT_EQ(sent.calls[0].error, entry.error);
    // No response is handed over with an error status, even if the service sent a body with it.
    EXPECT_FALSE(sent.calls[0].response);
    EXPECT_EQ(log.Count(LogLevel::Error, entry.line), errorsBefore + 1);
  }
}

TEST_F(Requests, AnEmptyBodyGivesNoResponseToTheAppAndNoCallbackOnTheConsoleSide) {
  service.SetFault(Fault::EmptyBody);
  ASSERT_TRUE(SendAndWait("1234"));
  EXPECT_EQ(sent.calls[0].error, CompanionErrors::NoError);
  // NoError does not promise a response. With an empty body the callback gets neither an error nor
  // an answer, so it must test the optional before reading it.
  EXPECT_FALSE(sent.calls[0].response);

  Testing::Calls<ConsoleConnectResponse> registered;
  // Becomes true if the handler is given an empty any, which is how the empty body shows up on
  // this side.
  bool handled = false;
  Haldor::Companion::Console::ConsoleConnector console(component, "T42");
  // The request is built by hand instead of through RequestCode, so that the test can hook
  // PostResponseHandler. The callback is expected to stay silent and so cannot serve as the signal
  // that the exchange is over.
  auto request = std::make_shared<Haldor::Companion::WebCodeRequestRequest>(
      &console, console.CodeRequestURL(), registered.Recorder(), console.GetPostDataForConsoleConnect());
  // Set before SendAsync, so the handler is in place before any answer can arrive.
  request->PostResponseHandler = [&](const std::any& p_result) { handled = !p_result.has_value(); };
  request->SendAsync();
  ASSERT_TRUE(RunUntil([&] { return handled; }));
  // A late callback would still land in the recorder, so the absence is checked only after
  // settling.
  Settle();
  EXPECT_TRUE(registered.calls.empty());
}

TEST_F(Requests, AResultThatIsNotBase64OrNotJsonLeavesTheResponseWithoutResult) {
  // Both faults damage the inner result text while the outer answer stays readable. That is why
  // success remains true and the error NoError, in contrast to MalformedJson in the next test.
  for (const Fault fault : {Fault::BadBase64Result, Fault::BadJsonResult}) {
    SCOPED_TRACE(PairingService::FaultName(fault));
    service.SetFault(fault);
    sent.calls.clear();
    // Taken anew for each fault, because the first one already leaves an exception line in the
    // same log.
    const int before = log.Count(LogLevel::Exception);
    ASSERT_TRUE(SendAndWait("1234"));
    Settle();
    ASSERT_EQ(sent.calls.size(), 1u);
    EXPECT_EQ(sent.calls[0].error, CompanionErrors::NoError);
    ASSERT_TRUE(sent.calls[0].response);
    EXPECT_TRUE(sent.calls[0].response->success);
    EXPECT_FALSE(sent.calls[0].response->Result);
    EXPECT_EQ(log.Count(LogLevel::Exception), before + 1);
  }
}

TEST_F(Requests, MalformedJsonGivesOneDeserialisationError) {
  service.SetFault(Fault::MalformedJson);
  ASSERT_TRUE(SendAndWait("1234"));
  Settle();
  ASSERT_EQ(sent.calls.size(), 1u);
  EXPECT_EQ(sent.calls[0].error, CompanionErrors::DeserialisationError);
  EXPECT_FALSE(sent.calls[0].response);
  // One failure leaves two lines: this one at Error level, naming the request, and one at
  // Exception level, checked next.
  EXPECT_EQ(log.Count(LogLevel::Error, "Exception deserializing WebSendCodeRequest response "), 1);
  EXPECT_EQ(log.Count(LogLevel::Exception), 1);
}

TEST_F(Requests, ACallbackThatThrowsOnAnAnswerIsCalledOnceMoreWithDeserialisationError) {
  std::vector<CompanionErrors> seen;
  // The callback throws on the answer but not on the repeat. This PIN was not registered, yet the
  // refusal is a full answer and so reaches the callback as NoError with a response.
  app().SendCode("1234", [&](CompanionErrors p_error, const std::optional<CompanionConnectResponse>& p_response) {
    seen.push_back(p_error);
    if (p_error == CompanionErrors::NoError) {
      EXPECT_TRUE(p_response);
      throw std::runtime_error("screen gone");
    }
    EXPECT_FALSE(p_response);
  });
  // Waiting for two calls proves the repeat happens. Settling and comparing the whole list then
  // proves there is no third.
  ASSERT_TRUE(RunUntil([&] { return seen.size() == 2; }));
  Settle();
  EXPECT_EQ(seen, (std::vector<CompanionErrors>{CompanionErrors::NoError, CompanionErrors::DeserialisationError}));
  // The text of the thrown exception is appended to the line, which lets a maintainer tell a
  // failing callback from an unreadable answer, as both report DeserialisationError.
  EXPECT_EQ(log.Count(LogLevel::Error, "Exception on WebSendCodeRequest response callback screen gone"), 1);
}

TEST_F(Requests, TheConsoleSideCallbackThatThrowsOnAnErrorIsCalledOnceMore) {
  service.SetFault(Fault::Maintenance);
  Haldor::Companion::Console::ConsoleConnector console(component, "T42");
  std::vector<CompanionErrors> seen;
  console.RequestCode([&](CompanionErrors p_error, const std::optional<ConsoleConnectResponse>&) {
    seen.push_back(p_error);
    // The entry is added before this test, so a size of 1 means the first call. The second call
    // returns normally.
    if (seen.size() == 1) throw std::runtime_error("console busy");
  });
  ASSERT_TRUE(RunUntil([&] { return seen.size() == 2; }));
  // The repeat carries DeserialisationError although the service answered 503 and nothing was
  // read. On a second call the value says that the callback threw, not what went wrong in the
  // exchange.
  EXPECT_EQ(seen, (std::vector<CompanionErrors>{CompanionErrors::Maintenance, CompanionErrors::DeserialisationError}));
  EXPECT_EQ(log.Count(LogLevel::Error, "Exception on WebCodeRequestRequest response callback console busy"), 1);
}

TEST_F(Requests, AServiceThatIsNotThereOrNotTrustedOrSilentGivesUnknownError) {
  // A loopback port with nobody listening.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero from the initialiser, so bind picks a free one. The socket is never put
  // into listening state, and after it is closed a connection to that port is refused.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  // Read back after getsockname has filled in the port chosen by bind, and converted from network
  // byte order.
  const int closedPort = ntohs(address.sin_port);
  ::close(probe);

  struct Case {
    const char* name;
    // Run inside the loop, not when the table is built, so each case changes the settings just
    // before its own client is made.
    std::function<void()> arrange;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"nobody listening",
       [&] { Engine::Settings::SetString("pairing.host", "127.0.0.1:" + std::to_string(closedPort)); }, "127.0.0.1"},
      {"authority not trusted", [&] { Engine::Settings::SetString("pairing.ca_file", ""); }, "SSL certificate problem"},
      {"no answer within the time-out",
       [&] {
         // A short time-out lets the silent case give up well within the eight-second wait below.
         Engine::Settings::SetInt("pairing.timeout", 1);
         service.SetFault(Fault::NoAnswer);
       },
       "timed out"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    entry.arrange();
    Haldor::Companion::App::AppConnector client(component, "HARBORLIGHT42");  // reads the host now
    Testing::Calls<CompanionConnectResponse> calls;
    std::vector<std::pair<CompanionErrors, PingResponse>> pings;
    client.SendCode("1234", calls.Recorder());
    client.Ping([&](CompanionErrors p_error, PingResponse p_ping) { pings.emplace_back(p_error, p_ping); });
    // Both requests must finish before the settings are reset. The limit is explicit because the
    // silent case has to run into its time-out first.
    ASSERT_TRUE(RunUntil([&] { return !calls.calls.empty() && !pings.empty(); }, std::chrono::seconds(8)));
    EXPECT_EQ(calls.calls[0].error, CompanionErrors::UnknownError);
    EXPECT_FALSE(calls.calls[0].response);
    EXPECT_EQ(pings[0], std::make_pair(CompanionErrors::UnknownError, PingResponse::NotOk));
    // Two lines, one from SendCode and one from Ping. The count covers the whole log, so this
    // works because each case looks for a text that the cases before it do not log.
    EXPECT_EQ(log.Count(LogLevel::Error, entry.line), 2) << log.Dump();
    // Clearing drops the shortened time-out along with the rest, so the host and authority file of
    // the working service must be put back before the next case.
    Engine::Settings::Clear();
    Engine::Settings::SetString("pairing.host", service.Address());
    Engine::Settings::SetString("pairing.ca_file", service.CaFile().string());
    service.SetFault(Fault::None);
  }
}

TEST_F(Requests, APingReportsOkOnSuccessAndNotOkWithTheMappedError) {
  std::vector<std::pair<CompanionErrors, PingResponse>> pings;
  // Shared by the three pings. The list is not cleared between them, so each wait names the total
  // expected so far.
  const auto record = [&](CompanionErrors p_error, PingResponse p_ping) { pings.emplace_back(p_error, p_ping); };
  component->PingConsole(record);
  ASSERT_TRUE(RunUntil([&] { return pings.size() == 1; }));
  EXPECT_EQ(pings[0], std::make_pair(CompanionErrors::NoError, PingResponse::Ok));
  EXPECT_EQ(service.Seen("/ping").method, "GET");
  service.SetFault(Fault::Maintenance);
  component->PingConsole(record);
  ASSERT_TRUE(RunUntil([&] { return pings.size() == 2; }));
  // Unlike a refused PIN, a failing ping carries the mapped error and NotOk together.
  EXPECT_EQ(pings[1], std::make_pair(CompanionErrors::Maintenance, PingResponse::NotOk));
  service.SetFault(Fault::MalformedJson);  // a ping does not read its body
  component->PingConsole(record);
  ASSERT_TRUE(RunUntil([&] { return pings.size() == 3; }));
  EXPECT_EQ(pings[2], std::make_pair(CompanionErrors::NoError, PingResponse::Ok));
}

TEST_F(Requests, APingWhileASendCodeIsInFlightIsASecondIndependentRequest) {
  const auto issued = service.RegisterGame(Xb1Game());
  std::vector<PingResponse> pings;
  app().SendCode(issued->pin, sent.Recorder());
  // Sent before RunUntil is first called, so the ping does not wait for the answer to the code.
  app().Ping([&](CompanionErrors, PingResponse p_ping) { pings.push_back(p_ping); });
  ASSERT_TRUE(RunUntil([&] { return !sent.calls.empty() && !pings.empty(); }));
  EXPECT_EQ(pings, std::vector<PingResponse>{PingResponse::Ok});
  ASSERT_TRUE(sent.calls[0].response);
  EXPECT_TRUE(sent.calls[0].response->success);
  // One request on each path shows that neither call replaced the other or was sent twice.
  EXPECT_EQ(service.Seen("/ping").count, 1);
  EXPECT_EQ(service.Seen("/companionconnect").count, 1);
}

TEST_F(Requests, TheConsoleRegistersAndThePhonePairsWithTheIssuedPin) {
  Haldor::Companion::Console::ConsoleConnector console(component, "T42");
  Testing::Calls<ConsoleConnectResponse> registered;
  // The extra argument has no effect on the outcome: the pairing below still carries the title id
  // given to the constructor.
  console.RequestCode(registered.Recorder(), {"ignored"});
  ASSERT_TRUE(RunUntil([&] { return !registered.calls.empty(); }));
  ASSERT_EQ(registered.calls[0].error, CompanionErrors::NoError);
  ASSERT_TRUE(registered.calls[0].response);
  const ConsoleConnectResponse& answer = *registered.calls[0].response;
  ASSERT_TRUE(answer.success && answer.Result);
  // The console's Result holds the code, seed and keys but not the PIN, which has to be taken out
  // of the message text. That gives an optional, so it is asserted before use.
  const auto pin = PairingService::PinFromMessage(answer.message);
  ASSERT_TRUE(pin);

  ASSERT_TRUE(SendAndWait(*pin));
  ASSERT_TRUE(sent.calls[0].response && sent.calls[0].response->Result);
  // Refers into the recorder, so the recorder must not be cleared or sent to again while this is
  // in use.
  const auto& pairing = *sent.calls[0].response->Result;
  // Phone and console must end up with the same code, seed and keys. If one differed, the two
  // sides would hold different pairings.
  EXPECT_EQ(pairing.code, answer.Result->code);
  EXPECT_EQ(pairing.seed, answer.Result->seed);
  EXPECT_EQ(pairing.encKey, answer.Result->encKey);
  EXPECT_EQ(pairing.authKey, answer.Result->authKey);
  EXPECT_EQ(pairing.titleId, "T42");
  EXPECT_EQ(pairing.platform, "Android");  // the console side sends its run-time platform name
  // The expected address is worked out on this machine, which plays the console here.
  EXPECT_EQ(pairing.gameLocalIp, Haldor::Companion::IPManager::GetIP(Haldor::Companion::IPManager::ADDRESSFAM::IPv4));
}

TEST_F(Requests, WithoutAnActiveComponentTheFailureStillReachesTheCallback) {
  Haldor::Companion::App::AppConnector orphan(nullptr, "HARBORLIGHT42");
  orphan.SendCode("1234", sent.Recorder());
  // The callback has already run when SendCode returns, so a caller without a component must be
  // ready for it inside the call itself.
  ASSERT_EQ(sent.calls.size(), 1u);  // at once: there is no frame loop to wait for
  EXPECT_EQ(sent.calls[0].error, CompanionErrors::UnknownError);
  EXPECT_EQ(log.Count(LogLevel::Error, "no active component"), 1);
}

// Pins: without an active component the callback ran inside SendAsync, so an exception it threw
// escaped SendAsync into the caller. It is logged, like one thrown from a request's routine.
TEST_F(Requests, AnExceptionFromTheCallbackOfARequestWithoutAComponentDoesNotEscapeSendAsync) {
  Haldor::Companion::App::AppConnector orphan(nullptr, "HARBORLIGHT42");
  int calls = 0;
  const auto throwing = [&](CompanionErrors, const std::optional<CompanionConnectResponse>&) {
    // Counted before the throw, so the call is recorded even though the callback does not return.
    ++calls;
    throw std::runtime_error("the screen is gone");
  };
  EXPECT_NO_THROW(orphan.SendCode("1234", throwing));
  // Without a component there is no second call with DeserialisationError, unlike the throwing
  // callbacks above. The exception is logged at Exception level and the matter ends there.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.Count(LogLevel::Exception, "the screen is gone"), 1) << log.Dump();
}

}  // namespace
