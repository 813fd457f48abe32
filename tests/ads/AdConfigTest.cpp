// The placement configuration (the asset, strict reading, unit id lookups) and the device id.
#include "ads/AdsTestKit.h"

namespace Orvane::Ads::Testing {
namespace {

// Loads whatever AdConfig::Load finds without a configuration set by the test, so a change to the
// shipped placements has to be made in these expectations as well.
TEST(AdConfigAssetTest, TheShippedAssetHasEveryFormatAndBothBannerSizes) {
  auto config = AdConfig::Load();
  ASSERT_TRUE(config.has_value());
  EXPECT_TRUE(config->enable);
  EXPECT_EQ(config->adNetwork, AdNetwork::AdMob);
  // An assertion and not an expectation, because the lines below index elements 0 and 1 and would
  // read past the end of a shorter list.
  ASSERT_EQ(config->bannerPlacements.size(), 2u);
  EXPECT_EQ(config->bannerPlacements[0].size, BannerSize::Banner);
  EXPECT_EQ(config->bannerPlacements[0].androidId, "house-banner-320x50");
  EXPECT_EQ(config->bannerPlacements[0].position, BannerPosition::Bottom);
  EXPECT_FALSE(config->bannerPlacements[0].name.empty());
  EXPECT_FALSE(config->bannerPlacements[0].iosId.empty());
  EXPECT_EQ(config->bannerPlacements[1].size, BannerSize::Rect);
  EXPECT_EQ(config->bannerPlacements[1].androidId, "house-banner-300x250");
  std::vector<AdFormat> formats;
  for (const auto& p : config->fullscreenPlacements) {
    formats.push_back(p.format);
    EXPECT_FALSE(p.androidId.empty()) << ToString(p.format);
  }
  // Comparing whole vectors checks order and number as well as presence: a format listed twice, or
  // two formats swapped in the asset, fails here.
  EXPECT_EQ(formats, (std::vector<AdFormat>{AdFormat::Interstitial, AdFormat::RewardedInterstitial,
                                            AdFormat::RewardedVideo, AdFormat::AppOpen}));
}

// Enum members may be written as numbers. In this text 1 reads as Rect for a size and as Bottom
// for a position, and 3 reads as RewardedVideo for a format, so renumbering these enums changes
// the meaning of such configurations.
TEST(AdConfigParseTest, LeftOutFieldsKeepTheirDefaultsAndNumbersStandForValues) {
  AdConfig config = AdConfig::Parse(R"({"bannerPlacements": [{"size": 1, "position": 1}],
                                        "fullscreenPlacements": [{"format": 3, "androidId": "r"}]})");
  // The text says nothing about "enable", and that parses as false: ads have to be switched on
  // explicitly.
  EXPECT_FALSE(config.enable);
  ASSERT_EQ(config.bannerPlacements.size(), 1u);
  EXPECT_EQ(config.bannerPlacements[0].size, BannerSize::Rect);
  EXPECT_EQ(config.bannerPlacements[0].position, BannerPosition::Bottom);
  EXPECT_EQ(config.bannerPlacements[0].androidId, "");
  EXPECT_EQ(config.fullscreenPlacements[0].format, AdFormat::RewardedVideo);
  // An empty object is a valid configuration. An absent placement array becomes an empty list,
  // while a member of the wrong type is an error, as the cases below show.
  EXPECT_TRUE(AdConfig::Parse("{}").bannerPlacements.empty());
}

// A text that Parse must refuse, with a part of the message it must give. The name becomes the end
// of the test's name, so it has to be unique and made of letters and digits.
struct BrokenCase {
  const char* name;
  const char* text;
  const char* message;  // what follows "Configs/AdMobPlacements: "
};

// GoogleTest finds this overload through the argument's type and prints the case by its name.
// Without it a failure would show the raw bytes of the three pointers.
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

class BrokenConfigTest : public ::testing::TestWithParam<BrokenCase> {};

// Checks the two ends of an error separately: the asset's path at the very start, then the place
// and the reason somewhere in the rest.
TEST_P(BrokenConfigTest, ErrorNamesTheAssetAndThePlace) {
  const BrokenCase& c = GetParam();
  try {
    AdConfig::Parse(c.text);
    // Reached when Parse returns normally. An exception of another type passes the handler below,
    // and GoogleTest reports it as a failure of its own.
    FAIL() << "no error for " << c.text;
  } catch (const AdConfigError& e) {
    const std::string what = e.what();
    // Searching backwards from position 0 can match at the start alone, so this is a "starts with"
    // check.
    EXPECT_EQ(what.rfind("Configs/AdMobPlacements: ", 0), 0u) << what;
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
  }
}

// The cases go from broken syntax through wrong types to wrong values and unknown members. Places
// count from zero: in UnknownSize the second placement holds "Huge", so the error says
// bannerPlacements[1]. Refusing unknown members means that a mistyped key such as "sise" is
// reported and does not quietly leave the size at its default.
INSTANTIATE_TEST_SUITE_P(
    Config, BrokenConfigTest,
    ::testing::Values(BrokenCase{"NotJson", "{\"enable\": tru", "not valid JSON"},
                      BrokenCase{"NotAnObject", "[]", "expected an object, found an array"},
                      BrokenCase{"EnableAsText", R"({"enable": "yes"})",
                                 "enable: expected true or false, found a string (\"yes\")"},
                      BrokenCase{"UnknownSize",
                                 R"({"bannerPlacements": [{"size": "Banner"}, {"size": "Huge"}]})",
                                 "bannerPlacements[1].size: unknown BannerSize \"Huge\""},
                      BrokenCase{"FormatOutOfRange", R"({"fullscreenPlacements": [{"format": 9}]})",
                                 "fullscreenPlacements[0].format: no AdFormat has the number 9"},
                      BrokenCase{"IdAsNumber", R"({"fullscreenPlacements": [{"androidId": 7}]})",
                                 "fullscreenPlacements[0].androidId: expected a string, found a number (7)"},
                      BrokenCase{"UnknownMember", R"({"bannerPlacements": [{"sise": "Rect"}]})",
                                 "bannerPlacements[0].sise: unknown member"},
                      BrokenCase{"PlacementsNotArray", R"({"bannerPlacements": {}})",
                                 "bannerPlacements: expected an array, found an object"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Lookups through the manager ----

using AdLookupTest = AdsTest;

TEST_F(AdLookupTest, MissingPlacementsWarnAndLeaveWrappersWithoutAUnitId) {
  // Set before the manager is created, because creation already looks up the unit ids and logs the
  // warnings checked below. The text has two Banner placements, none for Rect, and one full-screen
  // format out of four.
  UseConfig(R"({"enable": true,
                "bannerPlacements": [{"androidId": "first", "size": "Banner"}, {"androidId": "second", "size": "Banner"}],
                "fullscreenPlacements": [{"androidId": "inter", "format": "Interstitial"}]})");
  AdManager* manager = CreateManager();
  EXPECT_EQ(manager->GetBannerAdId(BannerSize::Banner), "first") << "the first placement of a size wins";
  EXPECT_TRUE(
      log.Contains("[AdManager] - Please provide banner ad [Rect] placement config.", LogLevel::Warning));
  // The three formats that the configuration leaves out; each has to be named in a warning of its
  // own.
  for (const char* format : {"AppOpen", "RewardedVideo", "RewardedInterstitial"})
    EXPECT_TRUE(log.Contains(
        "[AdManager] - Please provide ad [" + std::string(format) + "] placement config.", LogLevel::Warning))
        << format;
  // The wrapper for Rect exists although no placement does, so the manager hands out a usable
  // pointer here and the lack shows in the id.
  EXPECT_EQ(manager->BannerWrapper(BannerSize::Rect)->AdUnitId, "");
  EXPECT_EQ(manager->InterstitialWrapper()->AdUnitId, "inter");

  // Two frames: the first starts the SDK, the second brings its completion to the main thread, and
  // the loads are requested after that.
  Step(2);
  // With Fill as the default outcome, a load with a proper id would succeed, so the failure logged
  // below comes from the id and not from the script.
  ads->SetDefaultLoadOutcome(LoadOutcome::Fill);
  FillAll();
  EXPECT_TRUE(log.Contains("Ad Type[RewardedVideo] ID[] OnAdFailedToLoad: Invalid ad unit id."))
      << "a wrapper without a unit id exists; its loads fail in the SDK";
}

// A configuration that cannot be parsed does not throw out of the manager: it becomes one logged
// error, and the manager lives on without a configuration.
TEST_F(AdLookupTest, ABrokenConfigurationIsAnErrorAndLeavesAdsOff) {
  UseConfig(R"({"enable": true, "bannerPlacements": [{"size": "Huge"}]})");
  AdManager* manager = CreateManager();
  EXPECT_TRUE(log.Contains(
      "[AdManager] - Configs/AdMobPlacements: bannerPlacements[0].size: unknown BannerSize \"Huge\"",
      LogLevel::Error));
  EXPECT_FALSE(manager->Config().has_value());
  EXPECT_FALSE(manager->AdEnabled());
  EXPECT_EQ(manager->GetFullScreenAdId(AdFormat::Interstitial), "");
  // Both the banner warning and the full-screen warning end in this text, so one count rules out
  // the two kinds.
  EXPECT_EQ(log.Count("placement config."), 0)
      << "without a configuration the ids are empty without a warning";
  EXPECT_FALSE(manager->ShowBannerAd("scene_menu", BannerSize::Banner));

  // The same manager recovers: a new text followed by LoadConfigs is enough, with no need to
  // create it again.
  UseConfig(
      R"({"enable": true, "fullscreenPlacements": [{"androidId": "again", "format": "Interstitial"}]})");
  manager->LoadConfigs();
  EXPECT_EQ(manager->GetFullScreenAdId(AdFormat::Interstitial), "again");
}

// ---- Device id ----

TEST(DeviceIdTest, IsTheMd5OfTheSecureIdInHexOrEmpty) {
  // The text of an id file and the device id that must come out of it.
  struct Case {
    const char* contents;
    const char* expected;
  };
  // Whitespace around the id is not hashed: "abc" with a line break gives the MD5 of "abc" alone.
  for (const Case& c :
       {Case{"abc\n", "900150983cd24fb0d6963f7d28e17f72"},
        Case{"  5f3a9c0e7b2d4e18a6c1f09d3b7e2a44 \n", "c1fceeb57881bd0e99037f3f9d7a061c"}, Case{"\n", ""}}) {
    // Each pass writes its own file, so the path has to be set again before the id is read.
    TempFile file(c.contents);
    Utils::SetSecureIdPath(file.Path());
    EXPECT_EQ(Utils::GetDeviceID(), c.expected) << "from " << c.contents;
  }
  // What this file contains does not matter; it lends a path where nothing exists and, through its
  // parent, a folder that does.
  TempFile file("x");
  Utils::SetSecureIdPath(file.Missing());
  EXPECT_EQ(Utils::GetDeviceID(), "");
  Utils::SetSecureIdPath(file.Path().parent_path());  // a folder cannot be read as an id
  EXPECT_EQ(Utils::GetDeviceID(), "");
  // An empty path brings back the default. The path is static state, so a test path left in place
  // would carry over to later tests in the same process.
  Utils::SetSecureIdPath({});
  EXPECT_EQ(Utils::SecureIdPath(), std::filesystem::path("/etc/machine-id"));
}

// A device id that cannot be read does not stop the manager from being created. The path has to be
// set first, because the id is logged during creation.
TEST_F(AdLookupTest, AnUnreadableDeviceIdIsLoggedEmpty) {
  Utils::SetSecureIdPath(deviceId.Missing());
  CreateManager();
  bool found = false;
  // Compares whole lines, since a search for a part would also accept a line with an id after the
  // colon.
  for (const auto& line : log.Lines()) found = found || line.text == "[AdManager] - DeviceId : ";
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace Orvane::Ads::Testing
