// The stored pairing list over the SQLite preferences store: the list operations, the stored
// format and its encryption.
#include <gtest/gtest.h>

#include "pairing/AppConnector.h"
#include "pairing/Base64.h"
#include "pairing/Encryption.h"
#include "pairing/PreferencesLocalPersister.h"
#include "platform/engine/PlayerPrefs.h"
#include "tests/support/TestRuntime.h"

using Engine::LogLevel;
using Haldor::Companion::CompanionConnectResponse;
using Haldor::Companion::CompanionConnectResult;
using Haldor::Companion::Encryption;

namespace {

// Drives the pairing client's list operations over a SQLite preferences file in a temporary
// folder. A save turns the list into JSON under "Items", encrypts it, and stores the Base64 text
// under this one key; a read goes the opposite way. The tests look at both ends: the client's
// answers, mostly through Codes(), and the raw text through PlayerPrefs. The runtime provides the
// store, so replacing it over the same file acts as a restart of the app.
constexpr const char* kKey = "HaldorCompanionPairingInfos";

// A pairing answer as the service sends it and the app decodes it.
CompanionConnectResponse Pairing(const std::string& p_code, const std::string& p_message = "paired") {
  CompanionConnectResponse response;
  response.success = true;
  response.message = p_message;
  CompanionConnectResult result{p_code, "192.168.1.20", 42, "ZW5j", "YXV0aA==", "XB1", "T1", "1.0"};
  // The same data is filled in twice, as Base64 text in result and as the decoded object in
  // Result, because both are stored and a read decodes the text again.
  response.result = Haldor::Companion::Base64::Base64Utf8Convert(result.ToJson().Dump());
  response.Result = result;
  return response;
}

// Opens a store on the given file; a second call with the same path sees what the first run saved.
Engine::RuntimeOptions SqlitePrefs(const std::filesystem::path& p_file) {
  Engine::RuntimeOptions options;
  options.prefs = Engine::MakeSqlitePrefsStore(p_file);
  return options;
}

class Persistence : public ::testing::Test {
 protected:
  Persistence() {
    Engine::Log::SetConsoleEnabled(false);
    client.RegisterPersister(std::make_shared<Haldor::Companion::PreferencesLocalPersister>(kKey));
  }
  ~Persistence() override { Engine::Log::SetConsoleEnabled(true); }

  std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    for (const auto& item : client.GetPersistedPairingInfos<CompanionConnectResponse>()) {
      codes.push_back(item.Result ? item.Result->code : "<none>");
    }
    return codes;
  }

  Engine::LogCapture log;
  // Must stand before rt, whose initializer uses the folder; it also outlives the runtime that has
  // a file open there.
  Testing::TempDir dir;
  // Held by pointer so that a test can end the runtime and start another one.
  std::unique_ptr<Testing::TestRuntime> rt = std::make_unique<Testing::TestRuntime>(SqlitePrefs(dir / "prefs.db"));
  Haldor::Companion::App::AppConnector client{nullptr, "HARBORLIGHT42"};
};

TEST_F(Persistence, NothingStoredReadsAsNoPairings) {
  EXPECT_FALSE(client.PersistedPairingInfosExist());
  EXPECT_TRUE(client.GetPersistedPairingInfos<CompanionConnectResponse>().empty());
  EXPECT_EQ(log.Count(LogLevel::Info, "[Connector].PersistedPairingInfosExist"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "[Connector].GetPersistedPairingInfos"), 1);
  // An absent key is a normal state, not a failure: nothing is logged as an exception.
  EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(Persistence, LocalPersistKeepsOnlyTheLastItemAndItSurvivesARestart) {
  client.LocalPersist(Pairing("a"));
  // The overload taking an optional behaves the same and logs the same "(One)" line.
  client.LocalPersist(std::optional<CompanionConnectResponse>(Pairing("b")));
  EXPECT_TRUE(client.PersistedPairingInfosExist());
  EXPECT_EQ(Codes(), std::vector<std::string>{"b"});
  EXPECT_EQ(log.Count(LogLevel::Info, "[Connector].LocalPersist (One)"), 2);
  EXPECT_EQ(log.Count(LogLevel::Info, "[Connector].SavePersistedList"), 2);

  // The reset comes first because a plain assignment would build the new runtime while the old one
  // still held the file.
  rt.reset();  // the app ends; a new start reads the same file
  rt = std::make_unique<Testing::TestRuntime>(SqlitePrefs(dir / "prefs.db"));
  // The client itself was not rebuilt: its persister reaches the new store through PlayerPrefs.
  const auto items = client.GetPersistedPairingInfos<CompanionConnectResponse>();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0], Pairing("b"));
  // Equality ignores success and message, as the test on adding equal items shows, so these fields
  // are checked one by one.
  EXPECT_TRUE(items[0].success);
  EXPECT_EQ(items[0].message, "paired");
  EXPECT_EQ(items[0].result, Pairing("b").result);
}

