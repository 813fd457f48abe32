// The configuration file: the shipped file, defaults and dictionary merging, and the score and zoom lookups.
#include <gtest/gtest.h>

#include "board/DataFileTestSupport.h"
#include "board/JsonModels.h"

namespace Brixel::Testing {
namespace {

using namespace Game::Common;
using Core::DataFileError;
using Core::FileUtils;
using BoosterInts = std::map<BoosterType, int>;

// Configuration texts are registered as resource overrides, loaded through FileUtils into a
// GameConfiguration, and either the resulting fields or the parts of the DataFileError are
// compared. The base fixture clears all overrides before and after a test, so a text set in one
// test cannot leak into another and the first test really reads the shipped resource. The score
// and zoom lookups run mostly on configurations built in memory, which keeps them independent of
// the reader; one test repeats the score lookups on a loaded file to join the two halves.
class GameConfigurationTest : public DataFileTest {};

// Reads the file twice: once into the model and once as plain JSON. The model alone cannot show
// whether a value came from the file or from a default, so presence is tested on the JSON.
TEST_F(GameConfigurationTest, TheShippedFileLoadsAndListsEveryMember) {
  GameConfiguration config;
  // The variable is declared outside the macro so that it outlives the checked statement. A failed
  // load ends the test here, because the checks below would only describe an empty configuration.
  ASSERT_NO_THROW(config = FileUtils::LoadJsonFile<GameConfiguration>("game_configuration"));
  // Zero is what maxLives, defaultTileScore and defaultZoomLevel hold when the file does not set
  // them, so a value above zero also shows that they were read.
  EXPECT_GT(config.maxLives, 0);
  EXPECT_GT(config.timeToNextLife, 0);
  EXPECT_GT(config.defaultTileScore, 0);
  EXPECT_GT(config.defaultZoomLevel, 0);
  EXPECT_FALSE(config.tileScoreOverrides.empty());
  EXPECT_FALSE(config.resolutionOverrides.empty());

  // Every member of the model is written out, so that nothing silently falls back to a default.
  auto text = Engine::Resources::LoadText("game_configuration");
  // Must stop the test on failure, since the next line dereferences the result.
  ASSERT_TRUE(text);
  JsonDocument json = Orvane::Json::ParseStrict(*text);
  // EXPECT rather than ASSERT lets the loop go on, so one run reports all absent members by name.
  // A member added to the model has to be added to this list by hand.
  for (const char* member :
       {"maxLives", "timeToNextLife", "livesRefillCost", "initialCoins", "numExtraMoves", "extraMovesCost",
        "numExtraTime", "extraTimeCost", "defaultTileScore", "tileScoreOverrides", "boosterNeededMatches",
        "ingameBoosterAmount", "ingameBoosterCost", "defaultZoomLevel", "defaultCanvasScalingMatch",
        "resolutionOverrides", "rewardedAdCoins"})
    EXPECT_TRUE(json.contains(member)) << member;
  // A dictionary with a booster left out still loads, because the default fills the gap. Counting
  // the entries in the raw JSON is what reveals it: one entry for each of the four boosters.
  for (const char* dictionary : {"boosterNeededMatches", "ingameBoosterAmount", "ingameBoosterCost"})
    EXPECT_EQ(json[dictionary].size(), 4u) << dictionary;
}

// An empty object is a valid configuration: no member is required. The dictionaries start filled,
// while the scalars checked here start at zero and the lists empty.
TEST_F(GameConfigurationTest, AnEmptyFileGivesTheConstructorDefaults) {
  GameConfiguration config = LoadConfigurationText("{}");
  // Comparing whole maps also fails on a surplus key, which separate lookups would miss.
  EXPECT_EQ(config.boosterNeededMatches, (BoosterInts{{BoosterType::HorizontalBomb, 5},
                                                      {BoosterType::VerticalBomb, 5},
                                                      {BoosterType::Dynamite, 6},
                                                      {BoosterType::ColorBomb, 7}}));
  // Walks the name table instead of a fixed list, so a booster added there without a default entry
  // makes at() throw and fails the test.
  for (const auto& e : kBoosterTypeNames) {
    EXPECT_EQ(config.ingameBoosterAmount.at(e.value), 1) << e.name;
    EXPECT_EQ(config.ingameBoosterCost.at(e.value), 100) << e.name;
  }
  EXPECT_EQ(config.maxLives, 0);
  EXPECT_EQ(config.rewardedAdCoins, 0);
  EXPECT_EQ(config.defaultZoomLevel, 0.0f);
  EXPECT_TRUE(config.tileScoreOverrides.empty());
  EXPECT_TRUE(config.resolutionOverrides.empty());
  // Without defaultTileScore every tile and layer scores 0.
  EXPECT_EQ(config.GetScore(BlockType::Block1), 0);
  EXPECT_EQ(config.GetScore(BoosterType::ColorBomb), 0);
  EXPECT_EQ(config.GetBlockerScore(BlockerType::Ice), 0);
}

// A dictionary in the file sets the keys it lists; the other keys keep their defaults.
TEST_F(GameConfigurationTest, DictionariesMergeIntoTheDefaultsInBothForms) {
  // The expected map is the complete dictionary after merging, not just the keys that the text
  // sets.
  struct Case {
    const char* text;
    BoosterInts expected;
  };
  // Two forms are accepted: an object keyed by booster name, and a list of Key/Value pairs whose
  // Key is a name or a number. In the second case Key 0 is HorizontalBomb, so its 5 becomes 4
  // while ColorBomb goes from 7 to 9. The "$id" entry is metadata and must not be taken for a
  // booster. An empty object or list changes nothing; it does not clear the defaults.
  const std::vector<Case> cases{
      {R"({"boosterNeededMatches": {"Dynamite": 8}})",
       {{BoosterType::HorizontalBomb, 5},
        {BoosterType::VerticalBomb, 5},
        {BoosterType::Dynamite, 8},
        {BoosterType::ColorBomb, 7}}},
      {R"({"boosterNeededMatches": [{"Key": "ColorBomb", "Value": 9}, {"Key": 0, "Value": 4}]})",
       {{BoosterType::HorizontalBomb, 4},
        {BoosterType::VerticalBomb, 5},
        {BoosterType::Dynamite, 6},
        {BoosterType::ColorBomb, 9}}},
      {R"({"boosterNeededMatches": {"$id": "1", "VerticalBomb": 3}})",
       {{BoosterType::HorizontalBomb, 5},
        {BoosterType::VerticalBomb, 3},
        {BoosterType::Dynamite, 6},
        {BoosterType::ColorBomb, 7}}},
      {R"({"boosterNeededMatches": {}})",
       {{BoosterType::HorizontalBomb, 5},
        {BoosterType::VerticalBomb, 5},
        {BoosterType::Dynamite, 6},
        {BoosterType::ColorBomb, 7}}},
      {R"({"boosterNeededMatches": []})",
       {{BoosterType::HorizontalBomb, 5},
        {BoosterType::VerticalBomb, 5},
        {BoosterType::Dynamite, 6},
        {BoosterType::ColorBomb, 7}}},
  };
  // Each pass replaces the text under the same resource name and builds a new configuration, so
  // values merged by an earlier case cannot carry over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LoadConfigurationText(c.text).boosterNeededMatches, c.expected);
  }
  // The merge applies to this dictionary too, and setting a cost leaves the amounts alone.
  GameConfiguration config = LoadConfigurationText(R"({"ingameBoosterCost": {"ColorBomb": 250}})");
  EXPECT_EQ(config.ingameBoosterCost, (BoosterInts{{BoosterType::HorizontalBomb, 100},
                                                   {BoosterType::VerticalBomb, 100},
                                                   {BoosterType::Dynamite, 100},
                                                   {BoosterType::ColorBomb, 250}}));
  EXPECT_EQ(config.ingameBoosterAmount.at(BoosterType::ColorBomb), 1);
}

TEST_F(GameConfigurationTest, ReadsScalarsListsAndSkipsMembersItDoesNotHave) {
  // "MaxLives" comes after "maxLives" with another value: names match by exact case, so the 9 is
  // skipped like the unknown "theme" and "notes" instead of overwriting the 5. Whole numbers such
  // as the zoom of 1 are accepted for float members.
  GameConfiguration config = LoadConfigurationText(R"({
    "maxLives": 5, "MaxLives": 9, "timeToNextLife": 1200, "livesRefillCost": 150, "initialCoins": 300,
    "numExtraMoves": 5, "extraMovesCost": 100, "numExtraTime": 15, "extraTimeCost": 90,
    "defaultTileScore": 10, "defaultZoomLevel": 1, "defaultCanvasScalingMatch": 0.5, "rewardedAdCoins": 50,
    "theme": {"colour": "blue"},
    "resolutionOverrides": [{"name": "Tablet", "width": 1536, "height": 2048, "zoomLevel": 1.6,
                             "canvasScalingMatch": 1, "notes": "skipped"}],
    "tileScoreOverrides": [{"$type": "Brixel.Game.Common.BlockerScore", "type": "Chain", "Score": 30}]
  })");
  EXPECT_EQ(config.maxLives, 5);
  EXPECT_EQ(config.timeToNextLife, 1200);
  EXPECT_EQ(config.livesRefillCost, 150);
  EXPECT_EQ(config.initialCoins, 300);
  EXPECT_EQ(config.numExtraMoves, 5);
  EXPECT_EQ(config.extraMovesCost, 100);
  EXPECT_EQ(config.numExtraTime, 15);
  EXPECT_EQ(config.extraTimeCost, 90);
  EXPECT_EQ(config.defaultTileScore, 10);
  EXPECT_FLOAT_EQ(config.defaultZoomLevel, 1.0f);
  EXPECT_FLOAT_EQ(config.defaultCanvasScalingMatch, 0.5f);
  EXPECT_EQ(config.rewardedAdCoins, 50);
  // The size is asserted first because indexing an empty list would be undefined behaviour.
  ASSERT_EQ(config.resolutionOverrides.size(), 1u);
  const ResolutionOverride& tablet = config.resolutionOverrides[0];
  EXPECT_EQ(tablet.name, "Tablet");
  EXPECT_EQ(tablet.width, 1536);
  EXPECT_EQ(tablet.height, 2048);
  // 1.6 has no exact binary form, so the comparison allows the few units of rounding that
  // EXPECT_FLOAT_EQ tolerates.
  EXPECT_FLOAT_EQ(tablet.zoomLevel, 1.6f);
  EXPECT_FLOAT_EQ(tablet.canvasScalingMatch, 1.0f);
  ASSERT_EQ(config.tileScoreOverrides.size(), 1u);
  // The list holds pointers to a common base, and "$type" decides which class is created. The cast
  // gives null for another kind, which the next assertion catches before the pointer is used.
  auto* chain = dynamic_cast<const BlockerScore*>(config.tileScoreOverrides[0].get());
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->type, BlockerType::Chain);
  EXPECT_EQ(chain->Score, 30);
}

