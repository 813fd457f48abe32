// Event names and parameter maps of every event class, and the values their constructors derive.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "analytics/Constants.h"
#include "analytics/Events.h"

namespace {
using namespace Orvane::Analytics;
using namespace Orvane::Analytics::Events;

// Stand-ins for the ad enumerations: the ad events find their names through ToString next to them.
namespace Ads {
// Builds every event class and compares its name and whole parameter map with the expected texts
// and numbers. Most cases sit in one table, where a factory makes the event and a shared test body
// reads it through the common interface. The single tests after it cover what a table cannot:
// fields changed after building, the moment a level is read, and agreement with the constants
// catalogue. The level source for booster purchases is shared static state, so whoever sets it
// must clear it again.
enum class AdFormat { Banner, Interstitial, RewardedInterstitial, RewardedVideo, AppOpen };
enum class AdResult { NoInternet, NotLoaded, Successful, Canceled, Disabled, Error };
std::string_view ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::RewardedInterstitial:
      return "RewardedInterstitial";
    case AdFormat::RewardedVideo:
      return "RewardedVideo";
    case AdFormat::AppOpen:
      return "AppOpen";
  }
  // Reached only by a value outside the enumeration. With no default case above, a compiler can
  // warn when a new format is left out.
  return "";
}
// Result names are reported with their capitals, as in "NotLoaded", while the events put format
// names into lower case.
std::string_view ToString(AdResult result) {
  switch (result) {
    case AdResult::NoInternet:
      return "NoInternet";
    case AdResult::NotLoaded:
      return "NotLoaded";
    case AdResult::Successful:
      return "Successful";
    case AdResult::Canceled:
      return "Canceled";
    case AdResult::Disabled:
      return "Disabled";
    case AdResult::Error:
      return "Error";
  }
  return "";
}
}  // namespace Ads

// Picks the text alternative of the variant. Variants holding different alternatives never compare
// equal, so expected values must be built with the right type.
ParamValue T(std::string text) {
  return ParamValue(std::move(text));
}
// Fixed to 32 bits to match what the events store; the same number held as a double would not
// compare equal.
ParamValue I(int32_t number) {
  return ParamValue(number);
}

struct EventCase {
  // Also becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  std::string label;
  // A factory and not a finished event, because the table is filled before SetUp runs and a
  // booster event reads its level while being built.
  std::function<std::unique_ptr<IEvent>()> make;
  std::string name;
  ParamMap params;
};

// The test library finds this by argument type and prints the label in failure messages; otherwise
// it would dump the struct's raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) {
  *os << c.label;
}

class EventTableTest : public ::testing::TestWithParam<EventCase> {
 protected:
  void SetUp() override {
    // Twelve is the level expected in the BuyBooster row; the other rows do not report it.
    BuyBoosterEvent::SetLastSelectedLevelSource([] { return 12; });
  }
  void TearDown() override { BuyBoosterEvent::SetLastSelectedLevelSource(nullptr); }
};

TEST_P(EventTableTest, NameAndParameters) {
  const EventCase& c = GetParam();
  auto event = c.make();
  EXPECT_EQ(event->Name(), c.name);
  // Comparing whole maps makes a surplus key fail as surely as a missing or wrong one.
  EXPECT_EQ(event->Params(), c.params);
}

