// Loading data files by resource name: existence, refused names, missing files and the error's parts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "TempFolder.h"
#include "board/DataFileTestSupport.h"

namespace Brixel::Testing {
namespace {

using namespace Game::Common;
using Core::DataFileError;
using Core::FileUtils;

class FileUtilsTest : public DataFileTest {};

TEST_F(FileUtilsTest, FileExistsForShippedFilesAndOverridesOnly) {
  EXPECT_TRUE(FileUtils::FileExists("Levels/1"));
  EXPECT_TRUE(FileUtils::FileExists("game_configuration"));
  EXPECT_FALSE(FileUtils::FileExists("Levels/01"));
  EXPECT_FALSE(FileUtils::FileExists("Levels/1.json"));
  EXPECT_FALSE(FileUtils::FileExists("Levels/9999"));
  EXPECT_FALSE(FileUtils::FileExists("Levels"));
  Engine::Resources::OverrideText("Levels/777", "{}");
  EXPECT_TRUE(FileUtils::FileExists("Levels/777"));
}

// A name that could reach outside the asset folders is refused, even when a test override carries it.
TEST_F(FileUtilsTest, NamesThatCouldLeaveTheAssetsAreRefused) {
  for (const char* name : {"../game_configuration", "Levels/../../etc/passwd", "/etc/passwd", "Levels\\1",
                           "C:/Levels/1", "Levels//1", "./Levels/1", "", "Levels/1/"}) {
    SCOPED_TRACE(name);
    Engine::Resources::OverrideText(name, ValidLevelJson().dump());
    EXPECT_FALSE(FileUtils::FileExists(name));
    try {
      FileUtils::LoadJsonFile<Level>(name);
      FAIL() << "loaded";
    } catch (const DataFileError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(std::string(name) + ": (root): refused", 0), 0u) << e.what();
      EXPECT_EQ(e.Path(), "");
    }
  }
}

TEST_F(FileUtilsTest, AMissingResourceIsAnError) {
  try {
    FileUtils::LoadJsonFile<GameConfiguration>("Configs/NoSuchFile");
    FAIL() << "loaded";
  } catch (const DataFileError& e) {
    EXPECT_STREQ(e.what(), "Configs/NoSuchFile: (root): no such text resource");
    EXPECT_EQ(e.Resource(), "Configs/NoSuchFile");
    EXPECT_EQ(e.Message(), "no such text resource");
  }
}

// A resource that is there but cannot be opened (here: no file descriptor left) is reported as such, with
// the file and the system's reason, never as missing.
TEST_F(FileUtilsTest, AResourceThatCannotBeOpenedIsReportedAsWhatItIs) {
  // The undefined-behaviour sanitizer checks an object's type through a pipe the first time it meets the
  // type; with no descriptor left it could not, so the error's type is met once while it can.
  try {
    throw Engine::ResourceReadError("once");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "once");
  }
  // The error categories that tell the system's reasons are met once too.
  EXPECT_FALSE(std::error_code(EMFILE, std::generic_category()).message().empty());
  EXPECT_FALSE(std::error_code(EMFILE, std::system_category()).message().empty());
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit few = saved;
  few.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
  std::vector<int> held;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);
  // The errors are looked at once the descriptors are back.
  std::exception_ptr loading, reading;
  try {
    FileUtils::LoadJsonFile<Level>("Levels/1");
  } catch (...) {
    loading = std::current_exception();
  }
  try {
    Engine::Resources::LoadText("Levels/1");
  } catch (...) {
    reading = std::current_exception();
  }
  for (int fd : held) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  std::string loaded, read;
  try {
    if (loading) std::rethrow_exception(loading);
  } catch (const DataFileError& e) {
    loaded = e.what();
  }
  try {
    if (reading) std::rethrow_exception(reading);
  } catch (const Engine::ResourceReadError& e) {
    read = e.what();
  }
  EXPECT_NE(loaded.find("Levels/1: (root): "), std::string::npos) << loaded;
  EXPECT_NE(loaded.find("1.json cannot be read (Too many open files)"), std::string::npos) << loaded;
  EXPECT_EQ(loaded.find("no such"), std::string::npos) << loaded;
  EXPECT_NE(read.find("1.json cannot be read (Too many open files)"), std::string::npos) << read;
  EXPECT_NO_THROW(FileUtils::LoadJsonFile<Level>("Levels/1")) << "with descriptors back, it loads";
}

// Level 7 is the resource Levels/7: no zero padding, and an override replaces the shipped text.
TEST_F(FileUtilsTest, LevelsAreNamedByTheirNumber) {
  JsonDocument json = ValidLevelJson();
  json["id"] = 7;
  Engine::Resources::OverrideText("Levels/7", json.dump());
  EXPECT_EQ(FileUtils::LoadJsonFile<Level>("Levels/7").id, 7);
  EXPECT_THROW(FileUtils::LoadJsonFile<Level>("Levels/07"), DataFileError);
}

// A file given by path (a tool's --level): only a regular file within the size cap is read, and anything
// else is refused by name at once, without reading it.
TEST(ReadFileTest, OnlyRegularFilesWithinTheCapAreRead) {
  namespace fs = std::filesystem;
  const BrixelTest::TempFolder temp{"brixel-readfile"};
  const fs::path& dir = temp.path;
  std::ofstream(dir / "level.json") << R"({"id": 1})";
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::ofstream(dir / "huge.json").close();
  fs::resize_file(dir / "huge.json", FileUtils::kMaxDataFileBytes + 1);  // sparse: costs no disk
  std::ofstream(dir / "cap.json").close();
  fs::resize_file(dir / "cap.json", FileUtils::kMaxDataFileBytes);

  EXPECT_EQ(FileUtils::ReadFile(dir / "level.json"), R"({"id": 1})");
  EXPECT_EQ(FileUtils::ReadFile(dir / "cap.json").size(), FileUtils::kMaxDataFileBytes);
  struct Case {
    fs::path path;
    const char* message;
  };
  const Case cases[] = {
      {dir / "missing.json", "no such file"},
      {dir, "is a folder, not a regular file"},
      {"/dev/zero", "is a character device, not a regular file"},
      {dir / "pipe", "is a pipe, not a regular file"},
      {dir / "huge.json", "is 1048577 bytes; a data file may be at most 1048576 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      FileUtils::ReadFile(c.path);
      FAIL() << "read";
    } catch (const DataFileError& e) {
      EXPECT_EQ(e.Resource(), c.path.string());
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // A name that could drive a terminal is shown escaped.
  try {
    FileUtils::ReadFile(dir / "bad\x1b[2Jname");
    FAIL() << "read";
  } catch (const DataFileError& e) {
    EXPECT_EQ(std::string(e.what()).find('\x1b'), std::string::npos);
    EXPECT_NE(e.Resource().find("bad\\x1b[2Jname"), std::string::npos) << e.Resource();
  }
}

}  // namespace
}  // namespace Brixel::Testing