// The path is the full position inside the file, with list indexes and dictionary keys, and must
// match exactly; the message may be just a fragment. The name becomes part of the test's name, so
// it has to be unique and made of letters and digits.
struct InvalidConfigurationCase {
  const char* name;
  const char* text;
  const char* path;
  const char* message;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const InvalidConfigurationCase& c, std::ostream* os) {
  *os << c.name;
}

// DataFileTest already derives from testing::Test, so just the parameter interface is added; the
// clearing of overrides still applies to each case.
class InvalidConfigurationTest : public DataFileTest,
                                 public ::testing::WithParamInterface<InvalidConfigurationCase> {};

TEST_P(InvalidConfigurationTest, FailsNamingTheFileAndThePath) {
  const auto& c = GetParam();
  try {
    // A load that succeeds reaches FAIL, which records the failure and returns. An exception of
    // another type is not caught below and fails the case as well.
    LoadConfigurationText(c.text);
    FAIL() << "the configuration loaded";
  } catch (const DataFileError& e) {
    // For "OverrideWithoutType" this gives "Configs/TestConfiguration: tileScoreOverrides[0]: ".
    // The closing colon pins the end of the path: without it, an error at
    // "tileScoreOverrides[0].type" would pass too.
    std::string prefix = std::string(kFixtureConfiguration) + ": " + c.path + ": ";
    std::string what = e.what();
    EXPECT_EQ(what.substr(0, prefix.size()), prefix) << what;
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
  }
}

