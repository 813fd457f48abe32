// brixel sim through the program: its table, JSON and CSV, the same figures whatever the threads, shards
// that merge into one run, and bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "RunBrixel.h"
#include "TempFolder.h"

namespace {

using BrixelTest::TempFolder;

namespace fs = std::filesystem;
using BrixelTest::Outcome;
using BrixelTest::RunBrixel;

// Runs the built program through RunBrixel and judges it from outside: by its exit status, by the
// text it prints, and by the files it leaves in the test's own folder. ReadAll brings those files
// back as raw bytes, so two runs can be compared byte for byte, and a file that is missing reads
// as an empty string and fails the comparison. Cases that need a limited environment pass
// RunBrixel a second argument, shell text that sets limits or a timeout for the program.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// GoogleTest builds a new fixture for each test, so fixed names such as merged.json do not clash
// between tests.
class SimCommand : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // Must stay declared before dir: members are initialised in the order of declaration, and dir
  // copies its path.
  TempFolder temp{"brixel-sim"};
  const fs::path dir = temp.path;
};

// Holds the seed and the number of runs fixed and varies only how the work is divided. The JSON
// files are compared as whole text, so a changed order of fields or a figure that depends on the
// number of jobs fails as well.
TEST_F(SimCommand, TheFiguresAreTheSameWhateverTheThreadsAndShardsMergeIntoOneRun) {
  const std::string common = "sim --level 1 --runs 30 --seed 4 ";
  ASSERT_EQ(RunBrixel(common + "--jobs 1 --out " + Path("one.json")).status, 0);
  Outcome threaded = RunBrixel(common + "--jobs 3 --out " + Path("three.json"));
  ASSERT_EQ(threaded.status, 0) << threaded.output;
  EXPECT_NE(threaded.output.find("pass"), std::string::npos) << "a table on the terminal";
  const std::string one = ReadAll(Path("one.json"));
  EXPECT_EQ(ReadAll(Path("three.json")), one);

  // The first character of the shard names its file: 1/2 goes to s1.json and 2/2 to s2.json.
  for (const char* shard : {"1/2", "2/2"})
    ASSERT_EQ(RunBrixel(common + "--shard " + shard + " --out " + Path(std::string("s") + shard[0] + ".json"))
                  .status,
              0);
  // The shards are given last first, so the merge has to put the plays in order itself to match
  // the single run.
  Outcome merged =
      RunBrixel("sim merge " + Path("s2.json") + " " + Path("s1.json") + " --out " + Path("merged.json"));
  ASSERT_EQ(merged.status, 0) << merged.output;
  EXPECT_EQ(ReadAll(Path("merged.json")), one);

  const auto report = nlohmann::json::parse(one);
  const auto& level = report.at("levels").at(0);
  EXPECT_EQ(level.at("level"), 1);
  EXPECT_EQ(level.at("plays"), 30);
  EXPECT_LE(level.at("passRateLow").get<double>(), level.at("passRate").get<double>());
  EXPECT_GE(level.at("passRateHigh").get<double>(), level.at("passRate").get<double>());
  // The entries of stars are counts of plays, so together they make up the 30 runs: each play is
  // counted once.
  int stars = 0;
  for (const auto& s : level.at("stars")) stars += s.get<int>();
  EXPECT_EQ(stars, 30);
}

TEST_F(SimCommand, CsvHasAHeaderAndARowPerLevel) {
  ASSERT_EQ(RunBrixel("sim --level 2 --runs 5 --bot random --out " + Path("out.csv")).status, 0);
  std::istringstream csv(ReadAll(Path("out.csv")));
  std::string header, row, extra;
  std::getline(csv, header);
  std::getline(csv, row);
  // rfind with position 0 can match only at the start, so this is a test for a prefix; columns
  // after stars0 are left open.
  EXPECT_EQ(header.rfind("level,plays,wins,passRate,passRateLow,passRateHigh,stars0", 0), 0u) << header;
  EXPECT_EQ(row.rfind("2,5,", 0), 0u) << row;
  // A third line would be a second row, though only one level was asked for.
  EXPECT_FALSE(std::getline(csv, extra));
}