TEST_F(Persistence, TheStoredTextIsTripleDesOfTheCompactJsonAsBase64) {
  client.LocalPersist(Pairing("c0de"));
  // The raw text is compared with a value computed outside this code, so a change to field order,
  // JSON spacing, key or padding shows up here even if saving and reading still agree with each
  // other.
  const std::string stored = Engine::PlayerPrefs::GetString(kKey);
  // Computed with the openssl command-line tool: des-ede-ecb under MD5("Q7#mWz2*rL9^ke4$") of
  // {"Items":[{"success":true,"message":"paired","result":"<Base64 of the result>","Result":{...}}]}.
  EXPECT_EQ(
      stored,
      "kanHOjkQPg0VdvLaX9hbvZKvhsoaAGf8jb0CQhDJJa3cqW35ER7udoCJHKmQyxzuvZsTMFGhYFcqEaaHsTso9Gp+apyvP8vtIsSMVQ7wqxdA"
      "qDbZ2MgHkhyhKCbpjkxc0ivCCRmt4algUjoKvkn9/nIpxpm/rqWq3kvrODr6W/rAnKtW3cu/jPj6nRqNmhUn6Zs92RSEjYV7wnRRmPjYt4bw"
      "OONSH++aR5x6HxSai3NsE1RWX7Y2W58oCly8vEBKO6MLsSBI2ISLYMvQjDOucOxBvZhcZ1tgTuq1EHYUt6w5omT2tLgYRV+9BAgYyMuCKJpO"
      "rY39kcAIbTr0jfJJWVWehUQrShcYhdpx9rURccy0087ifWanlUDA0r6LPHXJ/co0oNzJQ4BF7vDmO9eg0I+WR6t+L8P4vaE9iSsmWk+lbcsv"
      "tGB75kniSIVSs13Xsk+7aqPJpAPZ/bJ4KaXLkV1piKbVA5kmjssU5kj41gD/Uc7Aj/rp7DDPWFWw52hZqYGQWtrUzBgLY/vFGVutlQ==");
  EXPECT_FALSE(log.Contains(Encryption::DEFAULT_PASS_PHRASE));
  // This is the fifth value that Pairing puts into its result; neither it nor the pass phrase may
  // appear in a log line.
  EXPECT_FALSE(log.Contains("YXV0aA=="));
}

TEST_F(Persistence, AddingAnEqualItemTwiceStoresItOnce) {
  client.AddToLocalPersistance(Pairing("a"));
  client.AddToLocalPersistance(Pairing("a"));
  // Differs in message and success but has the same result, so it counts as equal and is not
  // added.
  CompanionConnectResponse sameResult = Pairing("a", "another message");
  sameResult.success = false;
  client.AddToLocalPersistance(sameResult);
  EXPECT_EQ(Codes(), std::vector<std::string>{"a"});
  client.AddToLocalPersistance(Pairing("b"));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"a", "b"}));
  // Every call is logged, including the two that added nothing: four calls, two stored items.
  EXPECT_EQ(log.Count(LogLevel::Info, "[Connector].AddToLocalPersistance (One)"), 4);
}