// The first case puts a valid entry before the bad one, so the path must say index 1. Among the
// bounds, 1073741824 and 2147483647 still fit a 32-bit int and 3.4e38 still fits a float, so it is
// the range rule that refuses them, not the conversion. 1e309 exceeds the largest double, about
// 1.8e308, and therefore fails as a number, with a different message.
INSTANTIATE_TEST_SUITE_P(
    Rules, InvalidConfigurationTest,
    ::testing::Values(
        InvalidConfigurationCase{
            "OverrideOfUnknownKind",
            R"({"tileScoreOverrides": [{"$type": "Brixel.Game.Common.BlockScore", "type": 1,
                                     "Score": 5}, {"$type": "Brixel.Game.Common.TileScore", "Score": 5}]})",
            "tileScoreOverrides[1].$type", "unknown kind \"Brixel.Game.Common.TileScore\""},
        InvalidConfigurationCase{"OverrideWithoutType",
                                 R"({"tileScoreOverrides": [{"type": "Wood", "Score": 5}]})",
                                 "tileScoreOverrides[0]", "missing \"$type\""},
        InvalidConfigurationCase{"OverrideTypeOfTheWrongEnum",
                                 R"({"tileScoreOverrides": [{"$type": "Brixel.Game.Common.BoosterScore",
                                     "type": "Wood", "Score": 5}]})",
                                 "tileScoreOverrides[0].type", "unknown BoosterType name \"Wood\""},
        InvalidConfigurationCase{
            "DictionaryValueOfTheWrongKind", R"({"boosterNeededMatches": {"Dynamite": "six"}})",
            "boosterNeededMatches.Dynamite", "expected an integer, got a string (\"six\")"},
        InvalidConfigurationCase{"FloatOfTheWrongKind", R"({"resolutionOverrides": [{"zoomLevel": "big"}]})",
                                 "resolutionOverrides[0].zoomLevel", "expected a number"},
        InvalidConfigurationCase{"EntryOfAnotherKind",
                                 R"({"resolutionOverrides": [{"$type": "Brixel.Game.Common.BlockTile"}]})",
                                 "resolutionOverrides[0].$type", "cannot stand here"},
        InvalidConfigurationCase{"StringOfTheWrongKind", R"({"resolutionOverrides": [{"name": 7}]})",
                                 "resolutionOverrides[0].name", "expected a string, got 7"},
        // Numbers out of their bounds.
        InvalidConfigurationCase{"TileScoreOf2To30",
                                 R"({"tileScoreOverrides": [{"$type": "Brixel.Game.Common.BlockScore",
                                     "type": "Wood", "Score": 1073741824}]})",
                                 "tileScoreOverrides[0].Score",
                                 "must be between 0 and 100000, got 1073741824"},
        InvalidConfigurationCase{"NegativeDefaultTileScore", R"({"defaultTileScore": -1})",
                                 "defaultTileScore", "must be between 0 and 100000, got -1"},
        InvalidConfigurationCase{"ZoomOf3Point4E38", R"({"defaultZoomLevel": 3.4e38})", "defaultZoomLevel",
                                 "must be between 0 and 10, got 3.4e+38"},
        InvalidConfigurationCase{"NegativeOverrideZoom", R"({"resolutionOverrides": [{"zoomLevel": -1}]})",
                                 "resolutionOverrides[0].zoomLevel", "must be between 0 and 10, got -1"},
        InvalidConfigurationCase{"CanvasMatchAboveOne", R"({"defaultCanvasScalingMatch": 2})",
                                 "defaultCanvasScalingMatch", "must be between 0 and 1, got 2"},
        InvalidConfigurationCase{"NegativeLivesCap", R"({"maxLives": -1})", "maxLives",
                                 "must be between 0 and 1000, got -1"},
        InvalidConfigurationCase{"CoinsIntMax", R"({"initialCoins": 2147483647})", "initialCoins",
                                 "must be between 0 and 1000000000"},
        InvalidConfigurationCase{"NegativeBoosterCost", R"({"ingameBoosterCost": {"Dynamite": -100}})",
                                 "ingameBoosterCost.Dynamite", "must be between 0 and 1000000000, got -100"},
        InvalidConfigurationCase{"NumberBeyondADouble", R"({"timeToNextLife": 1e309})", "timeToNextLife",
                                 "the number 1e309 is out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

// Score lookups: the first override of the right kind and type, in list order, else defaultTileScore.
class ScoreLookupTest : public ::testing::Test {
 protected:
  // The default of 10 differs from all the override scores, and those differ from each other, so a
  // result tells exactly which entry answered. Block3 is listed twice on purpose: the order of
  // these two lines decides that 20 wins over 50.
  void SetUp() override {
    config.defaultTileScore = 10;
    config.tileScoreOverrides.push_back(std::make_unique<BlockScore>(BlockType::Block3, 20));
    config.tileScoreOverrides.push_back(std::make_unique<BlockScore>(BlockType::Block3, 50));
    config.tileScoreOverrides.push_back(std::make_unique<BlockScore>(BlockType::Block1, 70));  // value 0
    config.tileScoreOverrides.push_back(std::make_unique<BoosterScore>(BoosterType::Dynamite, 60));
    config.tileScoreOverrides.push_back(std::make_unique<BlockerScore>(BlockerType::Ice, 25));
    config.tileScoreOverrides.push_back(std::make_unique<BlockerScore>(BlockerType::Chain, 35));
  }
  // GoogleTest builds a new fixture object for each test, so a test may change this without
  // affecting the others.
  GameConfiguration config;
};

TEST_F(ScoreLookupTest, FirstMatchingOverrideOfTheRightKindElseTheDefault) {
  EXPECT_EQ(config.GetScore(BlockType::Block3), 20);
  EXPECT_EQ(config.GetScore(BlockType::Block1), 70);
  EXPECT_EQ(config.GetScore(BlockType::Lollipop), 10);
  EXPECT_EQ(config.GetScore(BoosterType::Dynamite), 60);
  // A BlockScore for Block1 (value 0) says nothing about HorizontalBomb (also 0), nor about no overlay.
  EXPECT_EQ(config.GetScore(BoosterType::HorizontalBomb), 10);
  // None is looked up like any other value and gets the default, not 0; a caller that wants
  // nothing for a missing layer has to handle that itself.
  EXPECT_EQ(config.GetBlockerScore(BlockerType::None), 10);
  EXPECT_EQ(config.GetBlockerScore(BlockerType::Ice), 25);
  // IceX2 is a value of its own, so the 25 set for Ice does not carry over to it.
  EXPECT_EQ(config.GetBlockerScore(BlockerType::IceX2), 10);
  EXPECT_EQ(config.GetBlockerScore(BlockerType::Chain), 35);
  // A combined value is no single layer and finds no override of its parts.
  EXPECT_EQ(config.GetBlockerScore(BlockerType::IceWithChain), 10);
  // Two Block3 next to a lollipop: 20 + 20 + 10.
  EXPECT_EQ(2 * config.GetScore(BlockType::Block3) + config.GetScore(BlockType::Lollipop), 50);
}

// List order in the file has to survive loading, since the first match wins. Types are given both
// by name and by number here.
TEST_F(ScoreLookupTest, ReadFromAFileTheyAnswerTheSame) {
  Engine::Resources::OverrideText("Configs/Scores", R"({"defaultTileScore": 10, "tileScoreOverrides": [
      {"$type": "Brixel.Game.Common.BlockScore", "type": "Block3", "Score": 20},
      {"$type": "Brixel.Game.Common.BlockScore", "type": 2, "Score": 50},
      {"$type": "Brixel.Game.Common.BoosterScore", "type": "Dynamite", "Score": 60},
      {"$type": "Brixel.Game.Common.BlockerScore", "type": "IceX2", "Score": 30}]})");
  GameConfiguration loaded = FileUtils::LoadJsonFile<GameConfiguration>("Configs/Scores");
  // This fixture does not derive from DataFileTest, so the test removes its override itself. Doing
  // so before the lookups also shows that the loaded configuration no longer needs the resource.
  Engine::Resources::ClearOverrides();
  EXPECT_EQ(loaded.GetScore(BlockType::Block3), 20);
  EXPECT_EQ(loaded.GetScore(BoosterType::Dynamite), 60);
  EXPECT_EQ(loaded.GetScore(BoosterType::ColorBomb), 10);
  EXPECT_EQ(loaded.GetBlockerScore(BlockerType::IceX2), 30);
  EXPECT_EQ(loaded.GetBlockerScore(BlockerType::Ice), 10);
}

