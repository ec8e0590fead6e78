// The pairing component: one per app, kept across scene loads, owning the phone's client and its
// store; and the store's failures reaching no caller.
#include <gtest/gtest.h>

#include <stdexcept>

#include "pairing/ConnectorComponent.h"
#include "pairing/PreferencesLocalPersister.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "tests/support/TestRuntime.h"

using Haldor::Companion::CompanionConnectResponse;

namespace {

// Checks the pairing component's life (creation on demand, a scene load, disabling) and then what
// its client does when the store refuses to write. Results are read through the client's
// accessors, PlayerPrefs and counted log lines. The last test uses a client of its own and swaps
// its persister halfway, both persisters sharing one preference key. The log capture is declared
// before the runtime, and the destructor ends the runtime before console output returns, so
// teardown lines are captured but not printed.
class PairingComponent : public ::testing::Test {
 protected:
  PairingComponent() { Engine::Log::SetConsoleEnabled(false); }
  ~PairingComponent() override {
    rt.runtime.reset();
    Engine::Log::SetConsoleEnabled(true);
  }
  Engine::LogCapture log;
  Testing::TestRuntime rt;
};

TEST_F(PairingComponent, CreatedOnDemandItOwnsTheClientAndItsStoreAndSurvivesSceneLoads) {
  Engine::SceneManager::RegisterScene("One", [](Engine::Scene&) {});
  Engine::SceneManager::RegisterScene("Two", [](Engine::Scene&) {});
  rt.runtime->Start();
  ::Connector* component = ::Connector::Instance();
  // The test adds no component itself, so Instance() has to supply one.
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->gameObject()->name(), "~Connector");
  ASSERT_NE(component->AppConnector(), nullptr);
  EXPECT_EQ(component->AppConnector()->AppId(), "HARBORLIGHT42");
  ASSERT_TRUE(component->AppConnector()->PairingLocalPersister());
  EXPECT_EQ(component->AppConnector()->PairingLocalPersister()->Key(), "HaldorCompanionPairingInfos");
  EXPECT_EQ(component->AppConnector()->Behaviour(), component);
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[Connector].RegisterPersister"), 1);

  Engine::SceneManager::LoadScene("Two");
  rt.Frame();
  // The same pointer after the load shows that no second component took its place.
  EXPECT_EQ(::Connector::Instance(), component);
  EXPECT_EQ(component->gameObject()->scene().name(), "DontDestroyOnLoad");
}

TEST_F(PairingComponent, DisablingUnregistersThePersisterForGood) {
  auto* component = Engine::GameObject::Create("Pairing")->AddComponent<::Connector>();
  component->enabled(false);
  EXPECT_FALSE(component->AppConnector()->PairingLocalPersister());
  // Enabling again does not register a persister: the client's stays null after the first disable.
  component->enabled(true);
  EXPECT_FALSE(component->AppConnector()->PairingLocalPersister());
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[Connector].UnregisterPersister"), 1);
}

// A store that refuses every write, as a full disk would.
class RefusingPersister final : public Haldor::Companion::IPersister {
 public:
  // Reads go to a real preferences store under the same key, so only writes fail and a list stored
  // earlier stays visible.
  const std::string& Key() const override { return inner_.Key(); }
  void Persist(const std::string&) override { throw std::runtime_error("disk full"); }
  bool Exist() override { return inner_.Exist(); }
  std::string Retrieve() override { return inner_.Retrieve(); }
  void Delete() override { throw std::runtime_error("read-only store"); }

 private:
  Haldor::Companion::PreferencesLocalPersister inner_{"HaldorCompanionPairingInfos"};
};

TEST_F(PairingComponent, AFailedSaveIsLoggedAndLeavesThePreviousValue) {
  Haldor::Companion::App::AppConnector client(nullptr, "HARBORLIGHT42");
  client.RegisterPersister(
      std::make_shared<Haldor::Companion::PreferencesLocalPersister>("HaldorCompanionPairingInfos"));
  CompanionConnectResponse first;
  first.Result = Haldor::Companion::CompanionConnectResult{"first", "10.0.0.2", 1, "e", "a", "XB1", "T", "1.0"};
  client.LocalPersist(first);
  // The raw text is kept for an exact comparison later; the check that it is not empty stops two
  // empty strings from passing as "unchanged".
  const std::string stored = Engine::PlayerPrefs::GetString("HaldorCompanionPairingInfos");
  ASSERT_FALSE(stored.empty());

  client.RegisterPersister(std::make_shared<RefusingPersister>());
  CompanionConnectResponse second = first;
  // A different code makes this another pairing, so a save that got through would show in the
  // stored text.
  second.Result->code = "second";
  EXPECT_NO_THROW(client.LocalPersist(second));
  EXPECT_NO_THROW(client.AddToLocalPersistance(second));
  EXPECT_NO_THROW(client.DeletePersistedData());
  // Two saves give two lines, one each for LocalPersist and AddToLocalPersistance; the delete
  // fails with its own message.
  EXPECT_EQ(log.Count(Engine::LogLevel::Exception, "disk full"), 2);
  EXPECT_EQ(log.Count(Engine::LogLevel::Exception, "read-only store"), 1);
  EXPECT_EQ(Engine::PlayerPrefs::GetString("HaldorCompanionPairingInfos"), stored);
  // Read through the refusing persister, whose Retrieve still works.
  const auto items = client.GetPersistedPairingInfos<CompanionConnectResponse>();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Result->code, "first");
}

}  // namespace
