// Tests of the headless backend: software rasterising of draw lists, PNG screenshots and scripted input.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BackendFixture.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/headless/SdlDrawListRenderer.h"
#include "platform/engine/Log.h"
#include "platform/resources/Resources.h"

namespace Brixel::Engine {
namespace {

namespace fs = std::filesystem;
using Pixel = RgbaImage::Pixel;

// The colour probes below count on this sprite being white in its left half and black in its right
// half, so a wrong flip, turn or cut shows up as swapped or missing colours.
constexpr const char* kTwoTone = "BackendTestSprites/TwoTone";

using HeadlessBackendTest = BackendTest;

// Fill, rotation, flip and clip stay at their defaults; a test that needs them changes the
// returned copy before it puts it into a list.
DrawCommand Sprite(std::string name, ScreenRect rect, Color tint = Color::White()) {
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Sprite;
  cmd.sprite = std::move(name);
  cmd.rect = rect;
  cmd.color = tint;
  return cmd;
}

// White text at size 20 is part of the contract with the callers: they look for ink against a
// black background, and the wrapping test needs a font large enough to break its sentence into
// several lines.
DrawCommand Text(std::string text, ScreenRect rect, HAlign h = HAlign::Center, VAlign v = VAlign::Middle) {
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.text = std::move(text);
  cmd.rect = rect;
  cmd.color = Color::White();
  cmd.fontSize = 20;
  cmd.hAlign = h;
  cmd.vAlign = v;
  return cmd;
}

::testing::AssertionResult Near(Pixel actual, Pixel expected, int tolerance = 3) {
  // A difference equal to the tolerance still counts as near: with the default of 3, a channel of
  // 125 matches 128 but 124 does not. This leaves room for rounding in blending and in the
  // conversion from float colours.
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
      off(actual.a, expected.a))
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "," << int(actual.a)
           << "), want (" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ","
           << int(expected.a) << ")";
  return ::testing::AssertionSuccess();
}

// A failed load or conversion gives back a default-constructed image instead of failing the test
// here, so callers check the size before they trust the pixels.
RgbaImage LoadPng(const fs::path& file) {
  RgbaImage image;
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) return image;
  // RGBA32 means the bytes lie in memory as red, green, blue, alpha on either byte order, which is
  // what the plain byte copy below needs.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return image;
  image.width = rgba->w;
  image.height = rgba->h;
  for (int y = 0; y < rgba->h; ++y) {
    // SDL may pad its rows, so each row is found through the pitch, and just its width * 4 bytes
    // are copied. The result is tightly packed.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    image.pixels.insert(image.pixels.end(), row, row + rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  return image;
}

// Pixels of the image that differ from the background, as a bounding box and a mean x.
struct Ink {
  // The limits start out reversed, so the first ink pixel replaces all four through min and max.
  // With no ink they stay reversed, which is why callers check count before they use the box.
  int count = 0, minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  double meanX = 0;
};

Ink FindInk(const RgbaImage& image, Pixel background) {
  Ink ink;
  double sumX = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      // Near serves as a plain yes or no here. A pixel is ink once one channel is more than 40
      // away from the background, so the faintest antialiased edge pixels do not widen the box.
      if (Near(image.At(x, y), background, 40)) continue;
      ++ink.count;
      sumX += x;
      ink.minX = std::min(ink.minX, x);
      ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y);
      ink.maxY = std::max(ink.maxY, y);
    }
  // Without ink the mean stays 0 rather than becoming a division by zero.
  if (ink.count) ink.meanX = sumX / ink.count;
  return ink;
}

// The error_code overload makes a failed lookup come back as false instead of throwing, so text
// tests are skipped on machines without this font.
bool FontInstalled() {
  std::error_code ec;
  return fs::is_regular_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ec);
}

// Each channel is the float times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
constexpr Pixel kClear{51, 102, 153, 255};  // Color{0.2, 0.4, 0.6}
// Half of 255 is 127.5, so a renderer may land on 127 or 128; the tolerance in Near accepts both.
constexpr Pixel kOrange{255, 128, 0, 255};  // white under the tint (1, 0.5, 0)
constexpr Pixel kBlack{0, 0, 0, 255};

