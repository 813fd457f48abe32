// Level files: the shipped levels, every rule that makes a level file invalid, and the file conventions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "board/DataFileTestSupport.h"
#include "board/JsonModels.h"

namespace Brixel::Testing {
namespace {

using namespace Game::Common;
using Core::DataFileError;
using Core::FileUtils;
namespace fs = std::filesystem;

// The level numbers of the files in the asset folders' Levels directory.
std::vector<int> ShippedLevelNumbers() {
  // Collects the numbers from every asset root in one list. A number found under two roots is kept
  // twice, which the numbering test then notices: 1, 1, 2 fails at the second entry, where 2 is
  // expected.
  std::vector<int> numbers;
  for (const auto& root : Engine::Resources::Roots()) {
    std::error_code ec;
    // A root needn't have a Levels folder. The overload with an error code reports a missing path
    // as false instead of throwing.
    if (!fs::is_directory(root / "Levels", ec)) continue;
    for (const auto& entry : fs::directory_iterator(root / "Levels")) {
      if (entry.path().extension() != ".json") continue;
      std::string stem = entry.path().stem().string();
      // The expectation doesn't stop the loop, so all badly named files are reported in one run.
      // The check for a leading zero refuses both "0" and padded names such as "01".
      EXPECT_TRUE(!stem.empty() && std::all_of(stem.begin(), stem.end(), ::isdigit) && stem[0] != '0')
          << "level files are named by their number without padding: " << entry.path();
      numbers.push_back(std::atoi(stem.c_str()));
    }
  }
  // The order of a directory iterator is unspecified, and the check for gaps compares each number
  // with its position.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

class ShippedLevelsTest : public DataFileTest {};

TEST_F(ShippedLevelsTest, EveryLevelLoadsAndTheyAreNumberedFromOneWithoutGaps) {
  std::vector<int> numbers = ShippedLevelNumbers();
  // Without a minimum the loop below would pass on an empty list, for example when no asset root
  // was found.
  ASSERT_GE(numbers.size(), 5u);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // In sorted order the entry at index i must be i + 1, so 1, 2, 4 stops at index 2, where 3 is
    // expected. A fatal assertion fits because every later entry would be off as well.
    ASSERT_EQ(numbers[i], static_cast<int>(i) + 1) << "the level map stops at the first missing number";
    std::string name = "Levels/" + std::to_string(numbers[i]);
    SCOPED_TRACE(name);
    ASSERT_TRUE(FileUtils::FileExists(name));
    Level level;
    // ASSERT_NO_THROW ends the test on a failed load; otherwise the expectations below would judge
    // a default level.
    ASSERT_NO_THROW(level = FileUtils::LoadJsonFile<Level>(name));
    EXPECT_EQ(level.id, numbers[i]);
    // Shipped boards are held to a narrower width than the loader, which accepts up to 50.
    EXPECT_LE(level.width, 9);
    EXPECT_GT(level.limit, 0);
    EXPECT_FALSE(level.goals.empty());
    // The loader lets score thresholds of zero through, so their order and the positive first
    // threshold are checked here for the shipped levels.
    EXPECT_LE(level.score1, level.score2);
    EXPECT_LE(level.score2, level.score3);
    EXPECT_GT(level.score1, 0);
  }
  // The number after the last one must be absent through FileUtils as well, so that its lookup
  // agrees with the directory listing.
  EXPECT_FALSE(FileUtils::FileExists("Levels/" + std::to_string(numbers.size() + 1)));
}

// Together the shipped levels show the player every kind of tile, overlay, booster and limit.
TEST_F(ShippedLevelsTest, TogetherTheyUseEveryTileOverlayBoosterColourAndLimit) {
  std::set<BlockType> blocks;
  std::set<BlockerType> blockers;
  std::set<BoosterType> boosters;
  std::set<LimitType> limits;
  for (int number : ShippedLevelNumbers()) {
    Level level = FileUtils::LoadJsonFile<Level>("Levels/" + std::to_string(number));
    limits.insert(level.limitType);
    // A colour and its block share one number (ColorBlock10 and Block10 are both 9), so the cast
    // is enough. A colour that appears only as a refill thus counts as shown.
    for (ColorBlockType colour : level.availableColors) blocks.insert(static_cast<BlockType>(colour));
    for (const auto& tile : level.tiles) {
      blockers.insert(tile->blockerType);
      if (auto* block = dynamic_cast<const BlockTile*>(tile.get())) blocks.insert(block->type);
      if (auto* booster = dynamic_cast<const BoosterTile*>(tile.get())) boosters.insert(booster->type);
    }
  }
  // The name tables serve as the full list of values. A kind added to a table fails here until
  // some shipped level uses it.
  for (const auto& e : kBlockTypeNames) EXPECT_TRUE(blocks.contains(e.value)) << e.name;
  for (const auto& e : kBlockerTypeNames) EXPECT_TRUE(blockers.contains(e.value)) << e.name;
  for (const auto& e : kBoosterTypeNames) EXPECT_TRUE(boosters.contains(e.value)) << e.name;
  for (const auto& e : kLimitTypeNames) EXPECT_TRUE(limits.contains(e.value)) << e.name;
}

// One small fixture per way a level file can be wrong. Each error names the resource and the JSON path.
struct InvalidLevelCase {
  const char* name;
  // The text is built only when its test runs. Listing the cases stays cheap despite the large
  // files, and an expectation that fails inside Replaced is charged to the right test.
  std::function<std::string()> text;
  // The path must match in full, with "(root)" standing for the file as a whole.
  const char* path;
  const char* message;  // a part of the message
};

// GoogleTest finds this overload through the argument's type and prints the case name in its
// output instead of the raw bytes of the struct.
void PrintTo(const InvalidLevelCase& c, std::ostream* os) {
  *os << c.name;
}

// Applies the change to a fresh copy of the valid level and returns it as text. The case then goes
// through the reader just as a file would, and no case sees another's change.
std::string With(const std::function<void(JsonDocument&)>& change) {
  JsonDocument json = ValidLevelJson();
  change(json);
  return json.dump();
}

// For texts that can't be made by changing a document, such as the number 1e309, which no double
// can hold. It replaces the first match only and relies on the compact output of dump, without a
// space after the colon. If nothing matches, the test fails and the text comes back unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The braced name and value pairs passed as fields become a JSON object; the kind is then added
// under its full name.
JsonDocument Goal(const char* kind, JsonDocument fields) {
  fields["$type"] = std::string("Brixel.Game.Common.") + kind;
  return fields;
}

const std::vector<InvalidLevelCase>& InvalidLevelCases() {
  static const std::vector<InvalidLevelCase> cases{
      // The level rules.
      {"TilesShorterThanTheBoard", [] { return With([](auto& j) { j["tiles"].erase(3); }); }, "tiles",
       "holds 3 entries, but width x height is 2 x 2 = 4"},
      {"TilesLongerThanTheBoard",
       [] { return With([](auto& j) { j["tiles"].push_back(BlockTileJson("Block1")); }); }, "tiles",
       "holds 5 entries"},
      {"WidthZero",
       [] {
         return With([](auto& j) {
           j["width"] = 0;
           // A board of 0 x 2 needs no tiles, so the empty list satisfies the size rule and leaves
           // the width as the thing at fault.
           j["tiles"] = JsonDocument::array();
         });
       },
       "width", "must be at least 1, got 0"},
      {"NegativeSizeWhoseProductMatches",
       [] {
         return With([](auto& j) {
           // The product of -2 and -2 is 4, which equals the number of tiles. Comparing the count
           // alone would let this board through.
           j["width"] = -2;
           j["height"] = -2;
         });
       },
       "width", "must be at least 1, got -2"},
      {"TileWithoutType", [] { return With([](auto& j) { j["tiles"][1].erase("$type"); }); }, "tiles[1]",
       "missing \"$type\""},
      {"TileOfUnknownKind", [] { return With([](auto& j) { j["tiles"][2]["$type"] = "X"; }); },
       "tiles[2].$type", "unknown kind \"X\""},
      {"TileOfAGoalKind",
       [] { return With([](auto& j) { j["tiles"][0]["$type"] = "Brixel.Game.Common.ReachScoreGoal"; }); },
       "tiles[0].$type", "cannot stand here: expected \"Brixel.Game.Common.BlockTile\" or"},
      {"TileOfTheBaseKind",
       [] { return With([](auto& j) { j["tiles"][0]["$type"] = "Brixel.Game.Common.LevelTile"; }); },
       "tiles[0].$type", "cannot stand here"},
      {"TileTypeNotAString", [] { return With([](auto& j) { j["tiles"][0]["$type"] = 5; }); },
       "tiles[0].$type", "expected a string, got 5"},
      {"NoColoursForARandomBlock",
       [] { return With([](auto& j) { j["availableColors"] = JsonDocument::array(); }); }, "availableColors",
       "is empty, but tiles[0] is a RandomBlock"},
      {"NoColoursForRefills",
       [] {
         return With([](auto& j) {
           j["availableColors"] = JsonDocument::array();
           // With no RandomBlock left on the board, the colours are still needed for the blocks
           // that refill it, and the message must give that reason instead.
           for (auto& tile : j["tiles"]) tile["type"] = "Block2";
         });
       },
       "availableColors", "refills"},
      {"BoosterMissingFromAvailableBoosters",
       [] { return With([](auto& j) { j["availableBoosters"].erase("Dynamite"); }); }, "availableBoosters",
       "has no entry for Dynamite"},
      {"NoAvailableBoosters", [] { return With([](auto& j) { j.erase("availableBoosters"); }); },
       "availableBoosters", "has no entry for HorizontalBomb"},
      {"CollectableWithoutGoal", [] { return With([](auto& j) { j["tiles"][3]["type"] = "Collectable2"; }); },
       "tiles[3].type", "Collectable2 is placed, but no CollectBlockGoal"},
      {"CollectableWhoseGoalIsForTheOtherKind",
       [] {
         return With([](auto& j) {
           j["tiles"][0]["type"] = "Collectable1";
           // A goal for the other collectable kind must not satisfy the rule; the kinds are
           // matched one by one.
           j["goals"].push_back(Goal("CollectBlockGoal", {{"blockType", "Collectable2"}, {"amount", 2}}));
         });
       },
       "tiles[0].type", "Collectable1 is placed"},
      {"TwoGoalsForOneCollectableKind",
       [] {
         return With([](auto& j) {
           j["goals"].push_back(Goal("CollectBlockGoal", {{"blockType", "Collectable1"}, {"amount", 2}}));
           // The fixture's score goal is goals[0], so the two added goals are goals[1] and
           // goals[2]. The error falls on the later one and refers back to the earlier one.
           j["goals"].push_back(Goal("CollectBlockGoal", {{"blockType", "Collectable1"}, {"amount", 3}}));
         });
       },
       "goals[2].blockType", "a second CollectBlockGoal for Collectable1; the first is goals[1]"},
      {"CollectableChanceAbove100", [] { return With([](auto& j) { j["collectableChance"] = 150; }); },
       "collectableChance", "between 0 and 100"},
      // Numbers and sizes out of their bounds: refused before any sum of them can overflow.
      {"LimitMissing", [] { return With([](auto& j) { j.erase("limit"); }); }, "limit",
       "must be at least 1, got 0"},
      {"LimitZero", [] { return With([](auto& j) { j["limit"] = 0; }); }, "limit",
       "must be at least 1, got 0"},
      {"LimitIntMin", [] { return With([](auto& j) { j["limit"] = -2147483647 - 1; }); }, "limit",
       "must be at least 1, got -2147483648"},
      {"LimitAboveItsBound", [] { return With([](auto& j) { j["limit"] = 1000001; }); }, "limit",
       "must be at most 1000000, got 1000001"},
      {"PenaltyIntMax", [] { return With([](auto& j) { j["penalty"] = 2147483647; }); }, "penalty",
       "must be at most 1000000, got 2147483647"},
      {"IdIntMax", [] { return With([](auto& j) { j["id"] = 2147483647; }); }, "id",
       "must be at most 1000000, got 2147483647"},
      {"IdNegative", [] { return With([](auto& j) { j["id"] = -1; }); }, "id", "must be at least 0, got -1"},
      {"BoardWiderThan50",
       [] {
         return With([](auto& j) {
           j["width"] = 51;
           j["height"] = 1;
           j["tiles"] = JsonDocument::array();
           // 51 tiles match a board of 51 x 1, so the tile count is right and the upper bound on
           // the width is what refuses it.
           for (int i = 0; i < 51; ++i) j["tiles"].push_back(BlockTileJson("Block1"));
         });
       },
       "width", "must be at most 50, got 51"},
      {"OneColourBoardOf100x100",
       [] {
         return With([](auto& j) {
           j["width"] = 100;
           j["height"] = 100;
           j["tiles"] = JsonDocument::array();
           // The 10 000 tiles match 100 x 100, so this board too is consistent in itself and is
           // refused for its width, which is named before the height.
           for (int i = 0; i < 100 * 100; ++i) j["tiles"].push_back(BlockTileJson("Block1"));
         });
       },
       "width", "must be at most 50, got 100"},
      {"GoalAmountIntMin",
       [] {
         return With([](auto& j) {
           // The smallest int is a valid 32-bit number, so reading succeeds and the rule for the
           // amount has to catch it.
           j["goals"].push_back(
               Goal("CollectBlockerGoal", {{"blockerType", "Ice"}, {"amount", -2147483647 - 1}}));
         });
       },
       "goals[1].amount", "must be at least 0"},
      {"ScoreGoalNegative", [] { return With([](auto& j) { j["goals"][0]["score"] = -5; }); },
       "goals[0].score", "must be at least 0, got -5"},
      {"LimitBeyondADouble",
       [] { return Replaced(ValidLevelJson().dump(), "\"limit\":10", "\"limit\":1e309"); }, "limit",
       "the number 1e309 is out of range"},
      {"IdOf400Digits",
       [] { return Replaced(ValidLevelJson().dump(), "\"id\":901", "\"id\":" + std::string(400, '4')); },
       "id", "is out of range"},
      {"FileAboveTheSizeCap",
       [] {
         std::string text = ValidLevelJson().dump();
         // Pads the valid text with spaces to one byte above the cap: 1048576 + 1 = 1048577.
         // Trailing spaces are legal JSON, so the size is the sole reason to refuse it.
         return text + std::string(FileUtils::kMaxDataFileBytes + 1 - text.size(), ' ');
       },
       "(root)", "is 1048577 bytes; a data file may be at most 1048576 bytes"},
      // Reader complaints.
      {"GoalOfUnknownKind",
       [] { return With([](auto& j) { j["goals"][0]["$type"] = "Brixel.Game.Common.Goal2"; }); },
       "goals[0].$type", "unknown kind \"Brixel.Game.Common.Goal2\""},
      {"GoalOfATileKind",
       [] { return With([](auto& j) { j["goals"][0]["$type"] = "Brixel.Game.Common.BlockTile"; }); },
       "goals[0].$type", "cannot stand here"},
      {"GoalWithoutType", [] { return With([](auto& j) { j["goals"][0].erase("$type"); }); }, "goals[0]",
       "missing \"$type\""},
      {"UnknownEnumName", [] { return With([](auto& j) { j["tiles"][1]["type"] = "Woood"; }); },
       "tiles[1].type", "unknown BlockType name \"Woood\""},
      {"EnumNameInTheWrongCase", [] { return With([](auto& j) { j["tiles"][1]["type"] = "wood"; }); },
       "tiles[1].type", "(names are case-sensitive: \"Wood\")"},
      {"UndefinedEnumNumber", [] { return With([](auto& j) { j["tiles"][0]["blockerType"] = 3; }); },
       "tiles[0].blockerType", "no BlockerType has the value 3"},
      {"UndefinedEnumNumberInText", [] { return With([](auto& j) { j["tiles"][0]["type"] = "42"; }); },
       "tiles[0].type", "no BlockType has the value 42"},
      {"NamesCombiningToAnUndefinedValue",
       [] { return With([](auto& j) { j["tiles"][0]["blockerType"] = "Ice, IceX2"; }); },
       "tiles[0].blockerType", "\"Ice, IceX2\" combines to 3, which is not a BlockerType value"},
      {"EmptyNameInAList", [] { return With([](auto& j) { j["tiles"][0]["blockerType"] = "Ice,"; }); },
       "tiles[0].blockerType", "empty BlockerType name"},
      {"ListOfNamesForAnEnumThatIsNoBitSet",
       [] { return With([](auto& j) { j["limitType"] = "Moves, Time"; }); }, "limitType",
       "LimitType takes one name, not a list"},
      {"EnumOfTheWrongJsonKind", [] { return With([](auto& j) { j["awardedBoosterType"] = true; }); },
       "awardedBoosterType", "expected a BoosterType name or number, got true"},
      {"ColourListEntryUnknown",
       [] { return With([](auto& j) { j["availableColors"][1] = "ColorBlock11"; }); }, "availableColors[1]",
       "unknown ColorBlockType name \"ColorBlock11\""},
      {"IntegerWrittenAsText", [] { return With([](auto& j) { j["width"] = "2"; }); }, "width",
       "expected an integer, got a string (\"2\")"},
      {"IntegerWithAFraction", [] { return With([](auto& j) { j["limit"] = 10.5; }); }, "limit",
       "expected an integer, got 10.5"},
      {"IntegerTooLarge", [] { return With([](auto& j) { j["id"] = 3000000000LL; }); }, "id",
       "3000000000 does not fit a 32-bit integer"},
      {"NullForAnInteger", [] { return With([](auto& j) { j["penalty"] = nullptr; }); }, "penalty",
       "expected an integer, got null"},
      {"NumberForABool", [] { return With([](auto& j) { j["awardBoostersWithRemainingMoves"] = 1; }); },
       "awardBoostersWithRemainingMoves", "expected true or false, got 1"},
      {"ObjectForAList", [] { return With([](auto& j) { j["tiles"] = JsonDocument::object(); }); }, "tiles",
       "expected an array, got an object"},
      {"TileThatIsNotAnObject", [] { return With([](auto& j) { j["tiles"][3] = "RandomBlock"; }); },
       "tiles[3]", "expected an object, got a string"},
      {"DictionaryWithAnUnknownKey",
       [] { return With([](auto& j) { j["availableBoosters"]["Rocket"] = true; }); },
       "availableBoosters.Rocket", "unknown BoosterType name \"Rocket\""},
      {"DictionaryKeyThatIsNoPlainName",
       [] { return With([](auto& j) { j["availableBoosters"]["Rocket Bomb"] = true; }); },
       "availableBoosters[\"Rocket Bomb\"]", "unknown BoosterType name"},
      {"DictionaryValueOfTheWrongKind",
       [] { return With([](auto& j) { j["availableBoosters"]["Dynamite"] = "yes"; }); },
       "availableBoosters.Dynamite", "expected true or false"},
      {"DictionaryKeyValueEntryWithoutValue",
       [] {
         return With([](auto& j) {
           // A dictionary may also be written as an array of Key and Value entries. The second
           // entry has no Value, so the path names that entry, availableBoosters[1].
           j["availableBoosters"] =
               JsonDocument::array({{{"Key", "HorizontalBomb"}, {"Value", true}}, {{"Key", "Dynamite"}}});
         });
       },
       "availableBoosters[1]", "missing member \"Value\""},
      {"DictionaryKeyListedTwice",
       [] {
         return With([](auto& j) {
           // The number 2 and the name Dynamite are the same key, so duplicates have to be found
           // after the keys are converted, not by comparing their text.
           j["availableBoosters"] =
               JsonDocument::array({{{"Key", "Dynamite"}, {"Value", true}}, {{"Key", 2}, {"Value", false}}});
         });
       },
       "availableBoosters[1].Key", "Dynamite is listed twice (also at availableBoosters[0].Key)"},
      {"DictionaryOfTheWrongKind", [] { return With([](auto& j) { j["availableBoosters"] = 4; }); },
       "availableBoosters", "expected an object keyed by BoosterType names"},
      {"RootTypeOfAnotherModel",
       [] { return With([](auto& j) { j["$type"] = "Brixel.Game.Common.GameConfiguration"; }); }, "$type",
       "cannot stand here: expected \"Brixel.Game.Common.Level\""},
      {"RootNotAnObject", [] { return std::string("[1, 2]"); }, "(root)", "expected an object, got an array"},
      {"MalformedJson", [] { return std::string("{\"id\": 1,\n \"width\": 2,,\n}"); }, "width",
       "malformed JSON at line 2"},
      {"EmptyText", [] { return std::string(); }, "(root)", "malformed JSON"},
      {"MemberNamedTwice",
       [] { return std::string(R"({"id": 1, "tiles": [{"type": "Wood", "type": "Stone"}]})"); },
       "tiles[0].type", "member appears twice in one object"},
  };
  return cases;
}

// The inherited fixture loads the text, and the parameter supplies the text with its expected
// error.
class InvalidLevelFileTest : public DataFileTest, public ::testing::WithParamInterface<InvalidLevelCase> {};

TEST_P(InvalidLevelFileTest, FailsNamingTheFileAndThePath) {
  const InvalidLevelCase& c = GetParam();
  try {
    LoadLevelText(c.text());
    // FAIL returns from the test and throws nothing, so it can't end up in the handler below.
    FAIL() << "the level loaded";
  } catch (const DataFileError& e) {
    // The closing colon and space make the path comparison exact: an error at "tiles[1]" doesn't
    // pass for one expected at "tiles".
    std::string prefix = std::string(kFixtureLevel) + ": " + c.path + ": ";
    std::string what = e.what();
    EXPECT_EQ(what.substr(0, prefix.size()), prefix) << what;
    // The message is matched in part, so that a case states just the words that tell its rule from
    // the others.
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
    EXPECT_EQ(e.Resource(), kFixtureLevel);
  }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, InvalidLevelFileTest, ::testing::ValuesIn(InvalidLevelCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class LevelFileTest : public DataFileTest {};

TEST_F(LevelFileTest, TheUnknownKindMessageReadsExactly) {
  try {
    LoadLevel([] {
      JsonDocument j = ValidLevelJson();
      j["tiles"][2]["$type"] = "X";
      return j;
    }());
    FAIL();
  } catch (const DataFileError& e) {
    // The full text is the resource, the path and the message, joined by a colon and a space. The
    // two checks below confirm that the parts can also be had separately.
    EXPECT_STREQ(e.what(), "Levels/901: tiles[2].$type: unknown kind \"X\"");
    EXPECT_EQ(e.Path(), "tiles[2].$type");
    EXPECT_EQ(e.Message(), "unknown kind \"X\"");
  }
}

// The values set here differ from the defaults that MissingMembersKeepTheDefaults expects, so a
// member that was never read would be noticed.
TEST_F(LevelFileTest, ReadsEveryMemberAndTheCellKinds) {
  JsonDocument j = ValidLevelJson();
  j["limitType"] = "Time";
  j["limit"] = 90;
  j["penalty"] = 3;
  j["score1"] = 100;
  j["score2"] = 200;
  j["score3"] = 300;
  j["awardBoostersWithRemainingMoves"] = true;
  j["awardedBoosterType"] = "Dynamite";
  j["collectableChance"] = 15;
  j["tiles"][1] = {
      {"$type", "Brixel.Game.Common.BoosterTile"}, {"blockerType", "Chain"}, {"type", "ColorBomb"}};
  // Placing a collectable requires a goal for the same kind, which is added on the next line;
  // without it the level would be refused.
  j["tiles"][2] = BlockTileJson("Collectable1", "IceX2WithChain");
  j["goals"].push_back(Goal("CollectBlockGoal", {{"blockType", "Collectable1"}, {"amount", 4}}));
  j["goals"].push_back(Goal("CollectBlockerGoal", {{"blockerType", "Ice"}, {"amount", 6}}));

  Level level = LoadLevel(j);
  EXPECT_EQ(level.id, 901);
  EXPECT_EQ(level.limitType, LimitType::Time);
  EXPECT_EQ(level.limit, 90);
  EXPECT_EQ(level.penalty, 3);
  EXPECT_EQ(level.score1, 100);
  EXPECT_EQ(level.score2, 200);
  EXPECT_EQ(level.score3, 300);
  EXPECT_TRUE(level.awardBoostersWithRemainingMoves);
  EXPECT_EQ(level.awardedBoosterType, BoosterType::Dynamite);
  EXPECT_EQ(level.collectableChance, 15);
  EXPECT_EQ(level.availableColors, (std::vector{ColorBlockType::ColorBlock1, ColorBlockType::ColorBlock2}));
  EXPECT_EQ(level.availableBoosters, (std::map<BoosterType, bool>{{BoosterType::HorizontalBomb, true},
                                                                  {BoosterType::VerticalBomb, true},
                                                                  {BoosterType::Dynamite, false},
                                                                  {BoosterType::ColorBomb, true}}));

  // The size is asserted before the elements are indexed, so a short list ends the test instead of
  // being read past its end.
  ASSERT_EQ(level.tiles.size(), 4u);
  auto* booster = dynamic_cast<const BoosterTile*>(level.tiles[1].get());
  ASSERT_NE(booster, nullptr);
  EXPECT_EQ(booster->type, BoosterType::ColorBomb);
  EXPECT_EQ(booster->blockerType, BlockerType::Chain);
  auto* collectable = dynamic_cast<const BlockTile*>(level.tiles[2].get());
  ASSERT_NE(collectable, nullptr);
  EXPECT_EQ(collectable->type, BlockType::Collectable1);
  EXPECT_EQ(collectable->blockerType, BlockerType::IceX2WithChain);

  // The fixture brings one score goal and two were appended, in this order.
  ASSERT_EQ(level.goals.size(), 3u);
  auto* score = dynamic_cast<const ReachScoreGoal*>(level.goals[0].get());
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->score, 100);
  auto* collect = dynamic_cast<const CollectBlockGoal*>(level.goals[1].get());
  ASSERT_NE(collect, nullptr);
  EXPECT_EQ(collect->blockType, BlockType::Collectable1);
  EXPECT_EQ(collect->amount, 4);
  auto* blockers = dynamic_cast<const CollectBlockerGoal*>(level.goals[2].get());
  ASSERT_NE(blockers, nullptr);
  EXPECT_EQ(blockers->blockerType, BlockerType::Ice);
  EXPECT_EQ(blockers->amount, 6);
}

TEST_F(LevelFileTest, MissingMembersKeepTheDefaults) {
  JsonDocument j = ValidLevelJson();
  j.erase("limitType");
  // Goals may be left out because the board holds no collectable. The limit is kept on purpose:
  // when missing it reads as 0 and the level is refused.
  j.erase("goals");
  j.erase("id");
  // The kind is the one member a tile can't do without; its type and its blocker fall back to
  // defaults, checked below as Block1 and None.
  j["tiles"][0] = {{"$type", "Brixel.Game.Common.BlockTile"}};
  j["tiles"][1] = {{"$type", "Brixel.Game.Common.BoosterTile"}};
  Level level = LoadLevel(j);
  EXPECT_EQ(level.id, 0);
  EXPECT_EQ(level.limitType, LimitType::Moves);
  EXPECT_EQ(level.penalty, 0);
  EXPECT_TRUE(level.goals.empty());
  EXPECT_EQ(level.score1 + level.score2 + level.score3, 0);
  EXPECT_FALSE(level.awardBoostersWithRemainingMoves);
  EXPECT_EQ(level.awardedBoosterType, BoosterType::HorizontalBomb);
  EXPECT_EQ(level.collectableChance, 0);
  auto* block = dynamic_cast<const BlockTile*>(level.tiles[0].get());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->type, BlockType::Block1);
  EXPECT_EQ(block->blockerType, BlockerType::None);
  auto* booster = dynamic_cast<const BoosterTile*>(level.tiles[1].get());
  ASSERT_NE(booster, nullptr);
  EXPECT_EQ(booster->type, BoosterType::HorizontalBomb);
}

// An enumeration reads the same by name, by number (also as text) and, for the bit set, as joined names.
struct EnumCase {
  // The two inputs are JSON values, not strings, so that one table can hold names, numbers and
  // numbers written as text.
  JsonDocument blockerType;
  JsonDocument type;
  BlockerType expectedBlocker;
  BlockType expectedType;
};

TEST_F(LevelFileTest, EnumerationsByNameNumberOrJoinedNames) {
  // The blocker values are bits: Ice is 1, IceX2 is 2 and Chain is 4. "Ice, Chain" therefore gives
  // 1 | 4 = 5, which is IceWithChain, and "Chain, 2" gives 6. Naming Ice twice stays 1 because the
  // bits are joined, not added. Spaces, order and a mix of names and numbers make no difference.
  const std::vector<EnumCase> cases{
      {"IceWithChain", "Wood", BlockerType::IceWithChain, BlockType::Wood},
      {5, 13, BlockerType::IceWithChain, BlockType::Wood},
      {"5", "13", BlockerType::IceWithChain, BlockType::Wood},
      {"Ice, Chain", "Block10", BlockerType::IceWithChain, BlockType::Block10},
      {"Chain,Ice", 9, BlockerType::IceWithChain, BlockType::Block10},
      {"IceX2, Chain", "Empty", BlockerType::IceX2WithChain, BlockType::Empty},
      {"Chain, 2", "Stone", BlockerType::IceX2WithChain, BlockType::Stone},
      {"Ice, Ice", 0, BlockerType::Ice, BlockType::Block1},
      {0, "RandomBlock", BlockerType::None, BlockType::RandomBlock},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blockerType.dump() + " " + c.type.dump());
    // Each case starts from an unchanged level, so a value left by the previous one can't hide a
    // failed read.
    JsonDocument j = ValidLevelJson();
    j["tiles"][0]["blockerType"] = c.blockerType;
    j["tiles"][0]["type"] = c.type;
    Level level = LoadLevel(j);
    auto* block = dynamic_cast<const BlockTile*>(level.tiles[0].get());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->blockerType, c.expectedBlocker);
    EXPECT_EQ(block->type, c.expectedType);
  }
}

