// The HTTPS client against a real TLS server on loopback.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/http/Request.h"
#include "tests/http/TlsServer.h"
#include "tests/support/TestRuntime.h"

using Http::Request;
using namespace std::chrono_literals;

namespace {

// Drives the exchange outside any frame loop, bounded by real time.
void Await(Request& p_request, std::chrono::milliseconds p_limit = 10s) {
  // No routine awaits the request here, so it has to be begun by hand before the loop can see it
  // finish.
  p_request.Begin();
  // The steady clock only moves forward, so a change of the system time cannot stretch or cut the
  // limit. Reaching the deadline fails nothing by itself; a test that depends on completion checks
  // isDone() afterwards.
  const auto deadline = std::chrono::steady_clock::now() + p_limit;
  while (!p_request.isDone() && std::chrono::steady_clock::now() < deadline) {
    // The short 20 ms wait brings the loop back to its deadline check even when the server stays
    // silent, and it keeps the loop from spinning between pumps.
    Http::WaitForActivity(20ms);
    Http::PumpTransfers();
  }
}

// Each test gets its own server with its own certificates. Tests pass `trusted` to accept that
// server's authority, and leave it out or build other options to see the exchange refused.
class HttpRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The answer repeats the X-Probe header, so one comparison of the text shows both that the
    // header arrived and that the body came back.
    server.server().Get("/hello", [](const httplib::Request& p_request, httplib::Response& p_response) {
      p_response.set_content("hello " + p_request.get_header_value("X-Probe"), "text/plain");
    });
    // Content type, extra header and body are joined with "|", so a single comparison covers all
    // three and shows where one ends.
    server.server().Post("/echo", [](const httplib::Request& p_request, httplib::Response& p_response) {
      p_response.set_content(p_request.get_header_value("Content-Type") + "|" + p_request.get_header_value("X-Extra") +
                                 "|" + p_request.body,
                             "text/plain");
    });
    // The captured digits become the status: /status/503 answers 503 with "body of 503". For 302
    // no Location header is set, so there is no redirect to follow.
    server.server().Get(R"(/status/(\d+))", [](const httplib::Request& p_request, httplib::Response& p_response) {
      p_response.status = std::stoi(p_request.matches[1]);
      p_response.set_content("body of " + std::string(p_request.matches[1]), "text/plain");
    });
    // The handler blocks on a server thread until the gate opens, which keeps the exchange in
    // flight for as long as a test needs.
    server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& p_response) {
      server.WaitAtGate();
      p_response.set_content("late", "text/plain");
    });
    // The handler captures `this` and builds the address when it is called, because the ephemeral
    // port is known only after Start().
    server.server().Get("/to-http", [this](const httplib::Request&, httplib::Response& p_response) {
      p_response.set_redirect("http://127.0.0.1:" + std::to_string(server.port()) + "/hello");
    });
    server.server().Get("/to-https", [this](const httplib::Request&, httplib::Response& p_response) {
      p_response.set_redirect(server.Url("/hello"));
    });
    // 3 * 1024 * 1024 is 3145728 bytes, three times the limit that the length test sets.
    server.server().Get("/big", [](const httplib::Request&, httplib::Response& p_response) {
      p_response.set_content(std::string(3 * 1024 * 1024, 'x'), "text/plain");
    });
    // \xE9 is a lone Latin-1 byte and not valid UTF-8 before a space, while \xC3\xA9 is a valid
    // two-byte sequence.
    server.server().Get("/latin1", [](const httplib::Request&, httplib::Response& p_response) {
      p_response.set_content(std::string("caf\xE9 ok \xC3\xA9"), "text/plain");
    });
    // The handlers are in place before the server listens. A failed start is fatal in SetUp, so
    // the test body is then skipped.
    ASSERT_TRUE(server.Start());
    trusted.extraCaFile = server.caFile();
  }

  Testing::TlsServer server;
  Http::Options trusted;
};

TEST_F(HttpRequest, GetReadsTheBodyAndSendsTheHeaders) {
  auto request = Request::Get(server.Url("/hello"), {{"X-Probe", "probe-1"}}, trusted);
  Await(*request);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "hello probe-1");
}