TEST_F(SimCommand, ThePlotIsAPngOrAnSvg) {
  ASSERT_EQ(RunBrixel("sim --level 1 --runs 5 --plot " + Path("plot.png")).status, 0);
  // The first eight bytes of a PNG are its fixed signature. A plot that was not written gives an
  // empty string here, which fails the comparison without throwing.
  EXPECT_EQ(ReadAll(Path("plot.png")).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  ASSERT_EQ(RunBrixel("sim --level 1 --runs 5 --plot " + Path("plot.svg")).status, 0);
  EXPECT_NE(ReadAll(Path("plot.svg")).find("<svg"), std::string::npos);
}

TEST_F(SimCommand, BadInputIsAnErrorWithStatusTwo) {
  // Two kinds of bad file: broken.json stops in the middle of an object and does not parse, while
  // shard.json is valid JSON without the figures a merge needs.
  std::ofstream(Path("broken.json")) << "{\"id\": 1";
  std::ofstream(Path("shard.json")) << "{\"bot\": \"greedy\"}";
  struct Case {
    std::string arguments;
    const char* mentions;
  };
  // Shards count from 1 up to their total, so 3/2 and 0/2 lie just outside either end.
  // missing.json is never created.
  const Case cases[] = {
      {"sim --bot clever", "unknown bot"},
      {"sim --runs 0", "--runs"},
      {"sim --shard 3/2", "--shard"},
      {"sim --shard 0/2", "--shard"},
      {"sim --level " + Path("missing.json"), "missing.json"},
      {"sim --level " + Path("broken.json"), "broken.json"},
      {"sim --level 0", "levels start at 1"},
      {"sim merge " + Path("shard.json"), "shard.json"},
      {"sim --level 1 --runs 2 --plot " + Path("plot.gif"), "must end in .png or .svg"},
      {"sim --level 1 --runs 2 --out " + Path("figures.txt"), "must end in .json or .csv"},
      {"sim --level 1 --runs 2 --plot " + Path("no/such/folder/plot.png"), "folder does not exist"},
  };
  for (const Case& c : cases) {
    Outcome run = RunBrixel(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.mentions), std::string::npos) << c.arguments << "\n" << run.output;
    // Exactly one line end in the whole output means that no table and no usage text comes with
    // the error.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "one line: " << run.output;
  }
}

TEST_F(SimCommand, AMergeOfShardsThatAreNotOneWholeRunIsOneLineNamingTheFileAndTheField) {
  // 20 runs in four shards are 5 plays each: 0 to 4, 5 to 9, 10 to 14 and 15 to 19. The fourth
  // shard is left out on purpose, so no choice of these files makes a whole run.
  for (const char* shard : {"1/4", "2/4", "3/4"})
    ASSERT_EQ(RunBrixel(std::string("sim --level 1 --runs 20 --shard ") + shard + " --out " +
                        Path(std::string("s") + shard[0] + ".json"))
                  .status,
              0);
  std::string text = ReadAll(Path("s1.json"));
  // The text searched for is 12 characters long, counting its line end, so at is the start of the
  // line with the first score. The replacement runs up to the comma after that score, which is
  // there because the shard has five scores. The result is still valid JSON, but 1e20 is too large
  // for a 64-bit integer.
  const auto at = text.find("\"scores\": [\n") + 12;
  text.replace(at, text.find(',', at) - at, "   1e20");
  std::ofstream(Path("tampered.json")) << text;
  struct Case {
    std::string shards;
    std::string mentions;
  };
  // The first two cases leave gaps: shards 1 and 2 cover plays 0 to 9, so 10 to 19 are missing,
  // and shard 2 alone already lacks 0 to 4. The third gives the same plays twice, and the last has
  // a bad value in one file, which must be named together with the field.
  const Case cases[] = {
      {Path("s1.json") + " " + Path("s2.json"), "level 1: plays 10 to 19 of the 20 runs are in no shard"},
      {Path("s2.json"), "level 1: plays 0 to 4 are in no shard"},
      {Path("s1.json") + " " + Path("s1.json"), "level 1: play 0 is in both " + Path("s1.json")},
      {Path("tampered.json") + " " + Path("s2.json") + " " + Path("s3.json"),
       Path("tampered.json") + ": levels[0].scores[0]: is 1e+20, not a whole number"},
  };
  for (const Case& c : cases) {
    Outcome run = RunBrixel("sim merge " + c.shards + " --out " + Path("merged.json"));
    EXPECT_EQ(run.status, 2) << c.shards << "\n" << run.output;
    EXPECT_NE(run.output.find("brixel sim merge: " + c.mentions), std::string::npos) << c.shards << "\n"
                                                                                     << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "one line: " << run.output;
  }
  // Checked after all the cases: a refused merge must not leave even a partial file.
  EXPECT_FALSE(fs::exists(Path("merged.json")));
}