TEST_F(LevelFileTest, DictionaryAsKeyValueArrayWithNamesOrNumbers) {
  JsonDocument j = ValidLevelJson();
  // Keys may be names or numbers, with 1 for VerticalBomb. Within an entry the order of Key and
  // Value is free, and a member such as Comment is ignored.
  j["availableBoosters"] =
      JsonDocument::array({{{"Key", "HorizontalBomb"}, {"Value", false}},
                           {{"Key", 1}, {"Value", true}},
                           {{"Value", true}, {"Key", "Dynamite"}, {"Comment", "skipped"}},
                           {{"Key", "ColorBomb"}, {"Value", false}}});
  Level level = LoadLevel(j);
  EXPECT_EQ(level.availableBoosters, (std::map<BoosterType, bool>{{BoosterType::HorizontalBomb, false},
                                                                  {BoosterType::VerticalBomb, true},
                                                                  {BoosterType::Dynamite, true},
                                                                  {BoosterType::ColorBomb, false}}));
}

// Reserved "$" members are never fields or keys; other members the model lacks are skipped.
TEST_F(LevelFileTest, ReservedAndUnknownMembersAreSkipped) {
  JsonDocument j = ValidLevelJson();
  j["$id"] = "1";
  j["$version"] = 2;
  j["$ref"] = "7";
  // The root may name its kind, but only as Level; the name of another model is refused.
  j["$type"] = "Brixel.Game.Common.Level";
  j["Width"] = 5;            // names are case-sensitive: not the width
  j["$something"] = {1, 2};  // not reserved, but no field either
  j["designer"] = "notes";
  // Other unknown keys in this dictionary are errors, as with "Rocket", so the reserved names have
  // to be taken out before the keys are read as booster types.
  j["availableBoosters"]["$id"] = "2";
  j["availableBoosters"]["$type"] = "whatever";
  j["tiles"][0]["$id"] = "3";
  j["tiles"][0]["shape"] = "round";
  j["goals"][0]["$version"] = 1;
  Level level = LoadLevel(j);
  EXPECT_EQ(level.width, 2);
  // Still the four boosters of the fixture: neither reserved member became an entry.
  EXPECT_EQ(level.availableBoosters.size(), 4u);
  EXPECT_EQ(level.tiles.size(), 4u);
}

