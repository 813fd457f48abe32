// Drawn UI elements: the Graphic base, Image (sprite or plain rectangle) and Text.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace Brixel::Engine {

// What the UI system knows about an element when it draws it.
struct GraphicDrawContext {
  ScreenRect rect;                    // on-screen rectangle, top-left pixels
  float alpha = 1;                    // product of the CanvasGroup alphas above
  float rotation = 0;                 // degrees, clockwise on screen
  float scale = 1;                    // canvas units to pixels, with the local scales (for font sizes)
  bool flipX = false, flipY = false;  // from negative scales
};

class Graphic : public UiBehaviour {
 public:
  Color color = Color::White();
  // Whether the pointer can hit this element (a hit on a transparent element still counts).
  bool raycastTarget = true;

  // A second colour multiplied in when drawing, owned by the widgets (button tint, toggle mark).
  Color RendererColor() const { return _rendererColor; }
  void SetRendererColor(Color c) { _rendererColor = c; }
  void SetRendererAlpha(float a) { _rendererColor.a = a; }
  // color × renderer colour, with the alpha multiplied by groupAlpha.
  Color FinalColor(float groupAlpha) const;

  virtual void AppendDraw(DrawList& list, const GraphicDrawContext& context) const = 0;

 private:
  Color _rendererColor = Color::White();
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };

  std::string sprite;  // resource name; empty draws a plain rectangle of the colour
  Type type = Type::Simple;
  float fillAmount = 1;         // Filled: the left fraction shown
  bool preserveAspect = false;  // fit the sprite's proportions inside the rectangle, centred

  // The sprite's size in pixels, if it is known to the resources.
  std::optional<Vec2> SpriteSize() const;
  // Sets the rectangle's size to the sprite's pixel size.
  void SetNativeSize();

  void AppendDraw(DrawList& list, const GraphicDrawContext& context) const override;

 private:
  mutable std::string _cachedSprite;
  mutable std::optional<Vec2> _cachedSize;
  mutable bool _cacheValid = false;
};

class Text : public Graphic {
 public:
  Text() {
    raycastTarget = false;
    color = {0.196f, 0.196f, 0.196f, 1};
  }

  std::string text;     // UTF-8
  float fontSize = 24;  // canvas units (reference pixels)
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool bold = false;

  void AppendDraw(DrawList& list, const GraphicDrawContext& context) const override;
};

}  // namespace Brixel::Engine