// In these rows numbers stay numbers, but true and false are expected as texts, for instance
// "true" for a won level. The lambda at the end turns each label into the test's name.
INSTANTIATE_TEST_SUITE_P(
    EveryEventClass, EventTableTest,
    ::testing::Values(
        EventCase{"Base",
                  [] { return std::make_unique<BaseEvent>("scene_menu"); },
                  "",
                  {{"category", T("scene_menu")}}},
        EventCase{"Click",
                  [] { return std::make_unique<ClickEvent>("scene_menu", "button_settings"); },
                  "track_click",
                  {{"category", T("scene_menu")}, {"button", T("button_settings")}}},
        EventCase{
            "ClickAd",
            [] { return std::make_unique<ClickAdEvent>("scene_game", Ads::AdFormat::RewardedInterstitial); },
            "track_click_ad",
            {{"category", T("scene_game")}, {"ad_format", T("rewardedinterstitial")}}},
        EventCase{"ShowAdBannerNotLoaded",
                  [] {
                    // The enumerators become texts in the constructor: Banner is reported as
                    // "banner", NotLoaded unchanged. The next row passes names directly and must
                    // come out by the same rule.
                    return std::make_unique<ShowAdEvent>("scene_map", Ads::AdFormat::Banner,
                                                         Ads::AdResult::NotLoaded);
                  },
                  "track_show_ad",
                  {{"category", T("scene_map")}, {"ad_format", T("banner")}, {"result", T("NotLoaded")}}},
        EventCase{"ShowAdByNames",
                  [] { return std::make_unique<ShowAdEvent>("ad_open_app", "AppOpen", "NoInternet"); },
                  "track_show_ad",
                  {{"category", T("ad_open_app")}, {"ad_format", T("appopen")}, {"result", T("NoInternet")}}},
        EventCase{
            "WatchAd",
            [] {
              return std::make_unique<WatchAdEvent>("popup_win", Ads::AdFormat::RewardedVideo,
                                                    Ads::AdResult::Successful);
            },
            "track_watch_ad",
            {{"category", T("popup_win")}, {"ad_format", T("rewardedvideo")}, {"result", T("Successful")}}},
        EventCase{"LevelStart",
                  [] { return std::make_unique<LevelStartEvent>("popup_start_game", "game_mode_saga", 7); },
                  "track_play",
                  {{"category", T("popup_start_game")}, {"game_mode", T("game_mode_saga")}, {"level", I(7)}}},
        EventCase{
            "LevelEndWon",
            [] { return std::make_unique<LevelEndEvent>("popup_win", "game_mode_saga", 3, 4200, true); },
            "track_play",
            {{"category", T("popup_win")},
             {"game_mode", T("game_mode_saga")},
             {"level", I(3)},
             {"score", I(4200)},
             {"result", T("true")}}},
        EventCase{"LevelEndLost",
                  [] { return std::make_unique<LevelEndEvent>("popup_lose", "game_mode_saga", 9, 0, false); },
                  "track_play",
                  {{"category", T("popup_lose")},
                   {"game_mode", T("game_mode_saga")},
                   {"level", I(9)},
                   {"score", I(0)},
                   {"result", T("false")}}},
        EventCase{"ScreenView",
                  [] { return std::make_unique<ScreenViewEvent>("popup_settings"); },
                  "track_view",
                  {{"category", T("popup_settings")}}},
        EventCase{"Buy",
                  [] {
                    // The product "move" is reported under the key "booster", and the sink comes
                    // before the source in the arguments; both are plain texts, so a swap would
                    // still compile.
                    return std::make_unique<BuyEvent>("popup_revive", "move", 5, false, "sink_coin",
                                                      "source_move");
                  },
                  "track_buy",
                  {{"category", T("popup_revive")},
                   {"booster", T("move")},
                   {"sink", T("sink_coin")},
                   {"source", T("source_move")},
                   {"value", I(5)},
                   {"result", T("false")}}},
        EventCase{"BuyBooster",
                  [] {
                    // Gives the same six entries as a plain purchase plus two the caller does not
                    // pass: the product type and level 12 from the source set in SetUp.
                    return std::make_unique<BuyBoosterEvent>("popup_buy_booster", "colorbomb", 2, true,
                                                             "sink_coin", "source_booster");
                  },
                  "track_buy",
                  {{"category", T("popup_buy_booster")},
                   {"booster", T("colorbomb")},
                   {"sink", T("sink_coin")},
                   {"source", T("source_booster")},
                   {"value", I(2)},
                   {"result", T("true")},
                   {"product_type", T("booster")},
                   {"level", I(12)}}},
        EventCase{"BalanceChanged",
                  [] {
                    // Takes a purchase's arguments and a closing description, but is reported
                    // under its own action name and without product type or level.
                    return std::make_unique<BalanceChangedEvent>("popup_win", "coin", 50, true,
                                                                 "sink_rewarded_ad", "source_coin",
                                                                 "received_by_rewarded_ad");
                  },
                  "track_change_balance",
                  {{"category", T("popup_win")},
                   {"booster", T("coin")},
                   {"sink", T("sink_rewarded_ad")},
                   {"source", T("source_coin")},
                   {"value", I(50)},
                   {"result", T("true")},
                   {"description", T("received_by_rewarded_ad")}}}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.label; });

