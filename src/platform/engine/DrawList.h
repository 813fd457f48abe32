// The boundary between the engine and a backend: what to draw this frame, in screen pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Brixel::Engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static Color FromHex(uint32_t rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
  }
};

// Screen rectangle in pixels: origin at the top-left corner, y grows downwards.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  // Whether the two share any area (touching edges do not count).
  bool Overlaps(const ScreenRect& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  // The common part of the two; zero-sized (at the nearer corner) when they do not overlap.
  ScreenRect Intersect(const ScreenRect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct DrawCommand {
  // Every field has its default below; a constructor of its own keeps DrawList::Add's value-initialisation
  // from zeroing the whole command first.
  DrawCommand() {}

  enum class Kind { Rect, Sprite, Text } kind = Kind::Rect;
  ScreenRect rect;  // final on-screen rectangle
  Color color;      // fill colour (Rect), tint (Sprite), text colour (Text)
  // Sprite
  std::string sprite;    // resource name, for example "Sprites/Game/Block1"
  float rotation = 0;    // degrees, clockwise on screen, about the rectangle's centre
  float fillAmount = 1;  // horizontal fill: the left fraction of the sprite that is shown
  bool flipX = false, flipY = false;
  // Text
  std::string text;     // UTF-8
  float fontSize = 16;  // pixels
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool bold = false;
  // Clipping (for scroll views): when set, nothing is drawn outside `clip`, in the same pixels as `rect`.
  bool clipped = false;
  ScreenRect clip;
  friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

class World;

// Everything of one frame, already in back-to-front order. Commands come only through Add (and the helpers
// built on it): while the world builds a frame it hands the list the commands of the frame before, and a
// command made any other way would leave one of those unused and the spare commands growing frame by frame.
struct DrawList {
  int width = 0, height = 0;
  Color clearColor = Color::Black();

  const std::vector<DrawCommand>& Commands() const { return _commands; }
  // Appends a command in its default state. It takes over the storage of a spare command's names and
  // texts, so a steady frame allocates no strings.
  DrawCommand& Add();
  void AddRect(ScreenRect r, Color c) {
    DrawCommand& cmd = Add();
    cmd.kind = DrawCommand::Kind::Rect;
    cmd.rect = r;
    cmd.color = c;
  }
  // Hands each command from `first` on to `keep`, which may change it; those it returns false for leave the
  // list (in order, the others stay) and become spare commands.
  template <typename Keep>
  void KeepFrom(size_t first, Keep keep);
  // The commands of earlier frames that Add may still reuse.
  size_t SpareCount() const { return _spare.size(); }
  // Equal lists draw the same pixels.
  friend bool operator==(const DrawList& a, const DrawList& b) {
    return a.width == b.width && a.height == b.height && a.clearColor == b.clearColor &&
           a._commands == b._commands;
  }

 private:
  friend class World;
  std::vector<DrawCommand> _commands;
  std::vector<DrawCommand> _spare;  // commands of an earlier frame, to be reused by Add
  static void TakeStorage(std::string& to, std::string& from) {
    if (from.capacity() <= to.capacity()) return;
    to = std::move(from);
    to.clear();
  }
};

inline DrawCommand& DrawList::Add() {
  DrawCommand& cmd = _commands.emplace_back();
  if (!_spare.empty()) {
    // Only the storage of the strings is taken over, and only where it is not inside the old command (short
    // strings are); the new command keeps its default values.
    DrawCommand& old = _spare.back();
    TakeStorage(cmd.sprite, old.sprite);
    TakeStorage(cmd.text, old.text);
    _spare.pop_back();
  }
  return cmd;
}

template <typename Keep>
void DrawList::KeepFrom(size_t first, Keep keep) {
  size_t kept = first;
  for (size_t i = first; i < _commands.size(); ++i) {
    if (!keep(_commands[i])) continue;
    if (kept != i) std::swap(_commands[kept], _commands[i]);
    ++kept;
  }
  for (size_t i = kept; i < _commands.size(); ++i) _spare.push_back(std::move(_commands[i]));
  _commands.resize(kept);
}

}  // namespace Brixel::Engine
