// Resources by name: names that cannot leave the asset roots, SVG sizes, clip lengths, text overrides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "platform/resources/Resources.h"

using namespace Brixel::Engine;
namespace fs = std::filesystem;

namespace {

// A name is refused as a whole if any part between slashes is empty, "." or "..", which also rules
// out a leading or trailing slash.
TEST(ResourcesTest, SafeNames) {
  struct Case {
    const char* name;
    bool safe;
  };
  const Case cases[] = {{"Levels/7", true},
                        {"Sprites/Game/Block1", true},
                        {"../etc/passwd", false},
                        {"Levels/../../x", false},
                        {"/etc/passwd", false},
                        {"Levels//7", false},
                        {"Levels/./7", false},
                        {"C:\\x", false},
                        {"", false},
                        {"Levels/", false}};
  for (const auto& c : cases) EXPECT_EQ(Resources::IsSafeName(c.name), c.safe) << c.name;
}

// Width and height win over the viewBox. If one of them is unusable, such as 50%, both sides come
// from the viewBox: 8 x 4, not 8 x 20. Attributes that merely end in "width" or "height" don't
// count, nor does a tag that merely begins with "svg".
TEST(ResourcesTest, SvgSizeFromAttributesOrViewBox) {
  struct Case {
    const char* svg;
    bool ok;
    float w, h;
  };
  const Case cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="64" viewBox="0 0 10 10">)", true, 128,
       64},
      {R"(<?xml version="1.0"?><!-- a --><svg width='32px' height='16px'>)", true, 32, 16},
      {R"(<svg viewBox="0, 0, 540, 960">)", true, 540, 960},
      {R"(<svg width="50%" height="20" viewBox="0 0 8 4">)", true, 8, 4},
      {R"(<svg stroke-width="3" data-height="9">)", false, 0, 0},
      {R"(<svgx width="1" height="1">)", false, 0, 0},
      {"not svg at all", false, 0, 0},
  };
  for (const auto& c : cases) {
    // Fresh zeros for each case, so a size left by the one before can't pass for a result.
    float w = 0, h = 0;
    EXPECT_EQ(ParseSvgSize(c.svg, w, h), c.ok) << c.svg;
    if (c.ok) {
      EXPECT_FLOAT_EQ(w, c.w) << c.svg;
      EXPECT_FLOAT_EQ(h, c.h) << c.svg;
    }
  }
}

TEST(ResourcesTest, OverridesAndFilesStayInsideTheRoots) {
  const BrixelTest::TempFolder temp("brixel-resources");
  const fs::path dir = temp.path / "root";
  fs::create_directories(dir / "Levels");
  std::ofstream(dir / "Levels" / "3.json") << R"({"id": 3})";
  // This file really exists next to the root, so the failed load below shows that the name is
  // refused and not just that nothing was found.
  std::ofstream(dir.parent_path() / "brixel-outside.json") << "{}";
  auto saved = Resources::Roots();
  Resources::SetRoots({dir});
  EXPECT_EQ(Resources::LoadText("Levels/3").value_or(""), R"({"id": 3})");
  EXPECT_FALSE(Resources::LoadText("../brixel-outside").has_value());
  // The override wins over the file of the same name.
  Resources::OverrideText("Levels/3", "override");
  EXPECT_EQ(Resources::LoadText("Levels/3").value_or(""), "override");
  Resources::ClearOverrides();
  EXPECT_FALSE(Resources::Find("Levels/4", {".json"}).has_value());
  // Reached even after a failed check, since EXPECT carries on where ASSERT would return and leave
  // the test's roots in place for later tests.
  Resources::SetRoots(saved);
}

TEST(ResourcesTest, SynthesisedClipsHaveLengths) {
  auto tick = Resources::Clip("Sounds/Tick");
  // ASSERT, because the lines below read through the optional.
  ASSERT_TRUE(tick.has_value()) << "the build synthesises every clip";
  EXPECT_GT(tick->length, 0.0f);
  EXPECT_LT(tick->length, 1.0f);
  auto music = Resources::Clip("Sounds/Music");
  ASSERT_TRUE(music.has_value());
  EXPECT_NEAR(music->length, 24.0f, 0.01f);
  EXPECT_FALSE(Resources::Clip("Sounds/NoSuchClip").has_value());
}

}  // namespace
