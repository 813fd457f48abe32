// Frame after frame, the presented draw list holds exactly what the systems drew, whatever earlier frames
// held.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/DrawList.h"
#include "platform/engine/World.h"

namespace {

using Brixel::Engine::Color;
using Brixel::Engine::DrawCommand;
using Brixel::Engine::DrawList;
using Brixel::Engine::HAlign;
using Brixel::Engine::HeadlessBackend;
using Brixel::Engine::VAlign;
using Brixel::Engine::World;

// A command with no field at its default value.
DrawCommand Loaded(int n) {
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.rect = {1.0f + static_cast<float>(n), 2, 3, 4};
  cmd.color = {0.1f, 0.2f, 0.3f, 0.4f};
  cmd.sprite = "Sprites/Game/SomeLongSpriteName" + std::to_string(n);
  cmd.rotation = 33;
  cmd.fillAmount = 0.25f;
  cmd.flipX = cmd.flipY = true;
  cmd.text = "a text long enough to live outside the string " + std::to_string(n);
  cmd.fontSize = 40;
  cmd.hAlign = HAlign::Right;
  cmd.vAlign = VAlign::Bottom;
  cmd.bold = true;
  cmd.clipped = true;
  cmd.clip = {5, 6, 7, 8};
  return cmd;
}

DrawCommand Plain(int n) {
  DrawCommand cmd;
  cmd.rect = {static_cast<float>(n), 0, 10, 10};
  return cmd;
}

// Draws, in each frame, what the test put up for that frame, through DrawList::Add.
class ScriptedSystem : public Brixel::Engine::System {
 public:
  std::vector<DrawCommand> next;
  void OnDraw(DrawList& list) override {
    for (const DrawCommand& want : next) {
      DrawCommand& cmd = list.Add();
      // Only the fields that differ from a new command are written, as the real systems do.
      const DrawCommand fresh;
      if (want.kind != fresh.kind) cmd.kind = want.kind;
      if (!(want.rect == fresh.rect)) cmd.rect = want.rect;
      if (!(want.color == fresh.color)) cmd.color = want.color;
      if (want.sprite != fresh.sprite) cmd.sprite = want.sprite;
      if (want.rotation != fresh.rotation) cmd.rotation = want.rotation;
      if (want.fillAmount != fresh.fillAmount) cmd.fillAmount = want.fillAmount;
      if (want.flipX != fresh.flipX) cmd.flipX = want.flipX;
      if (want.flipY != fresh.flipY) cmd.flipY = want.flipY;
      if (want.text != fresh.text) cmd.text = want.text;
      if (want.fontSize != fresh.fontSize) cmd.fontSize = want.fontSize;
      if (want.hAlign != fresh.hAlign) cmd.hAlign = want.hAlign;
      if (want.vAlign != fresh.vAlign) cmd.vAlign = want.vAlign;
      if (want.bold != fresh.bold) cmd.bold = want.bold;
      if (want.clipped != fresh.clipped) cmd.clipped = want.clipped;
      if (!(want.clip == fresh.clip)) cmd.clip = want.clip;
    }
  }
};

TEST(DrawListTest, EachFrameShowsOnlyItsOwnCommandsWhateverTheFramesBeforeDrew) {
  HeadlessBackend backend(200, 100);
  World world;
  world.SetBackend(&backend);
  auto owned = std::make_unique<ScriptedSystem>();
  ScriptedSystem* system = owned.get();
  world.AddSystem(std::move(owned));

  const std::vector<std::pair<std::string, std::vector<DrawCommand>>> frames = {
      {"loaded", {Loaded(1), Loaded(2), Loaded(3)}},
      {"plain after loaded", {Plain(1), Plain(2)}},
      {"more than before", {Plain(3), Loaded(4), Plain(4), Plain(5), Loaded(5)}},
      {"nothing", {}},
      {"one", {Plain(6)}},
      {"loaded again", {Loaded(7), Plain(7), Loaded(8)}},
  };
  for (const auto& [name, commands] : frames) {
    SCOPED_TRACE(name);
    system->next = commands;
    world.Step();
    EXPECT_EQ(backend.LastDrawList().Commands(), commands);
    // A list built outside the frame draws the same.
    EXPECT_EQ(world.BuildDrawList().Commands(), commands);
  }
}

}  // namespace