// The address space this test has mapped, in kilobytes: the program, built the same way, starts in about
// as much.
uint64_t MappedKilobytes() {
  std::ifstream status("/proc/self/status");
  // "VmSize:" has 7 characters; stoull skips the blanks after it and stops at the unit.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7));
  return 0;
}

// The figures of every level played ten million times, every play listed in a JSON file, need far more than
// the 3 GB left here: the run says so at once, where it used to take every play's record until the memory
// ran out.
TEST_F(SimCommand, ARunTooLargeForTheMemoryLeftIsRefusedBeforeAnyPlay) {
  // ulimit -v counts in kilobytes, so 3 << 20 is 3 GB. It limits all the address space, including
  // what the program maps just to start, which is why the test's own size is added. A run that
  // began to play would be stopped by the timeout and not end with status 2.
  const std::string limit =
      "ulimit -v " + std::to_string(MappedKilobytes() + (uint64_t{3} << 20)) + "; timeout 60";
  Outcome run = RunBrixel("sim --level all --runs 10000000 --out " + Path("figures.json"), limit);
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("brixel sim: the figures of "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("MB of memory"), std::string::npos) << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "one line: " << run.output;
  EXPECT_FALSE(fs::exists(Path("figures.json")));
}

// A path that cannot take the file is found before the first play: the runs asked for here would take
// far longer than the time allowed.
TEST_F(SimCommand, AnOutputThatCannotBeWrittenIsRefusedBeforeAnyPlay) {
  // Opening a fifo for writing waits until someone reads it, so a program that simply opened the
  // path would hang until the timeout.
  ASSERT_EQ(mkfifo(Path("fifo.json").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.json");
  // The name ends in .png and passes the check of the extension, but the link leads to a device:
  // the kind of file has to be judged behind the link.
  fs::create_symlink("/dev/full", dir / "full.png");
  struct Case {
    std::string option;
    const char* mentions;
  };
  const Case cases[] = {
      {"--out " + Path("fifo.json"), "not a regular file"},
      {"--out " + Path("folder.json"), "is a folder"},
      {"--plot " + Path("full.png"), "not a regular file"},
      {"--out /proc/brixel-figures.json", "folder cannot be written"},
  };
  for (const Case& c : cases) {
    // This test writes no shard.json, yet the error has to be about the output: the merge looks at
    // where it will write before it reads its shards.
    for (const char* command : {"sim --level all --runs 10000000 ", "sim merge shard.json "}) {
      Outcome run = RunBrixel(command + c.option, "timeout 60");
      EXPECT_EQ(run.status, 2) << command << c.option << "\n" << run.output;
      EXPECT_NE(run.output.find(c.mentions), std::string::npos) << command << c.option << "\n" << run.output;
      EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "one line: " << run.output;
    }
  }
}

// The disk fills up while the figures are written: a file size limit stands for a full disk (the plot library
// writes a list of its drivers, under 4 KB, when it starts).
TEST_F(SimCommand, AFailedWriteIsOneLineAndLeavesTheOldFile) {
  struct Case {
    const char* option;
    const char* name;
    int blocks;  // of 512 bytes a file may have
  };
  // No blocks means that not a single byte can be written. The plots get 8 blocks, 4096 bytes, so
  // that the library's list of drivers still fits and it is the plot itself that fails.
  const Case cases[] = {{"--out", "figures.json", 0},
                        {"--out", "figures.csv", 0},
                        {"--plot", "plot.png", 8},
                        {"--plot", "plot.svg", 8}};
  for (const Case& c : cases) {
    const std::string file = Path(c.name);
    std::ofstream(file) << "the old file";
    // Going over the file size limit normally kills a process with SIGXFSZ. The empty trap makes
    // the shell ignore the signal, the program inherits that, and the write returns an error it
    // can report.
    Outcome run = RunBrixel(std::string("sim --level 1 --runs 200 ") + c.option + " " + file,
                            "trap '' XFSZ; ulimit -f " + std::to_string(c.blocks) + ";");
    EXPECT_EQ(run.status, 2) << c.name << "\n" << run.output;
    EXPECT_EQ(ReadAll(file), "the old file") << c.name;
    // One line says it; the table before it is the run's own.
    EXPECT_NE(run.output.find("brixel sim: " + file + ": writing failed"), std::string::npos)
        << c.name << "\n"
        << run.output;
    // The first and the last place of the prefix are the same, so the error is printed once. Line
    // ends cannot be counted here, since the table is printed too.
    EXPECT_EQ(run.output.find("brixel sim: "), run.output.rfind("brixel sim: ")) << run.output;
  }
  // The four files are the old ones that the loop put there, one for each case; a temporary file
  // left beside them would make the count higher.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 4) << "no temporary file is left";
}

}  // namespace

// --record writes one script a play, named after the level and the play, whose first line is the command
// that replays it; the replay ends with the play's score.
TEST_F(SimCommand, RecordWritesEveryPlayAsAReplayableScript) {
  const std::string level =
      (fs::path(BRIXEL_TEST_DIR).parent_path().parent_path() / "assets" / "Levels" / "2.json").string();
  const Outcome run = RunBrixel("sim --level " + level + " --runs 3 --seed 7 --jobs 2 --record " +
                                Path("plays") + " --out " + Path("figures.json"));
  ASSERT_EQ(run.status, 0) << run.output;
  const auto figures = nlohmann::json::parse(ReadAll(dir / "figures.json")).at("levels").at(0);
  for (int play = 0; play < 3; ++play) {
    const fs::path script = dir / "plays" / ("level2-play" + std::to_string(play) + ".txt");
    ASSERT_TRUE(fs::exists(script)) << script;
    const std::string text = ReadAll(script);
    // Each play has a seed of its own, the run's seed plus the number of the play: with --seed 7,
    // play 2 is replayed with seed 9.
    const std::string command =
        "# brixel script --level " + level + " --seed " + std::to_string(7 + play) + "\n";
    ASSERT_EQ(text.rfind(command, 0), 0u) << text.substr(0, 200);
    // The command without "# brixel " and its line end.
    const Outcome replay = RunBrixel(command.substr(9, command.size() - 10) + " " + script.string());
    ASSERT_EQ(replay.status, 0) << replay.output;
    // The replay prints its states as lines of JSON, and the last one holds the final score. Lines
    // that do not start with a brace are passed over.
    std::string last, line;
    for (std::istringstream lines(replay.output); std::getline(lines, line);)
      if (!line.empty() && line.front() == '{') last = line;
    EXPECT_EQ(nlohmann::json::parse(last).at("score"), figures.at("scores").at(static_cast<size_t>(play)))
        << "play " << play;
  }
}

TEST_F(SimCommand, RecordRefusesWhatItCannotReplayOrWrite) {
  // An ordinary file with the name asked for as a folder, so the folder cannot be made there.
  std::ofstream(dir / "file") << "x";
  struct Case {
    std::string arguments;
    std::string says;
  };
  const Case cases[] = {
      {"--record " + Path("plays") + " --continues 1", "--record replays plays without continues"},
      {"--record " + Path("file"), "cannot make the folder"},
      {"--record /proc/brixel-plays", "cannot make the folder"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunBrixel("sim --level 1 --runs 2 " + c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
  }
}
