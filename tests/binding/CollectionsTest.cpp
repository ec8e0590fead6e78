/*
 * Exercises asset-backed lists, dictionaries and nearest-id databases, and then the dictionary
 * that is stored as two parallel arrays. The asset collections keep their entries in a public
 * items vector that tests fill directly and look up through the methods, so order and duplicates
 * matter: the first match wins. The stored dictionary works the other way round, as its load turns
 * the key and value arrays into entries, lets the last duplicate win, drops the arrays and then
 * calls a hook for subclasses. Saving rebuilds the arrays from the entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "binding/collections/Databases.h"
#include "binding/collections/Dictionaries.h"
#include "binding/collections/EngineDictionary.h"
#include "binding/collections/Lists.h"
#include "tests/binding/KindCases.h"
#include "tests/support/TestRuntime.h"

namespace C = Haldor::DataAssets::Collections;
namespace V = Haldor::DataAssets::Variables;
using Engine::Assets;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Supplies the runtime in which assets are created. The EngineDictionary tests further down do
// without it, because they build their dictionaries as plain local objects.
class Collections : public ::testing::Test {
 protected:
  Testing::TestRuntime rt;
};

TEST_F(Collections, ListOperationsForwardToTheSharedItems) {
  auto* list = Assets::Create<C::IntRawList>("Numbers");
  list->AddUnique(4);
  // The second 4 is already there and is dropped, so the insertion at the front gives 2, 4, 6.
  list->AddUnique(4);
  list->Add(6);
  list->Insert(0, 2);
  EXPECT_EQ(list->items, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(list->IndexOf(6), 2);
  EXPECT_EQ(list->Find([](int p_item) { return p_item > 3; }), 4);
  // A search without a match gives the type's default, which for int cannot be told apart from a
  // found 0.
  EXPECT_EQ(list->Find([](int p_item) { return p_item > 9; }), 0);
  EXPECT_TRUE(list->Remove(4));
  EXPECT_FALSE(list->Remove(4));
  // The conversion gives a reference to the list's own vector, not a copy.
  std::vector<int>& items = *list;
  EXPECT_EQ(items, (std::vector<int>{2, 6}));
  EXPECT_THROW((*list)[2], std::out_of_range);
  EXPECT_THROW(list->RemoveAt(-1), std::out_of_range);
  // Two items are left, so index 2 would still append, and 3 is the first position out of range.
  EXPECT_THROW(list->Insert(3, 1), std::out_of_range);
  std::vector<int> tooSmall(2);
  // Two items from index 1 need three places; the target is not enlarged to fit.
  EXPECT_THROW(list->CopyTo(tooSmall, 1), std::out_of_range);
}

// Contains follows each kind's equality, as the variables' Equals does.
TEST_F(Collections, ContainsUsesTheKindsEquality) {
  auto* floats = Assets::Create<C::FloatRawList>("Floats");
  floats->Add(kNaN);
  // The == operator would never find a NaN, but the float kind treats one NaN as equal to another.
  EXPECT_TRUE(floats->Contains(kNaN));
  auto* strings = Assets::Create<C::StringRawList>("Strings");
  strings->Add(std::nullopt);
  // A missing string and an empty one are different values here.
  EXPECT_FALSE(strings->Contains(std::string()));
  EXPECT_TRUE(strings->Contains(std::nullopt));
  auto* objects = Assets::Create<C::EngineObjectRawList>("Objects");
  objects->Add(Assets::Create<Testing::SampleAsset>("a"));
  // Two assets with the same name are still two objects, since objects compare by identity.
  EXPECT_FALSE(objects->Contains(Assets::Create<Testing::SampleAsset>("a")));
  auto* bools = Assets::Create<C::BooleanRawList>("Bools");
  bools->Add(false);
  (*bools)[0] = true;
  // An indexer that handed out a copy would leave the stored item false.
  EXPECT_TRUE(bools->items[0]);
}

TEST_F(Collections, AReferenceListSharesItsVariables) {
  auto* variable = Assets::Create<V::FloatVariable>("Shared");
  auto* list = Assets::Create<C::FloatList>("Refs");
  list->Add(V::FloatReference(0.5f));
  list->AddUnique(V::FloatReference(variable));
  // References to the same variable are equal, so this one is not added and the count stays at
  // two.
  list->AddUnique(V::FloatReference(variable));
  ASSERT_EQ(list->Count(), 2);
  variable->Value(3.0f);
  // The variable changed after it was added: the list holds the reference and reads the value at
  // the call.
  EXPECT_EQ((*list)[1].Value(), 3.0f);
  EXPECT_TRUE(list->Exists([](const V::FloatReference& p_item) { return p_item.Value() == 0.5f; }));
}

TEST_F(Collections, ADictionaryFindsTheFirstEntryOfAnIdAndWritesOnlyIt) {
  auto* terms = Assets::Create<C::TermByIntDictionary>("Titles");
  terms->items = {{5, Haldor::Term("FIRST")}, {7, Haldor::Term("OTHER")}, {5, Haldor::Term("SECOND")}};
  EXPECT_EQ(terms->Item(5), Haldor::Term("FIRST"));
  // Id 5 occurs at positions 0 and 2. Both the read and the write stop at the first, and the entry
  // at position 2 keeps its value.
  terms->Item(5, Haldor::Term("WRITTEN"));
  EXPECT_EQ(terms->items[0].Value(), Haldor::Term("WRITTEN"));
  EXPECT_EQ(terms->items[2].Value(), Haldor::Term("SECOND"));
  EXPECT_TRUE(terms->ContainsKey(7));
  EXPECT_FALSE(terms->IsReadOnly());
}

// An absent id is an error line and a defined result, never a failure.
TEST_F(Collections, AnAbsentIdLogsAnErrorAndGivesTheDefault) {
  auto* sprites = Assets::Create<C::SpriteByIntDictionary>("Logos");
  auto* sprite = Testing::KindSamples<Engine::Ref<Engine::Sprite>>::First().Get();
  sprites->items = {{1, sprite}};
  Engine::LogCapture log;
  EXPECT_EQ(sprites->Item(2), Engine::Ref<Engine::Sprite>());
  // Writing to an absent id does not add an entry, unlike the indexer of EngineDictionary.
  sprites->Item(3, sprite);
  EXPECT_EQ(sprites->Count(), 1);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Dictionary 'Logos' has no entry with the id 2"), 1);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "id 3; nothing is written"), 1);
}

TEST_F(Collections, AReadOnlyDictionaryKeysByObjectIdentity) {
  auto* counts = Assets::Create<C::IntBySpriteDictionary>("Counts");
  // The two calls give two different sprites. If they were the same one, looking up b would stop
  // at the first entry and give 1.
  Engine::Ref<Engine::Sprite> a = Testing::KindSamples<Engine::Ref<Engine::Sprite>>::First();
  Engine::Ref<Engine::Sprite> b = Testing::KindSamples<Engine::Ref<Engine::Sprite>>::First();
  counts->items = {{a, 1}, {b, 2}};
  EXPECT_EQ(counts->Item(b), 2);
  EXPECT_TRUE(counts->IsReadOnly());
  // The entry remains after its sprite is destroyed, but its id now compares equal to null.
  // Looking up null therefore finds it, and the other entry is unaffected.
  Engine::Object::Destroy(a.Get());
  EXPECT_EQ(counts->Item(nullptr), 1) << "a destroyed id reads as none";
  EXPECT_EQ(counts->Item(b), 2);
}

using FloatEntry = Haldor::IdValue<float, std::string>;
using IntEntry = Haldor::IdValue<int, std::string>;

TEST_F(Collections, IntDatabaseFindsTheNearestIds) {
  auto* database = Assets::Create<IntDatabase<std::string, IntEntry>>("Steps");
  // The ids are neither sorted nor unique, so the nearest one has to be found by comparing them
  // all. For 7 the neighbours are 5 and 9, and of the two entries with id 5 the earlier is
  // returned.
  database->items = {{2, "two"}, {5, "five"}, {9, "nine"}, {5, "five again"}};
  EXPECT_EQ(database->GetClosestValueLower(7), "five");
  EXPECT_EQ(database->GetClosestValueUpper(7), "nine");
  // An exact match counts as the nearest lower id; the bound is inclusive.
  EXPECT_EQ(database->GetClosestValueLower(5), "five");
  EXPECT_EQ(database->GetClosestValueUpper(3), "five");
  // With no id on the wanted side, the result is the value type's default.
  EXPECT_EQ(database->GetClosestValueLower(1), "");
  EXPECT_EQ(database->GetClosestValueUpper(10), "");
  EXPECT_EQ(database->GetClosestValueLower(std::numeric_limits<int>::max()), "nine");
  // The extremes catch a search that subtracts ids: 2 minus the smallest int is 2147483650, which
  // does not fit in an int.
  EXPECT_EQ(database->GetClosestValueUpper(std::numeric_limits<int>::min()), "two");
  EXPECT_EQ(database->GetMinKey(), 2);
  EXPECT_EQ(database->GetMaxKey(), 9);
}

TEST_F(Collections, FloatDatabaseFindsTheNearestIds) {
  auto* database = Assets::Create<FloatDatabase<std::string, FloatEntry>>("Levels");
  // Ordered comparisons with NaN are false, so this entry is never the nearest to anything, and a
  // NaN query finds no neighbour either. Item uses the kind's equality instead and does find it.
  database->items = {{1.5f, "low"}, {2.5f, "high"}, {kNaN, "nan"}};
  EXPECT_EQ(database->GetClosestValueLower(2.0f), "low");
  EXPECT_EQ(database->GetClosestValueUpper(2), "high");
  EXPECT_EQ(database->GetClosestValueLower(1.0f), "");
  EXPECT_EQ(database->GetClosestValueUpper(3), "");
  EXPECT_EQ(database->GetClosestValueLower(kNaN), "");
  EXPECT_EQ(database->Item(kNaN), "nan");
}

TEST_F(Collections, AnEmptyDatabaseHasTheKeyRangeReversed) {
  auto* ints = Assets::Create<IntDatabase<int, Haldor::IdValue<int, int>>>("Ints");
  auto* floats = Assets::Create<FloatDatabase<int, Haldor::IdValue<float, int>>>("Floats");
  // With no entries, the maximum is the lowest value of the type and the minimum the highest, so a
  // caller can recognise an empty range by the minimum exceeding the maximum. The lowest int is
  // written as a subtraction because 2147483648 is not an int literal.
  EXPECT_EQ(ints->GetMaxKey(), -2147483647 - 1);
  EXPECT_EQ(ints->GetMinKey(), 2147483647);
  EXPECT_EQ(floats->GetMaxKey(), -3.4028235e38f);
  EXPECT_EQ(floats->GetMinKey(), 3.4028235e38f);
}

TEST_F(Collections, ReferenceEntriesReadTheirReferencesAtTheCall) {
  using Entry = Haldor::IdReferenceValue<int, float, V::FloatVariable, V::FloatReference>;
  using Pair =
      Haldor::IdValueReference<int, V::IntVariable, V::IntReference, float, V::FloatVariable, V::FloatReference>;
  auto* id = Assets::Create<V::IntVariable>("Id");
  auto* value = Assets::Create<V::FloatVariable>("Value");
  auto* byPlainId = Assets::Create<C::DataAssetDictionaryReadOnly<int, float, Entry>>("Plain");
  auto* byReferences = Assets::Create<C::DataAssetDictionaryReadOnly<int, float, Pair>>("Refs");
  byPlainId->items = {{4, V::FloatReference(value)}};
  byReferences->items = {{V::IntReference(id), V::FloatReference(value)}};
  // Both variables change after the entries were built, so a dictionary that had copied the id or
  // the value at that point would not find 8 or return 1.25.
  id->Value(8);
  value->Value(1.25f);
  EXPECT_EQ(byPlainId->Item(4), 1.25f);
  EXPECT_EQ(byReferences->Item(8), 1.25f);
  EXPECT_FALSE(byReferences->ContainsKey(0));
}

// The per-console and per-error tables of the screens are subclasses like this one.
class CountingDictionary : public EngineDictionary<std::string, int> {
 public:
  // Shows that the hook runs once per load, even when there was nothing to load.
  int deserialized = 0;

 protected:
  void OnDeserialize() override { ++deserialized; }
};

TEST(EngineDictionaryLoad, ARepeatedKeyKeepsItsLastValue) {
  CountingDictionary dictionary;
  // The outer braces fill the optional and the inner ones the vector, because an absent array
  // differs from an empty one.
  dictionary.keys = {{"A", "B", "A"}};
  dictionary.values = {{1, 2, 3}};
  dictionary.OnAfterDeserialize();
  EXPECT_EQ(dictionary.Count(), 2);
  EXPECT_EQ(dictionary["A"], 3);
  EXPECT_EQ(dictionary["B"], 2);
  EXPECT_EQ(dictionary.deserialized, 1);
  // The arrays serve only as the stored form and are released once the entries exist.
  EXPECT_FALSE(dictionary.keys.has_value());
  EXPECT_FALSE(dictionary.values.has_value());
}

TEST(EngineDictionaryLoad, AMissingValueIsTheDefaultAndAbsentArraysStillCallTheHook) {
  CountingDictionary dictionary;
  dictionary.keys = {{"A", "B"}};
  // One value for two keys: B has no counterpart and is filled with the default instead of being
  // dropped.
  dictionary.values = {{1}};
  dictionary.OnAfterDeserialize();
  EXPECT_EQ(dictionary["B"], 0);
  CountingDictionary empty;
  empty.OnAfterDeserialize();
  EXPECT_EQ(empty.deserialized, 1);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(EngineDictionaryLoad, ReloadingReplacesTheEntries) {
  CountingDictionary dictionary;
  // This entry is not in the arrays, so it has to disappear: loading replaces the contents and
  // does not merge.
  dictionary.Add("old", 1);
  dictionary.keys = {{"new"}};
  dictionary.values = {{2}};
  dictionary.OnAfterDeserialize();
  EXPECT_FALSE(dictionary.ContainsKey("old"));
  EXPECT_EQ(dictionary["new"], 2);
}

TEST(EngineDictionaryStore, StoresEntriesOrAbsentArrays) {
  CountingDictionary dictionary;
  dictionary.OnBeforeSerialize();
  EXPECT_FALSE(dictionary.keys.has_value());
  dictionary.Item("A", 1);
  dictionary.Item("B", 2);
  // Removing both keys again leaves a dictionary that was used and then emptied, which must be
  // stored like one that was never filled.
  dictionary.Remove("A");
  dictionary.Remove("B");
  dictionary.OnBeforeSerialize();
  EXPECT_FALSE(dictionary.keys.has_value()) << "an emptied dictionary stores absent arrays, not empty ones";
  dictionary.Item("A", 1);
  dictionary.Item("B", 2);
  dictionary.OnBeforeSerialize();
  ASSERT_TRUE(dictionary.keys && dictionary.values);
  CountingDictionary loaded;
  // Only the two arrays are handed over, so the second dictionary shows that they carry the whole
  // content.
  loaded.keys = dictionary.keys;
  loaded.values = dictionary.values;
  loaded.OnAfterDeserialize();
  EXPECT_EQ(loaded["A"], 1);
  EXPECT_EQ(loaded["B"], 2);
}

TEST(EngineDictionaryOperations, AFreshDictionaryReadsEmpty) {
  CountingDictionary dictionary;
  int value = 7;
  EXPECT_EQ(dictionary.Count(), 0);
  EXPECT_FALSE(dictionary.ContainsKey("A"));
  EXPECT_FALSE(dictionary.Remove("A"));
  // A failed lookup still writes its output: the 7 is replaced by the default 0.
  EXPECT_FALSE(dictionary.TryGetValue("A", value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(std::distance(dictionary.begin(), dictionary.end()), 0);
  EXPECT_THROW(dictionary["A"], KeyNotFoundException);
  EXPECT_TRUE(dictionary.Keys().empty());
}

TEST(EngineDictionaryOperations, AddFailsOnAKeyThatIsThereAndTheIndexerReplaces) {
  CountingDictionary dictionary;
  dictionary.Add("A", 1);
  EXPECT_THROW(dictionary.Add("A", 2), std::invalid_argument);
  dictionary.Item("A", 3);
  EXPECT_EQ(dictionary["A"], 3);
  // Removing a pair needs the value to match as well as the key. A holds 3 by now, so the pair
  // with 1 removes nothing.
  EXPECT_FALSE(dictionary.Remove(std::pair<std::string, int>("A", 1)));
  EXPECT_TRUE(dictionary.Contains({"A", 3}));
  std::vector<std::pair<std::string, int>> copied(2);
  // The second argument is where writing starts in the target, so index 0 is left untouched.
  dictionary.CopyTo(copied, 1);
  EXPECT_EQ(copied[1], (std::pair<std::string, int>("A", 3)));
  EXPECT_TRUE(dictionary.Remove(std::pair<std::string, int>("A", 3)));
}

// A comparer installed after loading, as the subclasses do from OnDeserialize.
class CaseBlind final : public IEqualityComparer<std::string> {
 public:
  static std::string Lower(std::string p_text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(p_text.begin(), p_text.end(), p_text.begin(), [](unsigned char p_c) { return std::tolower(p_c); });
    return p_text;
  }
  bool Equals(const std::string& p_a, const std::string& p_b) const override { return Lower(p_a) == Lower(p_b); }
  // Keys that are equal must have equal hashes, so the hash is taken from the same lowered text
  // that Equals compares.
  std::size_t GetHashCode(const std::string& p_key) const override { return std::hash<std::string>{}(Lower(p_key)); }
};
class CaseBlindDictionary : public EngineDictionary<std::string, int> {
 protected:
  // The entries are already loaded when the hook runs, so setting a comparer has to arrange the
  // existing keys by its rules as well.
  void OnDeserialize() override { SetComparer(std::make_shared<CaseBlind>()); }
};

TEST(EngineDictionaryOperations, TheComparerInstalledAfterLoadingDecidesTheKeys) {
  CaseBlindDictionary dictionary;
  dictionary.keys = {{"Xbox"}};
  dictionary.values = {{3}};
  dictionary.OnAfterDeserialize();
  // Found although the key was loaded as Xbox, before the comparer was in place.
  EXPECT_TRUE(dictionary.ContainsKey("XBOX"));
  EXPECT_NE(dynamic_cast<const CaseBlind*>(dictionary.Comparer().get()), nullptr);
  CaseBlindDictionary copy = dictionary;
  // The copy keeps the comparer, so this replaces the value under Xbox instead of adding a second
  // key, and the original still reads 3.
  copy.Item("xbox", 4);
  EXPECT_EQ(copy.Count(), 1);
  EXPECT_EQ(dictionary["Xbox"], 3) << "a copy has its own entries";
}

}  // namespace