// The overrides are held through pointers, so copying has to duplicate the objects they point to.
// If both configurations shared them, the 99 written through the copy would show up in the
// original as well.
TEST_F(ScoreLookupTest, CopiesAreDeep) {
  GameConfiguration copy = config;
  // Casting to a reference throws if the copied element is no longer a BlockScore, so this also
  // checks that copying keeps the concrete kind.
  dynamic_cast<BlockScore&>(*copy.tileScoreOverrides[0]).Score = 99;
  EXPECT_EQ(config.GetScore(BlockType::Block3), 20);
  EXPECT_EQ(copy.GetScore(BlockType::Block3), 99);
}

// The zoom of the first resolution override of exactly the screen's size; anything else gets the default.
TEST(ZoomLevelTest, ExactScreenSizeOnly) {
  GameConfiguration config;
  config.defaultZoomLevel = 1.35f;
  // Two entries share one size with different zooms, so 1.6 rather than 1.9 shows that the first
  // wins. The last value in each entry is the canvas match, which does not affect the zoom.
  config.resolutionOverrides.push_back({"Tablet", 1536, 2048, 1.6f, 1});
  config.resolutionOverrides.push_back({"Tablet again", 1536, 2048, 1.9f, 1});
  config.resolutionOverrides.push_back({"Phone", 1080, 2400, 1.3f, 0});
  EXPECT_FLOAT_EQ(config.GetZoomLevel(1536, 2048), 1.6f);
  EXPECT_FLOAT_EQ(config.GetZoomLevel(1080, 2400), 1.3f);
  // One pixel off in either dimension already falls back to 1.35; there is no nearest match. Width
  // and height are not interchangeable, so the tablet size turned on its side also gets the
  // default.
  EXPECT_FLOAT_EQ(config.GetZoomLevel(1537, 2048), 1.35f);
  EXPECT_FLOAT_EQ(config.GetZoomLevel(1536, 2047), 1.35f);
  EXPECT_FLOAT_EQ(config.GetZoomLevel(2048, 1536), 1.35f);
}

}  // namespace
}  // namespace Brixel::Testing