TEST_F(LevelFileTest, ListsReplaceTheirContents) {
  JsonDocument j = ValidLevelJson();
  // The list keeps its order and its duplicates, and the number 9 stands for ColorBlock10. Nothing
  // of the fixture's own two colours remains.
  j["availableColors"] = JsonDocument::array({"ColorBlock3", "ColorBlock3", 9});
  Level level = LoadLevel(j);
  EXPECT_EQ(level.availableColors, (std::vector{ColorBlockType::ColorBlock3, ColorBlockType::ColorBlock3,
                                                ColorBlockType::ColorBlock10}));
}

TEST_F(LevelFileTest, AnEmptyBoardNeedsNoColours) {
  JsonDocument j = ValidLevelJson();
  j["availableColors"] = JsonDocument::array();
  // Colours are demanded for random blocks and for refills. A board of empty cells has neither, so
  // the empty colour list is accepted.
  for (auto& tile : j["tiles"]) tile["type"] = "Empty";
  EXPECT_NO_THROW(LoadLevel(j));
}

TEST_F(LevelFileTest, CopiesAreDeep) {
  JsonDocument j = ValidLevelJson();
  j["tiles"][0] = BlockTileJson("Wood", "Ice");
  Level original = LoadLevel(j);
  // Tiles and goals are reached through pointers, so a copy that shared them would let the changes
  // below show up in the original.
  Level copy = original;
  // The cast to a reference throws if the copied tile is no longer a BlockTile, so the concrete
  // type must survive the copy as well.
  dynamic_cast<BlockTile&>(*copy.tiles[0]).type = BlockType::Stone;
  dynamic_cast<ReachScoreGoal&>(*copy.goals[0]).score = 5;
  EXPECT_EQ(dynamic_cast<const BlockTile&>(*original.tiles[0]).type, BlockType::Wood);
  EXPECT_EQ(dynamic_cast<const ReachScoreGoal&>(*original.goals[0]).score, 100);
  // The blocker belongs to the common tile base, so this confirms that the copy carries the base's
  // data along with the block type.
  EXPECT_EQ(copy.tiles[0]->blockerType, BlockerType::Ice);
}