TEST_F(HttpRequest, PostSendsTheBodyAsItStandsWithItsContentType) {
  // The body is already percent-encoded. Encoding it again would give "a%252bb%253d" and decoding
  // it "a+b=", so the expected text shows that neither happens.
  auto request = Request::Post(server.Url("/echo"), "a%2bb%3d", "application/x-www-form-urlencoded",
                               {{"X-Extra", "yes"}}, trusted);
  Await(*request);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "application/x-www-form-urlencoded|yes|a%2bb%3d");
}

TEST_F(HttpRequest, AStatusThatIsNotASuccessGivesCodeAndStandardPhraseAndKeepsTheBody) {
  const std::vector<std::pair<int, std::string>> cases = {
      {503, "503 Service Unavailable"},   {403, "403 Forbidden"},    {404, "404 Not Found"},
      {500, "500 Internal Server Error"}, {418, "418 I'm a teapot"}, {302, "302 Found"},
  };
  // A failing status sets error() without discarding the answer: code and body stay readable
  // beside it.
  for (const auto& [status, failure] : cases) {
    auto request = Request::Get(server.Url("/status/" + std::to_string(status)), {}, trusted);
    Await(*request);
    EXPECT_EQ(request->error(), failure) << status;
    EXPECT_EQ(request->responseCode(), status);
    EXPECT_EQ(request->text(), "body of " + std::to_string(status));
  }
}

TEST_F(HttpRequest, ACertificateOfAnAuthorityNotTrustedFails) {
  auto request = Request::Get(server.Url("/hello"));  // no extra authority: the system's only
  Await(*request);
  EXPECT_NE(request->error().find("SSL certificate problem"), std::string::npos) << request->error();
  EXPECT_EQ(request->text(), "");
}

TEST_F(HttpRequest, ANameTheCertificateDoesNotCoverFails) {
  Testing::TlsServer other("127.0.0.2");  // on loopback, but not in the certificate
  ASSERT_TRUE(other.Start());
  Http::Options options;
  // The other server's own authority is accepted here, so the name is the only thing left for the
  // check to refuse.
  options.extraCaFile = other.caFile();
  auto request = Request::Get(other.Url("/hello"), {}, options);
  Await(*request);
  EXPECT_NE(request->error().find("127.0.0.2"), std::string::npos) << request->error();
}

TEST_F(HttpRequest, AnAnswerThatTakesLongerThanTheTimeoutEndsTheExchange) {
  Http::Options options = trusted;
  // Three limits are nested: the request gives up after 300 ms, Await after 5 s and the gate after
  // 20 s. The request's own timeout must therefore be what ends the exchange.
  options.timeout = 300ms;
  auto request = Request::Get(server.Url("/slow"), {}, options);
  Await(*request, 5s);
  ASSERT_TRUE(request->isDone());
  EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
  server.OpenGate();
}

TEST_F(HttpRequest, RedirectsFollowOnlyToHttps) {
  // The probe value in the final text shows that the header is sent again to the redirect's
  // target.
  auto secure = Request::Get(server.Url("/to-https"), {{"X-Probe", "again"}}, trusted);
  Await(*secure);
  EXPECT_EQ(secure->error(), "");
  EXPECT_EQ(secure->text(), "hello again");

  auto plain = Request::Get(server.Url("/to-http"), {}, trusted);
  Await(*plain);
  EXPECT_NE(plain->error().find("http"), std::string::npos) << plain->error();
  EXPECT_EQ(plain->text(), "");

  auto direct = Request::Get("http://127.0.0.1:" + std::to_string(server.port()) + "/hello", {}, trusted);
  Await(*direct);
  EXPECT_NE(direct->error(), "");
}

