// The pairing client's TLS: a service whose certificate is self-signed, expired or for another
// host, or that redirects to plain HTTP, is refused with a line naming why and UnknownError; the
// PIN never reaches a service the client does not trust.
#include <gtest/gtest.h>

#include "tests/pairing/PairingFixture.h"
#include "tests/support/TestRuntime.h"

using Engine::LogLevel;
using Haldor::Companion::CompanionConnectResponse;
using Haldor::Companion::CompanionErrors;
using Haldor::Companion::PingResponse;
using PairingService::CertificateFlaw;

namespace {

class Tls : public Testing::PairingTest {
 protected:
  // Points the app at a second service with the given certificate and fault; the app trusts
  // that service's authority, so only the flaw stands in the way.
  PairingService::Service& Untrusted(CertificateFlaw p_flaw, PairingService::Fault p_fault) {
    PairingService::ServiceOptions options;
    options.certificateFlaw = p_flaw;
    options.fault = p_fault;
    flawed = std::make_unique<PairingService::Service>(std::move(options));
    std::string error;
    EXPECT_TRUE(Testing::Succeeded(flawed->Start()));
    Engine::Settings::SetString(Haldor::Companion::PairingSettings::HOST, flawed->Address());
    Engine::Settings::SetString(Haldor::Companion::PairingSettings::CA_FILE, flawed->CaFile().string());
    return *flawed;
  }
  std::unique_ptr<PairingService::Service> flawed;
};

TEST_F(Tls, AnUntrustedServiceIsRefusedWithAClearLineAndUnknownError) {
  struct Case {
    CertificateFlaw flaw;
    PairingService::Fault fault;
    const char* line;        // what the error line says
    bool serviceSeesThePin;  // the redirect comes from a trusted service, after the post
  };
  const std::vector<Case> cases = {
      {CertificateFlaw::SelfSigned, PairingService::Fault::None, "self-signed certificate", false},
      {CertificateFlaw::Expired, PairingService::Fault::None, "certificate has expired", false},
      {CertificateFlaw::WrongHost, PairingService::Fault::None, "subject name", false},
      {CertificateFlaw::None, PairingService::Fault::RedirectToHttp, "Protocol \"http\" not supported", true},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(std::string(PairingService::CertificateFlawName(entry.flaw)) + " / " +
                 std::string(PairingService::FaultName(entry.fault)));
    PairingService::Service& service2 = Untrusted(entry.flaw, entry.fault);
    const int linesBefore = log.Count(LogLevel::Error, entry.line);
    Haldor::Companion::App::AppConnector client(component, "HARBORLIGHT42");  // reads the host now
    Testing::Calls<CompanionConnectResponse> calls;
    std::vector<std::pair<CompanionErrors, PingResponse>> pings;
    client.SendCode("1234", calls.Recorder());
    client.Ping([&](CompanionErrors p_error, PingResponse p_ping) { pings.emplace_back(p_error, p_ping); });
    ASSERT_TRUE(RunUntil([&] { return !calls.calls.empty() && !pings.empty(); }));
    Settle();
    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_EQ(calls.calls[0].error, CompanionErrors::UnknownError);
    EXPECT_FALSE(calls.calls[0].response);
    EXPECT_EQ(pings[0], std::make_pair(CompanionErrors::UnknownError, PingResponse::NotOk));
    EXPECT_EQ(log.Count(LogLevel::Error, entry.line) - linesBefore, 2) << log.Dump();
    EXPECT_EQ(service2.Seen("/companionconnect").count, entry.serviceSeesThePin ? 1 : 0);
  }
}

}  // namespace
