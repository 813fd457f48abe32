// Drawing of images and texts into the frame's draw list.
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/resources/Resources.h"

namespace Brixel::Engine {

// Turns an image's or a text's settings and the context of one draw into at most one command in
// the draw list. Colour and area are checked first, so a fully transparent or empty element
// returns before anything is added. Images also fit and crop their rectangle, with a sprite size
// cached from the resources.
Color Graphic::FinalColor(float groupAlpha) const {
  return {color.r * _rendererColor.r, color.g * _rendererColor.g, color.b * _rendererColor.b,
          color.a * _rendererColor.a * groupAlpha};
}

std::optional<Vec2> Image::SpriteSize() const {
  // A failed look-up is cached too, so an unknown sprite is not asked for again until the name
  // changes.
  if (!_cacheValid || _cachedSprite != sprite) {
    _cachedSprite = sprite;
    _cacheValid = true;
    _cachedSize.reset();
    if (!sprite.empty())
      if (auto info = Resources::Sprite(sprite)) _cachedSize = Vec2{info->pixelWidth, info->pixelHeight};
  }
  return _cachedSize;
}

void Image::SetNativeSize() {
  if (auto size = SpriteSize()) rectTransform()->sizeDelta = *size;
}

void Image::AppendDraw(DrawList& list, const GraphicDrawContext& context) const {
  Color c = FinalColor(context.alpha);
  if (c.a <= 0) return;
  float fill = type == Type::Filled ? Clamp01(fillAmount) : 1.0f;
  if (fill <= 0) return;
  ScreenRect r = context.rect;
  if (preserveAspect && !sprite.empty())
    if (auto size = SpriteSize(); size && size->x > 0 && size->y > 0 && r.w > 0 && r.h > 0) {
      // The smaller ratio keeps both sides inside: a 100×50 sprite in a 200×200 rectangle gets k =
      // 2, becomes 200×100 and moves down by 50.
      float k = std::min(r.w / size->x, r.h / size->y);
      float w = size->x * k, h = size->y * k;
      r = {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
    }
  if (r.w <= 0 || r.h <= 0) return;

  DrawCommand& cmd = list.Add();
  cmd.color = c;
  cmd.rotation = context.rotation;
  cmd.flipX = context.flipX;
  cmd.flipY = context.flipY;
  if (sprite.empty()) {
    cmd.kind = DrawCommand::Kind::Rect;
    // A plain rectangle has no picture to crop: its fill is a narrower rectangle from the left.
    r.w *= fill;
    // Mirrored, the bar grows from the right: width 100 at fill 0.25 leaves 25 and shifts x by 75.
    if (context.flipX) r.x += context.rect.w - r.w;
  } else {
    cmd.kind = DrawCommand::Kind::Sprite;
    cmd.sprite = sprite;
    cmd.fillAmount = fill;
  }
  cmd.rect = r;
}

void Text::AppendDraw(DrawList& list, const GraphicDrawContext& context) const {
  if (text.empty()) return;
  Color c = FinalColor(context.alpha);
  if (c.a <= 0 || context.rect.w <= 0 || context.rect.h <= 0) return;
  DrawCommand& cmd = list.Add();
  cmd.kind = DrawCommand::Kind::Text;
  cmd.rect = context.rect;
  cmd.color = c;
  cmd.text = text;
  // The rectangle is already in pixels, but the font size is still in canvas units.
  cmd.fontSize = fontSize * context.scale;
  cmd.hAlign = hAlign;
  cmd.vAlign = vAlign;
  cmd.bold = bold;
}

}  // namespace Brixel::Engine