// Builds the level in code and asks for its problems directly. A failed load names one path, while
// FindProblems goes on after the first broken rule and returns them all.
TEST_F(LevelFileTest, FindProblemsListsEveryBrokenRule) {
  Level level;
  level.width = 2;
  level.height = 1;
  level.tiles.push_back(std::make_unique<BlockTile>(BlockType::Collectable1));
  // Both goals are for Collectable2, which breaks two rules at once: the second goal is a
  // duplicate, and the Collectable1 on the board has none.
  level.goals.push_back(std::make_unique<CollectBlockGoal>(BlockType::Collectable2, 1));
  level.goals.push_back(std::make_unique<CollectBlockGoal>(BlockType::Collectable2, 2));
  std::vector<std::string> paths;
  for (const auto& problem : level.FindProblems()) paths.push_back(problem.path);
  // The order is part of the expectation. One tile for 2 x 1 gives "tiles", the missing colours
  // give "availableColors", and the empty booster map gives one entry for each of the four
  // boosters. Then come the second goal for Collectable2, the Collectable1 without a goal, and the
  // limit, which was never set and is 0.
  EXPECT_EQ(paths, (std::vector<std::string>{"tiles", "availableColors", "availableBoosters",
                                             "availableBoosters", "availableBoosters", "availableBoosters",
                                             "goals[1].blockType", "tiles[0].type", "limit"}));
}

}  // namespace
}  // namespace Brixel::Testing
