// Where the board sits on screen: inside its area and clear of the display on screens of every shape, and
// its sprites clipped to that area while tiles fall in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/TileTemplates.h"
#include "platform/render/RenderSystem.h"

using namespace BrixelTest;
using Brixel::Engine::Camera;
using Brixel::Engine::DrawCommand;
using Brixel::Engine::RectTransform;
using Brixel::Engine::ScreenRect;

namespace {

// In pixels; Inside and Near apply it to each comparison separately.
constexpr float kPixel = 0.5f;  // rounding allowed at the edges

// The smallest rectangle that covers both, any gap between them included: {0, 0, 10, 10} and {20,
// 5, 10, 10} give {0, 0, 30, 15}.
ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Each edge may overstep by kPixel: with an outer left edge at 10, an inner one at 9.5 passes and
// one at 9.4 fails.
bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.x >= outer.x - kPixel && inner.y >= outer.y - kPixel &&
         inner.x + inner.w <= outer.x + outer.w + kPixel && inner.y + inner.h <= outer.y + outer.h + kPixel;
}

// Compares position and size, not the far edges, which may therefore differ by up to a whole
// pixel.
bool Near(const ScreenRect& a, const ScreenRect& b) {
  return std::fabs(a.x - b.x) <= kPixel && std::fabs(a.y - b.y) <= kPixel && std::fabs(a.w - b.w) <= kPixel &&
         std::fabs(a.h - b.h) <= kPixel;
}

std::string Describe(const ScreenRect& r) {
  return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
         std::to_string(r.h) + "}";
}

// A missing object is recorded as a failure and gives an empty rectangle, so the test carries on.
// A fatal assertion is not possible here, as the function returns a value.
ScreenRect RectOf(const GameHarness& h, const char* name) {
  auto* object = h.world->Find(name);
  EXPECT_NE(object, nullptr) << name;
  return object ? object->GetComponent<RectTransform>()->GetScreenRect() : ScreenRect{};
}