TEST(EventTest, ParametersFollowTheFieldsAsTheyAreNowAndANoneTextIsNone) {
  ClickEvent event("popup_alert", "button_ok");
  // Params builds its map from the fields at each call, so a change made after construction is
  // still reported.
  event.Button = "button_close";
  EXPECT_EQ(event.Params().at("button"), T("button_close"));
  event.Category.reset();
  // An emptied field keeps its key with an empty variant value; at would throw if the entry were
  // left out.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(event.Params().at("category")));
}

TEST(EventTest, EveryAdFormatIsReportedInLowerCase) {
  using Ads::AdFormat;
  const std::pair<AdFormat, std::string> cases[] = {{AdFormat::Banner, "banner"},
                                                    {AdFormat::Interstitial, "interstitial"},
                                                    {AdFormat::RewardedInterstitial, "rewardedinterstitial"},
                                                    {AdFormat::RewardedVideo, "rewardedvideo"},
                                                    {AdFormat::AppOpen, "appopen"}};
  // Reads the field and not Params, which shows that the lower case is already applied when the
  // event is built.
  for (const auto& [format, text] : cases) EXPECT_EQ(ClickAdEvent("scene_game", format).AdFormat, text);
}

TEST(EventTest, BuyBoosterReadsTheLevelWhenBuiltNotWhenReported) {
  int level = 4;
  BuyBoosterEvent::SetLastSelectedLevelSource([&] { return level; });
  BuyBoosterEvent event("popup_buy_lives", "life", 5, true, "sink_coin", "source_booster");
  // The source would now answer 8, yet the event keeps the 4 it read in its constructor.
  level = 8;
  EXPECT_EQ(event.Params().at("level"), I(4));
  BuyBoosterEvent::SetLastSelectedLevelSource(nullptr);
  // With no source set, the level falls back to 0 and building the event still works.
  EXPECT_EQ(BuyBoosterEvent("popup_buy_lives", "life", 5, true, "sink_coin", "source_booster").Level, 0);
}

TEST(EventTest, CatalogueTextsMatchTheEventDeclarations) {
  using namespace Orvane::Constants;
  // The arguments are mere fillers, since the name depends on the class alone.
  EXPECT_EQ(ClickEvent("c", "b").Name(), Actions::Click);
  EXPECT_EQ(ClickAdEvent("c", "Banner").Name(), Actions::ClickAd);
  EXPECT_EQ(ShowAdEvent("c", "Banner", "Error").Name(), Actions::ShowAd);
  EXPECT_EQ(WatchAdEvent("c", "Banner", "Error").Name(), Actions::WatchAd);
  EXPECT_EQ(LevelStartEvent("c", GameModes::Saga, 1).Name(), Actions::Play);
  EXPECT_EQ(ScreenViewEvent("c").Name(), Actions::View);
  EXPECT_EQ(BuyEvent("c", Products::Life, 1, true, SinkTypes::Coin, SourceTypes::Life).Name(), Actions::Buy);
  EXPECT_EQ(BalanceChangedEvent("c", ProductTypes::Coin, 1, true, SinkTypes::RewardedAd, SourceTypes::Coin,
                                Descriptions::ReceivedByRewardedAd)
                .Name(),
            Actions::ChangeBalance);

  // Every key an event uses is in the catalogue under the same text (Product's is "booster").
  const ParamMap all = [] {
    // merge adds only keys not yet present, so the size counts distinct keys: 7 from the balance
    // event, then 2 more from the booster, 2 from the level end, 1 from the shown ad and 1 from
    // the click, 13 in all.
    ParamMap m = BalanceChangedEvent("c", "p", 1, true, "s", "o", "d").Params();
    m.merge(BuyBoosterEvent("c", "p", 1, true, "s", "o").Params());
    m.merge(LevelEndEvent("c", "g", 1, 1, true).Params());
    m.merge(ShowAdEvent("c", "Banner", "Error").Params());
    m.merge(ClickEvent("c", "b").Params());
    return m;
  }();
  for (std::string_view key :
       {Params::AdFormat, Params::Button, Params::Category, Params::Description, Params::GameMode,
        Params::Level, Params::Result, Params::Product, Params::ProductType, Params::Score, Params::Sink,
        Params::Source, Params::Value})
    EXPECT_TRUE(all.contains(key)) << key;
  // The loop shows that each listed key is used by some event; the count shows that the events use
  // no further key.
  EXPECT_EQ(all.size(), 13u);
}

}  // namespace