// Covers the whole way from a draw list to a file: SaveScreenshot writes the PNG and LoadPng reads
// it back, so the probes judge the pixels on disk and not those in memory.
TEST_F(HeadlessBackendTest, ScreenshotPngHasClearColourBlendedRectsAndCutTintedSprite) {
  DrawList list;
  list.width = 64;
  list.height = 64;
  list.clearColor = {0.2f, 0.4f, 0.6f, 1};
  list.AddRect({0, 0, 32, 32}, {1, 0, 0, 1});
  // Overlaps the red rectangle in x 16..32, y 16..32, so one command yields a blend over red and a
  // blend over the clear colour. The result also depends on commands being drawn in list order.
  list.AddRect({16, 16, 32, 32}, {0, 0, 1, 0.5f});
  DrawCommand sprite = Sprite(kTwoTone, {0, 40, 40, 20}, {1, 0.5f, 0, 1});
  sprite.fillAmount = 0.5f;
  list.Add() = sprite;

  fs::path png = dir / "frame.png";
  // An empty string means success; otherwise the returned text is the reason, which the assertion
  // then prints.
  ASSERT_EQ(HeadlessBackend::SaveScreenshot(list, png), "");
  RgbaImage image = LoadPng(png);
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 64);

  EXPECT_TRUE(Near(image.At(60, 4), kClear));
  EXPECT_TRUE(Near(image.At(8, 8), {255, 0, 0, 255}));          // red only
  EXPECT_TRUE(Near(image.At(24, 24), {128, 0, 128, 255}));      // half blue over red
  // At half alpha each channel is the mean of blue and the clear colour: 51 / 2 is about 26, 102 /
  // 2 is 51, and (153 + 255) / 2 is 204. Row 36 is still above the sprite, which begins at row 40.
  EXPECT_TRUE(Near(image.At(40, 40 - 4), {26, 51, 204, 255}));  // half blue over the clear colour
  // The sprite's left half (white, tinted orange) fills the left 20 pixels; the cut-off half shows nothing.
  EXPECT_TRUE(Near(image.At(5, 50), kOrange));
  EXPECT_TRUE(Near(image.At(15, 50), kOrange));
  EXPECT_TRUE(Near(image.At(25, 50), kClear));
  EXPECT_TRUE(Near(image.At(35, 50), kClear));
}