// The board on screen: its cells' backdrops, the outer ones' far edges included.
ScreenRect BoardOnScreen(const GameHarness& h) {
  const auto* camera = Camera::Main(*h.world);
  // Half the cell size plus half the spacing, so that the rectangles of neighbouring cells meet
  // without a gap.
  const float halfW = (Brixel::Game::Common::TileTemplates::kCellSize + h.scene->horizontalSpacing) / 2;
  const float halfH = (Brixel::Game::Common::TileTemplates::kCellSize + h.scene->verticalSpacing) / 2;
  // The bounds start inside out, so the first cell replaces all four.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto p : h.scene->tilePositions) {
    auto lo = camera->WorldToScreenPoint({p.x - halfW, p.y - halfH, 0});
    auto hi = camera->WorldToScreenPoint({p.x + halfW, p.y + halfH, 0});
    x0 = std::min(x0, lo.x);
    x1 = std::max(x1, hi.x);
    // Screen points count y from the bottom; the rectangles from the top.
    y0 = std::min(y0, static_cast<float>(h.world->ScreenHeight()) - hi.y);
    // On a screen 960 high, a cell between screen points 300 and 700 spans 260 to 660 from the
    // top: the high corner gives the upper edge and the low corner the lower one.
    y1 = std::max(y1, static_cast<float>(h.world->ScreenHeight()) - lo.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// A width of 7 gives "1 2 3 1 2 3 1" for every row. Only the board's dimensions matter to the
// layout test, not which tiles it holds.
std::vector<std::string> Rows(int width, int height) {
  std::string row;
  for (int x = 0; x < width; ++x) row += (x ? " " : "") + std::to_string(x % 3 + 1);
  return std::vector<std::string>(static_cast<size_t>(height), row);
}

}  // namespace

TEST(BoardLayout, TheBoardFitsItsAreaClearOfTheDisplayOnEveryScreenShape) {
  struct Screen {
    int width, height;
  };
  struct Board {
    const char* name;
    int width, height;
  };
  // Portrait and landscape screens meet wide, tall and single-cell boards, so that sometimes the
  // width and sometimes the height limits the zoom. Each of the 20 pairs gets a new harness.
  const std::vector<Screen> screens = {{540, 960}, {960, 540}, {1280, 720}, {768, 1024}, {1080, 2400}};
  const std::vector<Board> boards = {{"7 x 7", 7, 7}, {"9 x 4", 9, 4}, {"3 x 10", 3, 10}, {"one cell", 1, 1}};
  for (const Screen& screen : screens)
    for (const Board& board : boards) {
      SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + ", " + board.name);
      LevelLayout def;
      def.rows = Rows(board.width, board.height);
      GameHarness h(LevelJson(def), def.id, kBoardConfiguration, 0, 11, false, false, screen.width,
                    screen.height);
      const ScreenRect full{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
      const ScreenRect area = RectOf(h, "BoardArea");
      // The two bars are treated as one block, so the space between them is also out of bounds for
      // the board.
      const ScreenRect hud = Union(RectOf(h, "TopBar"), RectOf(h, "ProgressBar"));
      const ScreenRect onScreen = BoardOnScreen(h);
      EXPECT_TRUE(Inside(area, full)) << "area " << Describe(area);
      EXPECT_GE(area.y, hud.y + hud.h) << "the area starts below the display";
      EXPECT_TRUE(Inside(onScreen, area)) << "board " << Describe(onScreen) << " area " << Describe(area);
      EXPECT_FALSE(onScreen.Overlaps(hud)) << "board " << Describe(onScreen) << " display " << Describe(hud);
      EXPECT_NEAR(onScreen.x + onScreen.w / 2, area.x + area.w / 2, 1) << "centred across";
      EXPECT_NEAR(onScreen.y + onScreen.h / 2, area.y + area.h / 2, 1) << "centred down";
      // The zoom leaves a margin, but the board still uses its area.
      EXPECT_GT(std::max(onScreen.w / area.w, onScreen.h / area.h), 0.6f);
    }
}

// Taps the row of three 1s so that new tiles have to enter from above, then inspects the last
// drawn frame while they are still on their way. The render system is installed before the tap, so
// that the frames that follow are drawn.
TEST(BoardLayout, TilesFallingInAreDrawnOnlyInsideTheBoardArea) {
  LevelLayout def;
  def.rows = {"2 3 2 3 2", "3 2 3 2 3", "1 1 1 2 3", "2 3 2 3 2", "3 2 3 2 3"};
  GameHarness h(def);
  Brixel::Engine::InstallRenderSystem(*h.world);
  h.Tap(0, 2);
  // Stops just after the gravity delay. A longer wait could let the new tiles drop fully into the
  // area, and the check on reachingAbove would have nothing to count.
  h.Advance(Brixel::Game::Common::Round::kGravityDelay + 0.05);
  const ScreenRect area = RectOf(h, "BoardArea");
  const auto& list = h.backend.LastDrawList();

  int boardCommands = 0, reachingAbove = 0;
  // A command belongs to the board if its sprite path starts with the game folder and its top edge
  // lies above the area's bottom edge. There is no upper limit, so tiles still above the area
  // count too.
  for (const DrawCommand& c : list.Commands()) {
    // The board's pictures; the booster buttons below the area show the same pictures on the canvas.
    const bool board = c.sprite.rfind("Sprites/Game/", 0) == 0 && c.rect.y < area.y + area.h;
    if (!board) {
      // Other pictures may have a clip of their own, just not the board area's.
      EXPECT_FALSE(c.clipped && Near(c.clip, area)) << c.sprite << ": only the board is clipped to its area";
      continue;
    }
    ++boardCommands;
    EXPECT_TRUE(c.clipped) << c.sprite;
    EXPECT_TRUE(Near(c.clip, area)) << c.sprite << " clip " << Describe(c.clip) << " area " << Describe(area);
    // Here y grows downwards, so a smaller y than the area's means the picture sticks out at the
    // top.
    if (c.rect.y < area.y) ++reachingAbove;
  }
  // The board has 5 x 5 = 25 cells, so more than 25 commands means that more than one picture per
  // cell was checked.
  EXPECT_GT(boardCommands, 25) << "the tiles and their backdrops";
  // Without a tile outside the area, the clip checks would pass without showing that the clip
  // hides anything.
  EXPECT_GT(reachingAbove, 0) << "a new tile is still above the area, where only its clip hides it";
  EXPECT_TRUE(std::any_of(list.Commands().begin(), list.Commands().end(), [](const DrawCommand& c) {
    return c.sprite == "Sprites/UI/GameBackground" && !c.clipped;
  })) << "the scene's backdrop fills the screen";
}