TEST_F(Persistence, DeletingOneItemRemovesTheFirstEqualOneAndDeletingAllRemovesTheKey) {
  client.AddToLocalPersistance(Pairing("a"));
  client.AddToLocalPersistance(Pairing("b"));
  client.AddToLocalPersistance(Pairing("c"));
  // Matched by equality, so a different message still finds "b"; the order of the others is kept.
  client.DeletePersistedData(Pairing("b", "other message"));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"a", "c"}));
  client.DeletePersistedData(Pairing("zz"));  // nothing equal: the list is saved as it was
  EXPECT_EQ(Codes(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(log.Count(LogLevel::Info, "[Connector].DeletePersistedData (One)"), 2);
  client.DeletePersistedData();
  EXPECT_FALSE(client.PersistedPairingInfosExist());
  // Deleting everything removes the key itself and does not leave an empty list behind.
  EXPECT_FALSE(Engine::PlayerPrefs::HasKey(kKey));
  EXPECT_EQ(log.Count(LogLevel::Info, "[Connector].DeletePersistedData (All)"), 1);
}

TEST_F(Persistence, ADamagedOrForeignValueReadsAsEmptyAndTheNextLocalPersistOverwritesIt) {
  // Among these are text that cannot be decoded, a list under another pass phrase, and two values
  // that decrypt properly but do not hold a list.
  const std::vector<std::string> unreadable = {
      "not Base64 at all",
      Encryption::EncryptWith(R"({"Items":[]})", "another pass phrase"),
      Encryption::Encrypt("{\"Items\":"),     // not JSON
      Encryption::Encrypt("{\"Items\":{}}"),  // Items not a list
      "AAAAAAAAAAA=",                         // not whole blocks
  };
  for (const auto& value : unreadable) {
    SCOPED_TRACE(value);
    // Written past the client, which would only store a well-formed list.
    Engine::PlayerPrefs::SetString(kKey, value);
    // The count grows from round to round, so each read is measured against its own starting
    // point.
    const int before = log.Count(LogLevel::Exception);
    // Existence means that the key is present, not that its value can be read.
    EXPECT_TRUE(client.PersistedPairingInfosExist());
    EXPECT_TRUE(client.GetPersistedPairingInfos<CompanionConnectResponse>().empty());
    EXPECT_EQ(log.Count(LogLevel::Exception), before + 1);
    EXPECT_EQ(Engine::PlayerPrefs::GetString(kKey), value);  // left untouched by reading
    client.LocalPersist(Pairing("fresh"));
    EXPECT_EQ(Codes(), std::vector<std::string>{"fresh"});
  }
}

TEST_F(Persistence, AnItemWhoseResultTextIsDamagedComesBackWithItsStoredResult) {
  CompanionConnectResponse damaged = Pairing("kept");
  // Only the text is damaged; the decoded Result beside it stays intact and is stored too.
  damaged.result = "%%% damaged %%%";
  client.LocalPersist(damaged);
  // Taken after the save, so that only the exception from reading is counted.
  const int before = log.Count(LogLevel::Exception);
  const auto items = client.GetPersistedPairingInfos<CompanionConnectResponse>();
  ASSERT_EQ(items.size(), 1u);
  // A failed decode leaves the stored Result in place, so the pairing is not lost.
  ASSERT_TRUE(items[0].Result);
  EXPECT_EQ(items[0].Result->code, "kept");
  EXPECT_EQ(log.Count(LogLevel::Exception), before + 1);  // logged by Decode
}

TEST_F(Persistence, WithoutAPersisterNothingIsStoredAndNothingIsRead) {
  // From here the client's storage calls do nothing and do not throw, though they still log that
  // they were called.
  client.UnregisterPersister();
  client.LocalPersist(Pairing("a"));
  client.AddToLocalPersistance(Pairing("a"));
  client.DeletePersistedData();
  EXPECT_FALSE(client.PersistedPairingInfosExist());
  EXPECT_TRUE(client.GetPersistedPairingInfos<CompanionConnectResponse>().empty());
  // Asks the store directly, since the client answers false without a persister whatever is
  // stored.
  EXPECT_FALSE(Engine::PlayerPrefs::HasKey(kKey));
  EXPECT_EQ(log.Count(LogLevel::Info, "[Connector].UnregisterPersister"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "[Connector].LocalPersist (One)"), 1);
  EXPECT_EQ(log.Count(LogLevel::Exception), 0);
  EXPECT_FALSE(client.PairingLocalPersister());
}

TEST(EncryptionText, EmptyTextIsOnePaddingBlockAndTextRoundTrips) {
  // Computed with the openssl command-line tool from the default pass phrase.
  EXPECT_EQ(Encryption::Encrypt(""), "pQkY/UxwhII=");
  // Empty text is padded to a full block of 8 bytes, which takes 12 Base64 characters.
  EXPECT_EQ(Encryption::Encrypt("").size(), 12u);
  EXPECT_EQ(Encryption::Decrypt("pQkY/UxwhII="), "");
  EXPECT_EQ(Encryption::Encrypt(""), Encryption::EncryptWith("", Encryption::DEFAULT_PASS_PHRASE));
  EXPECT_EQ(Encryption::EncryptWith("hello", "another pass phrase"), "/NFSV6fhEdg=");
  // Includes two- and three-byte UTF-8 characters; its 37 bytes are no multiple of 8, so the round
  // trip also covers a partly filled last block.
  const std::string text = "S\xC3\xA4nger \xE2\x82\xAC and a longer line of text";
  EXPECT_EQ(Encryption::Decrypt(Encryption::Encrypt(text)), text);
  // In order: characters outside the alphabet, 6 bytes instead of a full block of 8, a missing
  // equals sign, and no block at all, which even empty text would have.
  for (const char* bad : {"@@@@", "pQkY/Uxw", "pQkY/UxwhII", ""}) {
    EXPECT_THROW(Encryption::Decrypt(bad), std::invalid_argument) << bad;
  }
  // A wrong pass phrase throws the same type as damaged text, so the type does not tell the two
  // apart.
  EXPECT_THROW(Encryption::DecryptWith(Encryption::Encrypt("hello"), "another pass phrase"), std::invalid_argument);
}

}  // namespace
