// The analytics SDK stand-in: the dependency check's threads and the JSON-lines events file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"

namespace {
namespace fs = std::filesystem;
using Brixel::Engine::LogCapture;
using Brixel::Engine::LogLevel;
using Brixel::Engine::Sdk::AnalyticsSdk;
using Brixel::Engine::Sdk::DependencyStatus;
using Brixel::Engine::Sdk::Parameter;
using CheckMode = AnalyticsSdk::CheckMode;

// Checks that events reach memory and a JSON-lines file, and that the dependency check finishes on
// the right thread at the right time. Each test works on its own SDK object and temporary folder,
// so file tests can read back what was written while the SDK is still in use. Events go through
// SetEventsFile and then LogEvent; a replacing file also needs FinishEventsFile before it is seen.
// The check tests choose a mode first, then start the check and wait on the handle it returns.
// This limit only bounds a wait that would otherwise hang.
constexpr std::chrono::seconds kGenerous{10};

class AnalyticsSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running side by side out of each other's
    // folders.
    _dir = fs::temp_directory_path() / ("brixel-analytics-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a crashed run with the same process id may have left, since old lines would
    // upset the counts.
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    sdk.ResetForTesting();
    sdk.SetEventsFile("");
    sdk.SetAnalyticsCollectionEnabled(true);
  }
  void TearDown() override {
    // The SDK keeps its events file open between events, so it is reset and given another path
    // before the folder is removed.
    sdk.ResetForTesting();
    sdk.SetEventsFile("");
    fs::remove_all(_dir);
  }

  static std::vector<nlohmann::json> ReadLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    // parse throws on a broken or half-written line, which fails the test. A missing file simply
    // yields no lines.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  AnalyticsSdk sdk;  // a private instance: the process's one is left to the adapter's tests
  fs::path _dir;
};

TEST_F(AnalyticsSdkTest, EventsFileHasOneParsableLinePerEventWithTypedValues) {
  const fs::path file = _dir / "out" / "events.jsonl";  // the folder is made on the first event
  sdk.SetEventsFile(file);
  sdk.LogEvent("track_play", {{"category", std::string("popup_start_game")},
                              {"level", int64_t{7}},
                              {"big", int64_t{9007199254740993}},
                              {"ratio", 0.5}});
  sdk.LogEvent("track_view");
  // The line break inside the text must be written escaped, or this event would spread over two
  // lines and neither would parse.
  sdk.LogEvent("quoted", {{"text", std::string("say \"hi\"\n\xc3\xa9")}});

  const auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 3u);
  // The JSON library sorts object keys, so this text shows names, values and number types but not
  // the order in which they stood in the file.
  EXPECT_EQ(lines[0].dump(),
            R"({"event":"track_play","params":{"big":9007199254740993,"category":"popup_start_game",)"
            R"("level":7,"ratio":0.5}})");
  EXPECT_TRUE(lines[0]["params"]["level"].is_number_integer());
  EXPECT_TRUE(lines[0]["params"]["ratio"].is_number_float());
  EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"event":"track_view","params":{}})"));
  EXPECT_EQ(lines[2]["params"]["text"], "say \"hi\"\n\xc3\xa9");
  EXPECT_EQ(sdk.RecordedEvents().size(), 3u);
}

TEST_F(AnalyticsSdkTest, EachLineIsOnDiskAsSoonAsItIsLogged) {
  const fs::path file = _dir / "events.jsonl";
  sdk.SetEventsFile(file);
  sdk.LogEvent("first");
  EXPECT_EQ(ReadLines(file).size(), 1u);  // read while the SDK still holds the file open
  sdk.LogEvent("second");
  EXPECT_EQ(ReadLines(file).size(), 2u);
}

// A replacing file takes the old one's place only when finished, so that a run cut short or a failed write
// leaves the old events whole.
TEST_F(AnalyticsSdkTest, AppendsByDefaultAndReplacesTheFileWholeOnRequest) {
  const fs::path file = _dir / "events.jsonl";
  // The temporary stream closes at the end of this statement, so the line is on disk before the
  // SDK opens the file.
  std::ofstream(file) << R"({"event":"earlier","params":{}})" << '\n';
  sdk.SetEventsFile(file);
  sdk.LogEvent("now");
  EXPECT_EQ(ReadLines(file).size(), 2u);
  // From here events go to a separate file. The two lines still read below are "earlier" and
  // "now"; appending would have made four.
  sdk.SetEventsFile(file, /*replace=*/true);
  sdk.LogEvent("fresh");
  sdk.LogEvent("fresher");
  EXPECT_EQ(ReadLines(file).size(), 2u) << "the old file until the new one is finished";
  EXPECT_EQ(sdk.FinishEventsFile(), "");
  const auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "fresh");
  EXPECT_EQ(lines[1]["event"], "fresher");
  EXPECT_EQ(sdk.FinishEventsFile(), "") << "nothing more to finish";
  // A single entry in the folder shows that the working file took the old one's name and that no
  // leftover stays beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(_dir)) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(AnalyticsSdkTest, UnwritableFileWarnsOnceWithItsPathAndMemoryKeepsWorking) {
  // A plain file stands where a folder is needed, so opening fails even for a user whom file
  // permissions would not stop.
  std::ofstream(_dir / "plain-file") << "not a folder";
  const fs::path file = _dir / "plain-file" / "events.jsonl";
  sdk.SetEventsFile(file);
  LogCapture log;
  sdk.LogEvent("one");
  sdk.LogEvent("two");
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Warning);
  EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
  EXPECT_EQ(sdk.RecordedEvents().size(), 2u);
}