TEST_F(HeadlessBackendTest, SpriteTransformsFillAndTint) {
  struct Probe {
    int x, y;
    Pixel want;
  };
  // Rotation is in degrees, and fill is the share of the sprite's width that is kept, counted from
  // the sprite's own left edge before any flip.
  struct Case {
    const char* name;
    float rotation, fill, alpha;
    bool flipX;
    std::vector<Probe> probes;
  };
  // The sprite covers x 12..52, y 6..26 of a 64x32 frame cleared to blue; probes run along its middle row.
  constexpr Pixel kBlue{0, 0, 255, 255};
  // The halves meet at x 32. A fill of 0.75 keeps 30 of 40 pixels, x 12..42, so 37 is black and 47
  // shows the background. With half fill and a flip the kept white half lands on the right, so the
  // cut has to come before the mirroring. The quarter turn about the centre (32, 16) covers x
  // 22..42 and y -4..36, which is why x 17 and 47 turn blue. At half alpha orange over blue gives
  // (128, 64, 128).
  const std::vector<Case> cases = {
      {"plain", 0, 1, 1, false, {{17, 16, kOrange}, {27, 16, kOrange}, {37, 16, kBlack}, {47, 16, kBlack}}},
      {"flipped", 0, 1, 1, true, {{17, 16, kBlack}, {27, 16, kBlack}, {37, 16, kOrange}, {47, 16, kOrange}}},
      {"half turn", 180, 1, 1, false, {{17, 16, kBlack}, {47, 16, kOrange}}},
      // A quarter turn clockwise brings the sprite's left (white) end to the top.
      {"quarter turn",
       90,
       1,
       1,
       false,
       {{32, 2, kOrange}, {32, 30, kBlack}, {17, 16, kBlue}, {47, 16, kBlue}}},
      {"half fill",
       0,
       0.5f,
       1,
       false,
       {{17, 16, kOrange}, {27, 16, kOrange}, {37, 16, kBlue}, {47, 16, kBlue}}},
      {"three-quarter fill", 0, 0.75f, 1, false, {{27, 16, kOrange}, {37, 16, kBlack}, {47, 16, kBlue}}},
      {"half fill flipped",
       0,
       0.5f,
       1,
       true,
       {{17, 16, kBlue}, {27, 16, kBlue}, {37, 16, kOrange}, {47, 16, kOrange}}},
      {"empty fill", 0, 0, 1, false, {{17, 16, kBlue}, {47, 16, kBlue}}},
      {"half transparent", 0, 1, 0.5f, false, {{17, 16, {128, 64, 128, 255}}, {47, 16, {0, 0, 128, 255}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    list.width = 64;
    list.height = 32;
    list.clearColor = {0, 0, 1, 1};
    // Transparency travels in the tint's alpha; there is no separate field for it in this command.
    DrawCommand cmd = Sprite(kTwoTone, {12, 6, 40, 20}, {1, 0.5f, 0, c.alpha});
    cmd.rotation = c.rotation;
    cmd.fillAmount = c.fill;
    cmd.flipX = c.flipX;
    list.Add() = cmd;
    auto image = HeadlessBackend::Rasterise(list);
    ASSERT_TRUE(image);
    for (const auto& p : c.probes)
      EXPECT_TRUE(Near(image->At(p.x, p.y), p.want)) << "at " << p.x << "," << p.y;
  }
}

// Takes the command by value, so the caller's one is left as it was. The clip is a position and a
// size in the list's own coordinates, not two corners.
DrawCommand Clipped(DrawCommand cmd, ScreenRect clip) {
  cmd.clipped = true;
  cmd.clip = clip;
  return cmd;
}

TEST_F(HeadlessBackendTest, ClippedCommandsDrawOnlyInsideTheirClip) {
  constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};
  DrawList list;
  list.width = 64;
  list.height = 64;
  list.clearColor = Color::Black();
  // The kind is left at its default, which has to draw as a plain filled rectangle for the probes
  // to hold.
  auto rect = [](ScreenRect r, Color c) {
    DrawCommand cmd;
    cmd.rect = r;
    cmd.color = c;
    return cmd;
  };
  // Two rects share one clip (x 8..24, y 4..20); the unclipped one after them must not inherit it.
  list.Add() = Clipped(rect({0, 0, 32, 12}, {1, 0, 0, 1}), {8, 4, 16, 16});
  // This rectangle reaches down to y 32 and right to x 32, but its clip ends at 20 and 24, so
  // green may show just in x 8..23, y 12..19.
  list.Add() = Clipped(rect({0, 12, 32, 20}, {0, 1, 0, 1}), {8, 4, 16, 16});
  list.Add() = rect({40, 0, 24, 8}, Color::White());
  // A sprite cut by the right edge of its clip (x 0..30): only its white left part and 10 black pixels.
  list.Add() = Clipped(Sprite(kTwoTone, {0, 40, 40, 20}), {0, 30, 30, 34});
  // A clip of no area hides its command wholly.
  list.Add() = Clipped(rect({0, 0, 64, 64}, Color::White()), {10, 10, 0, 40});
  // Here the clip equals the rectangle, so clipping must not shave off anything. It also follows
  // the clip of no area, which must not linger.
  list.Add() = Clipped(rect({40, 24, 24, 24}, Color::White()), {40, 24, 24, 24});

  auto image = HeadlessBackend::Rasterise(list);
  ASSERT_TRUE(image);
  struct Probe {
    const char* what;
    int x, y;
    Pixel want;
  };
  // A clip includes its left and top edge and excludes its right and bottom one: for x 8..24 the
  // columns 8 and 23 are drawn, while 7 and 24 are not. The probes sit right on both sides of
  // these edges to catch an error of one pixel.
  const std::vector<Probe> probes = {
      {"red inside", 8, 4, kRed},
      {"red inside, far corner", 23, 11, kRed},
      {"red left of the clip", 7, 8, kBlack},
      {"red above the clip", 12, 3, kBlack},
      {"red right of the clip", 24, 8, kBlack},
      {"green inside", 20, 19, kGreen},
      {"green below the clip", 20, 20, kBlack},
      {"green right of the clip", 28, 15, kBlack},
      {"unclipped rect after clipped ones", 50, 4, kWhite},
      {"sprite's white half", 5, 50, kWhite},
      {"sprite's black half inside", 25, 50, kBlack},
      {"sprite past its clip", 35, 50, kBlack},
      {"sprite above its clip", 5, 29, kBlack},
      {"a clip the same as the rectangle", 52, 36, kWhite},
      {"nothing of the no-area clip", 10, 30, kBlack},
  };
  for (const auto& p : probes) EXPECT_TRUE(Near(image->At(p.x, p.y), p.want)) << p.what;

  // With the list scaled to a larger output the clip scales with it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(surface);
  // The software renderer draws straight into the surface's memory, so the surface has to outlive
  // it; hence the order of the two calls at the end of the test.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(renderer);
  {
    // The drawer lives in a block of its own so that it is gone before the renderer it draws with
    // is destroyed.
    SdlDrawListRenderer drawer(renderer);
    DrawList small;
    small.width = 64;
    small.height = 64;
    small.Add() = Clipped(rect({0, 0, 64, 64}, Color::White()), {8, 4, 16, 16});
    drawer.Draw(small);
    // SDL may queue draw calls, so the pixels can be read from the surface only after a flush.
    SDL_RenderFlush(renderer);
    SDL_Rect left{};
    // An empty rectangle is how SDL reports that clipping is off. A clip left behind would cut
    // whatever is drawn next with this renderer.
    SDL_RenderGetClipRect(renderer, &left);
    EXPECT_TRUE(SDL_RectEmpty(&left)) << "the renderer is left without a clip";
  }
  // The first byte of an RGBA32 pixel is red, which is enough to tell white from black.
  auto red = [&](int x, int y) {
    return static_cast<const uint8_t*>(surface->pixels)[y * surface->pitch + x * 4];
  };
  // The scale is 128 / 64 = 2, so the clip {8, 4, 16, 16} becomes x 16..48, y 8..40. Its first and
  // last pixels, (16, 8) and (47, 39), must be white, and their neighbours just outside must stay
  // black.
  EXPECT_EQ(red(16, 8), 255);
  EXPECT_EQ(red(47, 39), 255);
  EXPECT_EQ(red(15, 8), 0);
  EXPECT_EQ(red(48, 39), 0);
  EXPECT_EQ(red(47, 40), 0);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

TEST_F(HeadlessBackendTest, ClippedTextIsCutAtTheClip) {
  if (!FontInstalled()) GTEST_SKIP() << "DejaVu Sans is not installed";
  const ScreenRect box{0, 0, 200, 40};
  DrawList list;
  list.width = 200;
  list.height = 40;
  // The clip is the top left quarter of the box. The text is centred in the full box, so it
  // crosses both the right and the bottom edge of the clip.
  list.Add() = Clipped(Text("WWWWWWWW", box), {0, 0, 100, 20});
  auto image = HeadlessBackend::Rasterise(list);
  ASSERT_TRUE(image);
  Ink ink = FindInk(*image, {0, 0, 0, 255});
  ASSERT_GT(ink.count, 0);
  EXPECT_LT(ink.maxX, 100);
  EXPECT_LT(ink.maxY, 20);
  // Row 19 is the last one inside the clip. Ink there shows that the glyphs were cut, and not
  // moved or shrunk to fit.
  EXPECT_GE(ink.maxY, 19) << "the glyphs run on to the clip's edge";
}

TEST_F(HeadlessBackendTest, SvgIsRasterisedAtExactlyTheAskedSize) {
  struct Case {
    const char* sprite;
    int width, height;
  };
  // The sizes differ widely in shape, from 80x10 to 6x30, so the picture has to be stretched to
  // fill the request and not fitted in with empty bars. The sprites named ViewBoxOnly and SizeOnly
  // go through the same check.
  const std::vector<Case> cases = {
      {kTwoTone, 40, 20},
      {kTwoTone, 80, 10},
      {kTwoTone, 10, 40},
      {"BackendTestSprites/ViewBoxOnly", 80, 10},
      {"BackendTestSprites/SizeOnly", 80, 10},
      {"BackendTestSprites/SizeOnly", 6, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sprite) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    auto info = Resources::Sprite(c.sprite);
    ASSERT_TRUE(info);
    // The returned surface belongs to the caller. It is converted before the pixels are read, so
    // the test does not depend on the format the rasteriser picks.
    SDL_Surface* raw = SdlDrawListRenderer::RasteriseSvg(*info, c.width, c.height);
    ASSERT_TRUE(raw) << SDL_GetError();
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->w, c.width);
    EXPECT_EQ(surface->h, c.height);
    // The white half ends exactly in the middle, on every row.
    auto red = [&](int x, int y) {
      return static_cast<const uint8_t*>(surface->pixels)[y * surface->pitch + x * 4];
    };
    int middle = c.width / 2;
    // The first and last rows would show empty bars above and below. The probes leave one pixel on
    // each side of the border for antialiasing: at width 40 the middle is 20, so column 18 must be
    // white and 21 black; at width 6 they are columns 1 and 4.
    for (int y : {0, c.height / 2, c.height - 1}) {
      EXPECT_GT(red(middle - 2, y), 230) << "row " << y;
      EXPECT_LT(red(middle + 1, y), 25) << "row " << y;
    }
    SDL_FreeSurface(surface);
  }
}

TEST_F(HeadlessBackendTest, ListIsScaledToTheOutputSize) {
  // A frame laid out for 32x16 drawn on a 64x32 surface keeps its proportions.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(surface);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(renderer);
  {
    SdlDrawListRenderer drawer(renderer);
    DrawList list;
    list.width = 32;
    list.height = 16;
    // Doubled, this becomes x 32..64, y 16..32, the lower right quarter of the surface. So (31,
    // 15) lies just outside it, and (63, 31) is the last pixel of both.
    list.AddRect({16, 8, 16, 8}, Color::White());
    drawer.Draw(list);
    SDL_RenderFlush(renderer);
  }
  auto at = [&](int x, int y) {
    return static_cast<const uint8_t*>(surface->pixels)[y * surface->pitch + x * 4];
  };
  EXPECT_EQ(at(31, 15), 0);
  EXPECT_EQ(at(33, 17), 255);
  EXPECT_EQ(at(63, 31), 255);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

TEST_F(HeadlessBackendTest, MissingSpriteWarnsOncePerNameAndDrawsNothing) {
  // The capture has to exist before the list is rasterised, because the warnings come up while
  // drawing.
  LogCapture log;
  DrawList list;
  list.width = 16;
  list.height = 16;
  list.Add() = Sprite("BackendTestSprites/Nope", {0, 0, 16, 16});
  // The same missing name at another size must not warn again, so the warning has to be remembered
  // by name and not by name and size.
  list.Add() = Sprite("BackendTestSprites/Nope", {0, 0, 8, 8});
  list.Add() = Sprite("BackendTestSprites/AlsoNope", {0, 0, 8, 8});
  auto image = HeadlessBackend::Rasterise(list);
  ASSERT_TRUE(image);
  EXPECT_EQ(FindInk(*image, {0, 0, 0, 255}).count, 0);
  // The closing quote is part of the search text, so a longer name that merely starts the same way
  // is not counted.
  EXPECT_EQ(log.Count("BackendTestSprites/Nope\""), 1);
  EXPECT_EQ(log.Count("BackendTestSprites/AlsoNope\""), 1);
  EXPECT_TRUE(log.Contains("BackendTestSprites/Nope", LogLevel::Warning));
}

TEST_F(HeadlessBackendTest, SpriteTextureCacheStaysBounded) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(renderer);
  {
    SdlRendererOptions options;
    // A limit far below the twenty sizes drawn below forces textures to be dropped again and
    // again.
    options.maxTextures = 3;
    SdlDrawListRenderer drawer(renderer, options);
    // A scale animation asks for a new size every frame.
    for (int size = 10; size < 30; ++size) {
      DrawList list;
      list.width = 64;
      list.height = 64;
      // Sizes run from 20x10 to 58x29, so no frame can reuse a texture made for an earlier one.
      list.Add() = Sprite(kTwoTone, {0, 0, float(size) * 2, float(size)});
      drawer.Draw(list);
      // Checked after each frame, so going over the limit even for a moment between frames fails,
      // not just a large total at the end.
      EXPECT_LE(drawer.CachedSpriteTextures(), 3u);
    }
    SDL_RenderFlush(renderer);
    // The last frame is still drawn in full although older textures were dropped.
    EXPECT_EQ(static_cast<const uint8_t*>(surface->pixels)[10 * surface->pitch + 4 * 4], 255);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

TEST_F(HeadlessBackendTest, TextIsAlignedInsideItsRectangle) {
  if (!FontInstalled()) GTEST_SKIP() << "DejaVu Sans is not installed";
  const ScreenRect box{20, 10, 200, 60};
  // Gives each command a frame of its own, so the ink measured comes from that text alone. If
  // rasterising fails, the empty Ink makes the count check below fail.
  auto inkOf = [&](DrawCommand cmd) {
    DrawList list;
    list.width = 240;
    list.height = 80;
    list.Add() = std::move(cmd);
    auto image = HeadlessBackend::Rasterise(list);
    return image ? FindInk(*image, {0, 0, 0, 255}) : Ink{};
  };
  Ink left = inkOf(Text("Hi", box, HAlign::Left, VAlign::Top));
  Ink right = inkOf(Text("Hi", box, HAlign::Right, VAlign::Bottom));
  Ink centre = inkOf(Text("Hi", box));
  for (const Ink* ink : {&left, &right, &centre}) {
    ASSERT_GT(ink->count, 0);
    EXPECT_GE(ink->minX, box.x);
    EXPECT_LE(ink->maxX, box.x + box.w);
    EXPECT_GE(ink->minY, box.y);
    EXPECT_LE(ink->maxY, box.y + box.h);
  }
  // The box spans x 20..220 and y 10..70, so its middle is (120, 40). Each corner text must stay
  // wholly on its own side of that point.
  EXPECT_LT(left.maxX, box.x + box.w / 2);
  EXPECT_GT(right.minX, box.x + box.w / 2);
  // The mean is weighted by ink, and the two letters do not carry the same amount of it, so it may
  // sit a few pixels off the true centre.
  EXPECT_NEAR(centre.meanX, box.x + box.w / 2, 6);
  EXPECT_LT(left.maxY, box.y + box.h / 2);
  EXPECT_GT(right.minY, box.y + box.h / 2);
}

// Horizontal extents of each line of ink: runs of rows with ink, split by empty rows.
std::vector<std::pair<int, int>> InkLines(const RgbaImage& image, Pixel background) {
  std::vector<std::pair<int, int>> lines;
  bool inLine = false;
  for (int y = 0; y < image.height; ++y) {
    // These start values double as the sign of an empty row: maxX stays -1 until a pixel with ink
    // is found.
    int minX = image.width, maxX = -1;
    for (int x = 0; x < image.width; ++x)
      if (!Near(image.At(x, y), background, 40)) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    if (maxX < 0) {
      inLine = false;
      continue;
    }
    // The first row with ink after an empty one opens a new entry, and the rows that follow widen
    // it. Ink in rows 10..24 and 30..44 gives two entries; lines that touch without an empty row
    // between them would come out as one.
    if (!inLine) lines.emplace_back(minX, maxX);
    lines.back().first = std::min(lines.back().first, minX);
    lines.back().second = std::max(lines.back().second, maxX);
    inLine = true;
  }
  return lines;
}

TEST_F(HeadlessBackendTest, LongTextWrapsAtWordsAndAlignsEveryLine) {
  if (!FontInstalled()) GTEST_SKIP() << "DejaVu Sans is not installed";
  const ScreenRect box{10, 10, 120, 200};
  for (HAlign align : {HAlign::Left, HAlign::Center, HAlign::Right}) {
    SCOPED_TRACE(static_cast<int>(align));
    DrawList list;
    list.width = 300;
    list.height = 220;
    // Top alignment keeps the block's start in place whatever number of lines the wrapping makes.
    list.Add() = Text("Collect all the red tiles before you run out of moves", box, align, VAlign::Top);
    auto image = HeadlessBackend::Rasterise(list);
    ASSERT_TRUE(image);
    Ink ink = FindInk(*image, {0, 0, 0, 255});
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.minX, box.x);
    EXPECT_LE(ink.maxX, box.x + box.w);
    auto lines = InkLines(*image, {0, 0, 0, 255});
    ASSERT_GE(lines.size(), 3u);  // too wide for one line of a 20-pixel font
    for (auto [minX, maxX] : lines) {
      switch (align) {
        case HAlign::Left:
          // The slack of a few pixels is for the blank margin a glyph has beside its ink. Here ink
          // must start by x 13 on the left, reach x 126 on the right, or have its middle within 4
          // of x 70.
          EXPECT_LE(minX, box.x + 3);
          break;
        case HAlign::Center:
          EXPECT_NEAR((minX + maxX) / 2.0, box.x + box.w / 2, 4);
          break;
        case HAlign::Right:
          EXPECT_GE(maxX, box.x + box.w - 4);
          break;
      }
    }
  }
}

TEST_F(HeadlessBackendTest, MissingFontLogsOneErrorAndDrawsNoText) {
  SdlRendererOptions options;
  options.fontDirs = {dir / "no-fonts-here"};  // and the asset root (the fixture folder) has no Fonts/
  DrawList list;
  list.width = 100;
  list.height = 40;
  list.Add() = Text("Hello", {0, 0, 100, 20});
  list.Add() = Text("again", {0, 20, 100, 20});
  // The assignment yields a reference to the entry inside the list, so setting bold afterwards
  // changes the stored command and not a copy.
  DrawCommand& bold = list.Add() = Text("bold", {0, 20, 100, 20});
  bold.bold = true;
  LogCapture log;
  auto image = HeadlessBackend::Rasterise(list, options);
  ASSERT_TRUE(image);
  EXPECT_EQ(FindInk(*image, {0, 0, 0, 255}).count, 0);
  auto lines = log.Lines();
  // Three texts, one of them bold, share a single error. Looking for the font again for each text
  // or style would add lines here.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_NE(lines[0].text.find("DejaVuSans.ttf"), std::string::npos);
}

TEST_F(HeadlessBackendTest, AScreenshotThatCannotBeWrittenSaysWhy) {
  fs::path blocker = dir / "a-file";
  // The temporary stream is closed at the end of this statement, so the file exists before it is
  // used as a folder. A regular file in the place of a folder makes the write fail whatever rights
  // the user has.
  std::ofstream(blocker) << "x";
  fs::path png = blocker / "shot.png";
  DrawList list;
  list.width = 8;
  list.height = 8;
  EXPECT_NE(HeadlessBackend::SaveScreenshot(list, png).find("cannot make a file in its folder"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(png));

  // A frame without a size cannot be drawn either.
  LogCapture log;
  // Unlike the write failure above, this one is found before any file is made, so nothing may be
  // left on disk.
  EXPECT_EQ(HeadlessBackend::SaveScreenshot(DrawList{}, dir / "empty.png"), "the frame could not be drawn");
  EXPECT_FALSE(fs::exists(dir / "empty.png"));
}

TEST_F(HeadlessBackendTest, ScreenshotOfLastPresentedFrame) {
  HeadlessBackend backend(20, 10);
  fs::path png = dir / "last.png";
  // Before any frame: the screen's size.
  ASSERT_EQ(backend.SaveScreenshot(png), "");
  // The width comes from the backend's constructor, as no list has been presented yet.
  EXPECT_EQ(LoadPng(png).width, 20);

  DrawList list;
  list.width = 20;
  list.height = 10;
  list.clearColor = Color::White();
  backend.Present(list);
  EXPECT_EQ(backend.PresentCount(), 1);
  EXPECT_EQ(backend.LastDrawList().clearColor, Color::White());
  // Writes over the earlier picture at the same path, so the white pixel below can come only from
  // the presented frame.
  ASSERT_EQ(backend.SaveScreenshot(png), "");
  EXPECT_TRUE(Near(LoadPng(png).At(3, 3), {255, 255, 255, 255}));
}

// Exact comparison of floats is right here: the scripted values are handed through without any
// arithmetic.
bool SameEvent(const InputEvent& a, const InputEvent& b) {
  return a.kind == b.kind && a.x == b.x && a.y == b.y && a.value == b.value && a.width == b.width &&
         a.height == b.height;
}

// Fields that an event does not use are expected to be zero or false, because SameEvent compares
// them all.
InputEvent Ev(InputEvent::Kind kind, float x = 0, float y = 0, bool value = false, int w = 0, int h = 0) {
  InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.value = value;
  e.width = w;
  e.height = h;
  return e;
}

TEST(HeadlessBackendInput, ScriptedEventsComeOutInOrderAndATapSpansTwoPolls) {
  using K = InputEvent::Kind;
  HeadlessBackend backend;
  EXPECT_EQ(backend.ScreenWidth(), 540);
  EXPECT_EQ(backend.ScreenHeight(), 960);
  EXPECT_TRUE(backend.PollEvents().empty());

  backend.PushPointerMove(1, 2);
  backend.PushTap(10, 20);
  backend.PushTap(30, 40);
  backend.PushFocus(false);
  backend.PushPause(true);
  backend.Resize(100, 200);
  backend.PushQuit();
  backend.PushPointerDown(5, 6);
  backend.PushPointerUp(5, 6);

  // A tap's press closes its poll, and its release then has a poll to itself, so even the second
  // tap's press waits for the next one. This lets a game that looks once per frame see the pointer
  // held down. Events pushed singly are not spread out: the last press and release share one poll.
  const std::vector<std::vector<InputEvent>> expected = {
      {Ev(K::PointerMove, 1, 2), Ev(K::PointerDown, 10, 20)},
      {Ev(K::PointerUp, 10, 20)},
      {Ev(K::PointerDown, 30, 40)},
      {Ev(K::PointerUp, 30, 40)},
      {Ev(K::Focus, 0, 0, false), Ev(K::Pause, 0, 0, true), Ev(K::Resize, 0, 0, false, 100, 200), Ev(K::Quit),
       Ev(K::PointerDown, 5, 6), Ev(K::PointerUp, 5, 6)},
  };
  // Counted before anything is taken out: two taps split the script into five polls.
  EXPECT_EQ(backend.PendingPolls(), expected.size());
  for (size_t poll = 0; poll < expected.size(); ++poll) {
    SCOPED_TRACE("poll " + std::to_string(poll));
    // The new size arrives with its event, not before.
    EXPECT_EQ(backend.ScreenWidth(), 540);
    auto events = backend.PollEvents();
    ASSERT_EQ(events.size(), expected[poll].size());
    for (size_t i = 0; i < events.size(); ++i)
      EXPECT_TRUE(SameEvent(events[i], expected[poll][i])) << "event " << i;
  }
  EXPECT_EQ(backend.ScreenWidth(), 100);
  EXPECT_EQ(backend.ScreenHeight(), 200);
  EXPECT_TRUE(backend.PollEvents().empty());
}

TEST(HeadlessBackendOutput, AudioAndUrlsAreRecordedNotPlayed) {
  HeadlessBackend backend;
  AudioCommand play;
  play.source = 3;
  play.clip = "Sounds/Tick";
  play.loop = true;
  AudioCommand stop;
  stop.kind = AudioCommand::Kind::Stop;
  stop.source = 3;
  backend.PlayAudio({play});
  backend.PlayAudio({stop});
  // Both calls add to one log, in order; a later call does not replace the earlier commands.
  ASSERT_EQ(backend.AudioLog().size(), 2u);
  EXPECT_EQ(backend.AudioLog()[0].clip, "Sounds/Tick");
  EXPECT_TRUE(backend.AudioLog()[0].loop);
  EXPECT_EQ(backend.AudioLog()[1].kind, AudioCommand::Kind::Stop);
  backend.ClearAudioLog();
  EXPECT_TRUE(backend.AudioLog().empty());

  // Opening an address does two things that are checked apart: it is stored in a list, and it is
  // written to the log.
  LogCapture log;
  backend.OpenUrl("https://example.org/brixel");
  ASSERT_EQ(backend.OpenedUrls().size(), 1u);
  EXPECT_TRUE(log.Contains("https://example.org/brixel"));
  // Real time has passed since the backend was made, yet the clock reads exactly 0, so it does not
  // follow the system's clock.
  EXPECT_EQ(backend.WallSeconds(), 0);
}

}  // namespace
}  // namespace Brixel::Engine