TEST_F(HttpRequest, RequestsThatCannotBeSentSafelyFailWithAReason) {
  // The line break inside the value would start a second header line. The error names the header
  // but does not repeat the value.
  auto injected = Request::Get(server.Url("/hello"), {{"X-Probe", "a\r\nX-Injected: 1"}}, trusted);
  Await(*injected);
  EXPECT_EQ(injected->error(), "invalid request header \"X-Probe\"");

  Http::Options missing;
  // The directory exists, since the real authority file lies in it, but no file of this name was
  // written there.
  missing.extraCaFile = server.caFile().parent_path() / "missing.pem";
  auto noFile = Request::Get(server.Url("/hello"), {}, missing);
  Await(*noFile);
  EXPECT_NE(noFile->error().find("cannot read the certificate authority file"), std::string::npos) << noFile->error();

  Http::Options small = trusted;
  // 1024 * 1024 is the 1048576 named in the expected error.
  small.maxBodyBytes = 1024 * 1024;
  auto big = Request::Get(server.Url("/big"), {}, small);
  Await(*big);
  EXPECT_EQ(big->error(), "answer longer than 1048576 bytes");
}

TEST_F(HttpRequest, TheBodyIsReadAsUtf8) {
  auto request = Request::Get(server.Url("/latin1"), {}, trusted);
  Await(*request);
  // \xE9 becomes one U+FFFD, the bytes EF BF BD, and the valid pair C3 A9 passes unchanged.
  EXPECT_EQ(request->text(), "caf\xEF\xBF\xBD ok \xC3\xA9");
}

struct Host : Engine::Behaviour {};

TEST_F(HttpRequest, ARoutineAwaitsTheRequestAcrossFramesAndSeveralRunAtOnce) {
  Testing::TestRuntime rt;
  Host* host = Engine::GameObject::Create("Host")->AddComponent<Host>();
  std::vector<std::string> answers;
  long long startFrame = -1;
  long long resumedFrame = -1;
  // The lambda is a coroutine, and its captures live in the closure object, so `fetch` must
  // outlive every routine it starts. The probe is taken by value, so each routine holds its own
  // copy.
  auto fetch = [&](std::string p_probe) -> Engine::Routine {
    auto request = Request::Get(server.Url("/hello"), {{"X-Probe", p_probe}}, trusted);
    startFrame = Engine::Time::FrameCount();
    co_await request;
    resumedFrame = Engine::Time::FrameCount();
    answers.push_back(request->text());
  };
  host->StartCoroutine(fetch("one"));
  host->StartCoroutine(fetch("two"));
  host->StartCoroutine(fetch("three"));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // PumpTransfers() is not called here: the frame itself has to move the transfers on and resume
  // the routines.
  while (answers.size() < 3 && std::chrono::steady_clock::now() < deadline) {
    Http::WaitForActivity(20ms);
    rt.Frame();
  }
  // The three exchanges may finish in any order, so the answers are sorted before they are
  // compared; "three" sorts before "two".
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<std::string>{"hello one", "hello three", "hello two"}));
  EXPECT_GT(resumedFrame, startFrame);
}

TEST_F(HttpRequest, ARequestDroppedInFlightIsCancelledCleanly) {
  Testing::TestRuntime rt;
  Host* host = Engine::GameObject::Create("Host")->AddComponent<Host>();
  bool resumed = false;
  auto wait = [&]() -> Engine::Routine {
    // The request is a local of the routine, so destroying the suspended routine releases it.
    auto request = Request::Get(server.Url("/slow"), {}, trusted);
    co_await request;
    resumed = true;
  };
  host->StartCoroutine(wait());
  rt.Frame();
  Engine::Object::Destroy(host->gameObject());  // stops the routine, which frees the request
  rt.Frame();
  // The held answer is let go only after the request is gone. The rounds that follow give it time
  // to arrive and wrongly resume the routine.
  server.OpenGate();
  for (int i = 0; i < 5; ++i) {
    Http::PumpTransfers();
    rt.Frame();
  }
  EXPECT_FALSE(resumed);
  // A new exchange still works on the same transfers.
  auto after = Request::Get(server.Url("/hello"), {{"X-Probe", "after"}}, trusted);
  Await(*after);
  EXPECT_EQ(after->text(), "hello after");
}

}  // namespace
