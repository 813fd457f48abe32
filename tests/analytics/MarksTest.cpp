// Class marks: lookups through the dynamic class, inheritance with the nearest declaration winning, class
// names.
#include <gtest/gtest.h>

#include <string>

#include "analytics/Attributes.h"
#include "analytics/Marks.h"

namespace {
using Orvane::Analytics::CategoryAttribute;
using Orvane::Analytics::Utils;

enum class BannerSize { Banner, Rect };
struct BannerAdAttribute {
  BannerSize Size;
};

// A small screen hierarchy shaped like the game's: a root without marks, a base popup with both marks, a
// derived popup that replaces only the category, one that declares nothing, and one with an empty table.
class Screen {
 public:
  virtual ~Screen() = default;
  ORVANE_MARKS_ROOT(Screen)
};
class EndGamePopup : public Screen {
 public:
  ORVANE_MARKS(EndGamePopup, Screen, CategoryAttribute{"popup_end_game"}, BannerAdAttribute{BannerSize::Rect})
};
class WinPopup : public EndGamePopup {
 public:
  ORVANE_MARKS(WinPopup, EndGamePopup, CategoryAttribute{"popup_win"})
};
class SilentWinPopup : public WinPopup {};
class RatePopup : public Screen {
 public:
  ORVANE_MARKS(RatePopup, Screen)
};

std::string ScreenName(const Screen& screen) {
  const auto* category = Utils::GetAttribute<CategoryAttribute>(&screen);
  return category ? category->Name : screen.Marks().ClassName();
}

TEST(MarksTest, NearestDeclarationWinsAndTheRestIsInherited) {
  WinPopup win;
  const Screen* seen = &win;  // looked up through the object's own class, whatever it is seen as
  ASSERT_NE(Utils::GetAttribute<CategoryAttribute>(seen), nullptr);
  EXPECT_EQ(Utils::GetAttribute<CategoryAttribute>(seen)->Name, "popup_win");
  ASSERT_NE(Utils::GetAttribute<BannerAdAttribute>(seen), nullptr);
  EXPECT_EQ(Utils::GetAttribute<BannerAdAttribute>(seen)->Size, BannerSize::Rect);
  EXPECT_EQ(win.Marks().FindOwn<BannerAdAttribute>(), nullptr);

  EndGamePopup base;
  EXPECT_EQ(Utils::GetAttribute<CategoryAttribute>(&base)->Name, "popup_end_game");
}

TEST(MarksTest, AbsentMarksAndNullObjectsGiveNull) {
  Screen screen;
  RatePopup rate;
  EXPECT_EQ(Utils::GetAttribute<CategoryAttribute>(&screen), nullptr);
  EXPECT_EQ(Utils::GetAttribute<BannerAdAttribute>(&rate), nullptr);
  EXPECT_EQ(Utils::GetAttribute<CategoryAttribute>(static_cast<const Screen*>(nullptr)), nullptr);
}

TEST(MarksTest, ScreenNameIsTheCategoryOrTheClassName) {
  EXPECT_EQ(ScreenName(WinPopup()), "popup_win");
  EXPECT_EQ(ScreenName(RatePopup()), "RatePopup");
  EXPECT_EQ(ScreenName(Screen()), "Screen");
  // A class without its own table shares its base's, name included.
  EXPECT_EQ(ScreenName(SilentWinPopup()), "popup_win");
  EXPECT_EQ(SilentWinPopup().Marks().ClassName(), "WinPopup");
}

TEST(MarksTest, ForEachBaseFirstVisitsEveryDeclarationRootFirst) {
  std::string order;
  WinPopup().Marks().ForEachBaseFirst<CategoryAttribute>(
      [&](const CategoryAttribute& c) { order += c.Name + ";"; });
  EXPECT_EQ(order, "popup_end_game;popup_win;");
}

}  // namespace