// A link in the events file's place is not followed, whether it points at a file or at nothing yet.
TEST_F(AnalyticsSdkTest, ALinkInTheFilesPlaceIsNotFollowed) {
  // The folder is kept between the two passes, so each uses its own link name. The dangling link
  // matters because an ordinary open for writing would create its target.
  for (const bool targetExists : {true, false}) {
    SCOPED_TRACE(targetExists ? "to a file" : "to nothing");
    const fs::path target = _dir / (targetExists ? "precious.txt" : "made-elsewhere.txt");
    if (targetExists) std::ofstream(target) << "keep me\n";
    const fs::path link = _dir / (targetExists ? "events-a.jsonl" : "events-b.jsonl");
    fs::create_symlink(target, link);
    sdk.SetEventsFile(link);
    LogCapture log;
    sdk.LogEvent("one");
    const auto lines = log.Lines();
    // One warning in each pass: being given a new file lets the SDK warn again, although it warns
    // just once for the same file.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("symbolic link"), std::string::npos) << lines[0].text;
    EXPECT_EQ(sdk.RecordedEvents().size(), 1u) << "kept in memory";
    if (targetExists) {
      std::ifstream in(target);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text, "keep me\n");
    } else {
      EXPECT_FALSE(fs::exists(target));
    }
    // Recorded events outlive a change of file, so without this the second pass would count two.
    sdk.ClearRecordedEvents();
  }
}

TEST_F(AnalyticsSdkTest, DefaultFileIsInTheUserDataDirectory) {
  Brixel::Engine::SetUserDataDirectoryOverride(_dir / "data");
  // A new object is needed because SetUp has already given the fixture's SDK a path.
  AnalyticsSdk fresh;  // never told where to write
  fresh.SetAnalyticsCollectionEnabled(true);
  fresh.LogEvent("track_click", {{"button", std::string("button_ok")}});
  // Undone before the checks, so the path compared below is one the SDK settled on earlier and
  // kept.
  Brixel::Engine::SetUserDataDirectoryOverride({});
  EXPECT_EQ(fresh.EventsFile(), _dir / "data" / "events.jsonl");
  EXPECT_EQ(ReadLines(_dir / "data" / "events.jsonl").size(), 1u);
}

TEST_F(AnalyticsSdkTest, NothingIsRecordedWhileCollectionIsOff) {
  const fs::path file = _dir / "events.jsonl";
  sdk.SetEventsFile(file);
  sdk.SetAnalyticsCollectionEnabled(false);
  sdk.LogEvent("track_view");
  EXPECT_TRUE(sdk.RecordedEvents().empty());
  // Naming a file does not create it; only a recorded event does.
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(AnalyticsSdkTest, WorkerCheckRunsItsContinuationOffTheCallingThread) {
  // A default id stands for no thread, so the first comparison below shows that the continuation
  // ran and the second that it ran elsewhere. Reading it is sound only after Wait, as the
  // continuation ends before the check counts as done.
  std::thread::id continuationThread;
  auto check = sdk.CheckAndFixDependenciesAsync(
      [&](DependencyStatus) { continuationThread = std::this_thread::get_id(); });
  ASSERT_TRUE(check->Wait(kGenerous));
  EXPECT_EQ(check->Status(), DependencyStatus::Available);
  EXPECT_NE(continuationThread, std::thread::id());
  EXPECT_NE(continuationThread, std::this_thread::get_id());
}

TEST_F(AnalyticsSdkTest, SynchronousCheckIsDoneOnReturnWithTheConfiguredStatus) {
  // In this mode the whole check, continuation included, happens inside the call, so the test
  // needs no Wait.
  sdk.SetDependencyCheckMode(CheckMode::Synchronous);
  sdk.SetDependencyCheckResult(DependencyStatus::UnavailableUpdating);
  std::thread::id continuationThread;
  auto check = sdk.CheckAndFixDependenciesAsync(
      [&](DependencyStatus) { continuationThread = std::this_thread::get_id(); });
  EXPECT_TRUE(check->IsDone());
  EXPECT_EQ(check->Status(), DependencyStatus::UnavailableUpdating);
  EXPECT_EQ(continuationThread, std::this_thread::get_id());
}

TEST_F(AnalyticsSdkTest, HeldCheckFinishesOnlyWhenReleased) {
  sdk.SetDependencyCheckMode(CheckMode::HeldUntilReleased);
  bool ran = false;
  auto check = sdk.CheckAndFixDependenciesAsync([&](DependencyStatus) { ran = true; });
  // This wait has to run out in full, so it is kept short.
  EXPECT_FALSE(check->Wait(std::chrono::milliseconds(20)));
  EXPECT_FALSE(check->IsDone());
  sdk.ReleaseDependencyChecks();
  ASSERT_TRUE(check->Wait(kGenerous));
  EXPECT_TRUE(ran);  // the continuation has run by the time the check counts as done
}

TEST_F(AnalyticsSdkTest, ResetFinishesHeldChecks) {
  sdk.SetDependencyCheckMode(CheckMode::HeldUntilReleased);
  // A check may be started without a continuation. Reset must finish it before returning, or a
  // holder of the handle could wait forever.
  auto check = sdk.CheckAndFixDependenciesAsync(nullptr);
  sdk.ResetForTesting();
  EXPECT_TRUE(check->IsDone());
}

}  // namespace
