// What the engine relies on from every backend, tried on the headless one and on SDL's window under its dummy
// drivers: the size it opens at and how a new size arrives, frames handed over, and a clock that never goes
// back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "BackendFixture.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/SdlBackend.h"

namespace Brixel::Engine {
namespace {

// How a test makes the screen change size: a script's resize, or the window manager's.
void AskForSize(HeadlessBackend& backend, int width, int height) {
  backend.Resize(width, height);
}
void AskForSize(SdlBackend& backend, int width, int height) {
  SDL_SetWindowSize(backend.Window(), width, height);
}

template <typename B>
class BackendContract : public BackendTest {};

using Backends = ::testing::Types<HeadlessBackend, SdlBackend>;
struct BackendName {
  template <typename B>
  static std::string GetName(int) {
    return std::is_same_v<B, HeadlessBackend> ? "Headless" : "Sdl";
  }
};
TYPED_TEST_SUITE(BackendContract, Backends, BackendName);

std::vector<InputEvent> Resizes(const std::vector<InputEvent>& events) {
  std::vector<InputEvent> out;
  for (const auto& e : events)
    if (e.kind == InputEvent::Kind::Resize) out.push_back(e);
  return out;
}

TYPED_TEST(BackendContract, ANewSizeArrivesAsOneResizeAndTheScreenFollows) {
  TypeParam backend(270, 480);
  EXPECT_EQ(backend.ScreenWidth(), 270);
  EXPECT_EQ(backend.ScreenHeight(), 480);
  EXPECT_TRUE(Resizes(backend.PollEvents()).empty()) << "opening at the asked size is no resize";

  AskForSize(backend, 300, 500);
  const auto resizes = Resizes(backend.PollEvents());
  ASSERT_EQ(resizes.size(), 1u);
  EXPECT_EQ(resizes[0].width, 300);
  EXPECT_EQ(resizes[0].height, 500);
  EXPECT_EQ(backend.ScreenWidth(), 300);
  EXPECT_EQ(backend.ScreenHeight(), 500);
  EXPECT_TRUE(Resizes(backend.PollEvents()).empty()) << "one change, one resize";
}

// The main loop hands each frame over and reuses what comes back as the next frame's storage.
TYPED_TEST(BackendContract, AFrameHandedOverComesBackAsTheFrameBefore) {
  TypeParam backend(20, 10);
  auto frame = [](Color c) {
    DrawList list;
    list.width = 20;
    list.height = 10;
    list.AddRect({1, 1, 5, 5}, c);
    return list;
  };
  const DrawList red = frame({1, 0, 0, 1}), green = frame({0, 1, 0, 1});
  DrawList handed = red;
  backend.PresentFrame(handed);
  EXPECT_TRUE(handed.Commands().empty()) << "nothing was shown before";
  handed = green;
  backend.PresentFrame(handed);
  EXPECT_EQ(handed, red);
  if constexpr (std::is_same_v<TypeParam, HeadlessBackend>) {
    EXPECT_EQ(backend.LastDrawList(), green);
    EXPECT_EQ(backend.PresentCount(), 2);
  }
}

TYPED_TEST(BackendContract, WallSecondsNeverGoBack) {
  TypeParam backend(20, 10);
  double last = backend.WallSeconds();
  EXPECT_GE(last, 0);
  for (int i = 0; i < 100; ++i) {
    const double now = backend.WallSeconds();
    EXPECT_GE(now, last);
    last = now;
  }
}

}  // namespace
}  // namespace Brixel::Engine
