// Loading data files by resource name: existence, refused names, missing files and the error's parts.
#include <gtest/gtest.h>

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

// Level 7 is the resource Levels/7: no zero padding, and an override replaces the shipped text.
TEST_F(FileUtilsTest, LevelsAreNamedByTheirNumber) {
  JsonDocument json = ValidLevelJson();
  json["id"] = 7;
  Engine::Resources::OverrideText("Levels/7", json.dump());
  EXPECT_EQ(FileUtils::LoadJsonFile<Level>("Levels/7").id, 7);
  EXPECT_THROW(FileUtils::LoadJsonFile<Level>("Levels/07"), DataFileError);
}

}  // namespace
}  // namespace Brixel::Testing
