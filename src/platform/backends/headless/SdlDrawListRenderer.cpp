// Draws a DrawList with an SDL_Renderer; sprites are rasterised at their on-screen size so they stay crisp.
#include "platform/backends/headless/SdlDrawListRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/resources/Resources.h"

namespace Brixel::Engine {
namespace fs = std::filesystem;

namespace {

// Removes every ` name="..."` (or '...') attribute from an opening tag.
void RemoveAttribute(std::string& tag, std::string_view name) {
  size_t pos = 0;
  while ((pos = tag.find(name, pos)) != std::string::npos) {
    bool boundary = pos > 0 && std::isspace(static_cast<unsigned char>(tag[pos - 1]));
    size_t i = pos + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (!boundary || i >= tag.size() || tag[i] != '=') {
      pos += name.size();
      continue;
    }
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) {
      pos += name.size();
      continue;
    }
    size_t close = tag.find(tag[i], i + 1);
    if (close == std::string::npos) return;
    tag.erase(pos - 1, close + 1 - (pos - 1));
    pos = pos - 1;
  }
}

// Keeps one runaway scale tween from asking for a huge surface.
constexpr int kMaxTextureSide = 4096;
// Fonts are few per game (a handful of sizes); past this many the whole set is reopened on demand.
constexpr size_t kMaxFonts = 48;

Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int ToPixels(float v) {
  return std::clamp(static_cast<int>(std::lround(v)), 1, kMaxTextureSide);
}

// Whole output pixels covered by a rectangle: its edges rounded to the nearest pixel boundary, the same
// rule the rasteriser uses for pixel centres. Far-off values are held where the integers cannot overflow.
SDL_Rect ToPixelRect(const ScreenRect& r) {
  auto edge = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1.0e6f, 1.0e6f))); };
  int x0 = edge(r.x), y0 = edge(r.y), x1 = edge(r.x + r.w), y1 = edge(r.y + r.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

std::optional<fs::path> FindFontFile(const std::vector<fs::path>& dirs, const char* file) {
  std::error_code ec;
  for (const auto& dir : dirs)
    if (fs::is_regular_file(dir / file, ec)) return dir / file;
  for (const auto& root : Resources::Roots())
    if (fs::is_regular_file(root / "Fonts" / file, ec)) return root / "Fonts" / file;
  return std::nullopt;
}

int TextWidth(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  return TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 ? w : 0;
}

// Breaks a paragraph between words so that every line fits the width (a single longer word keeps a line of
// its own).
std::string WrapParagraph(TTF_Font* font, const std::string& paragraph, int width) {
  if (TextWidth(font, paragraph) <= width) return paragraph;
  std::string out, line;
  size_t pos = 0;
  while (pos < paragraph.size()) {
    size_t space = paragraph.find(' ', pos);
    if (space == std::string::npos) space = paragraph.size();
    std::string word = paragraph.substr(pos, space - pos);
    pos = space + 1;
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
      continue;
    }
    std::string longer = line;
    longer.append(" ").append(word);
    if (TextWidth(font, longer) <= width) {
      line = std::move(longer);
    } else {
      out += line + '\n';
      line = word;
    }
  }
  return out + line;
}

// Wraps each paragraph of the text. Done here rather than by SDL_ttf, whose wrapping keeps the space at the
// break inside the line and so shifts right-aligned and centred lines.
std::string WrapAtWords(TTF_Font* font, const std::string& text, int width) {
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (start > 0) out += '\n';
    out += WrapParagraph(font, text.substr(start, end - start), width);
    start = end + 1;
  }
  return out;
}

}  // namespace

void SdlDrawListRenderer::TextureCache::Clear() {
  for (auto& [key, texture] : _order) SDL_DestroyTexture(texture);
  _order.clear();
  _byKey.clear();
}

SDL_Texture* SdlDrawListRenderer::TextureCache::Find(const std::string& key) {
  auto it = _byKey.find(key);
  if (it == _byKey.end()) return nullptr;
  _order.splice(_order.begin(), _order, it->second);
  return it->second->second;
}

void SdlDrawListRenderer::TextureCache::Insert(const std::string& key, SDL_Texture* texture) {
  _order.emplace_front(key, texture);
  _byKey[key] = _order.begin();
  while (_order.size() > _limit) {
    // SDL flushes queued draws that still use a texture before destroying it.
    SDL_DestroyTexture(_order.back().second);
    _byKey.erase(_order.back().first);
    _order.pop_back();
  }
}

SdlDrawListRenderer::SdlDrawListRenderer(SDL_Renderer* renderer, SdlRendererOptions options)
    : _renderer(renderer),
      _options(std::move(options)),
      _sprites(_options.maxTextures),
      _texts(_options.maxTextures) {
  // TTF_Init counts its callers, so pairing it with TTF_Quit here leaves other users unaffected.
  if (TTF_Init() == 0)
    _ttfReady = true;
  else
    Log::Error(std::string("Text is off: SDL_ttf could not start (") + TTF_GetError() + ")");
}

SdlDrawListRenderer::~SdlDrawListRenderer() {
  for (auto& [key, font] : _fonts) TTF_CloseFont(font);
  _fonts.clear();
  if (_ttfReady) TTF_Quit();
}

void SdlDrawListRenderer::Draw(const DrawList& list) {
  if (SDL_GetRendererOutputSize(_renderer, &_outputWidth, &_outputHeight) != 0) {
    _outputWidth = list.width;
    _outputHeight = list.height;
  }
  float sx = list.width > 0 ? static_cast<float>(_outputWidth) / static_cast<float>(list.width) : 1.0f;
  float sy = list.height > 0 ? static_cast<float>(_outputHeight) / static_cast<float>(list.height) : 1.0f;

  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, ToByte(list.clearColor.r), ToByte(list.clearColor.g),
                         ToByte(list.clearColor.b), ToByte(list.clearColor.a));
  SDL_RenderClear(_renderer);

  // The clip is changed only where it differs from the last command's: the commands under one scroll
  // view share theirs, so a frame sets it a few times at most.
  const ScreenRect output{0, 0, static_cast<float>(_outputWidth), static_cast<float>(_outputHeight)};
  SDL_RenderSetClipRect(_renderer, nullptr);
  bool clipOn = false;
  SDL_Rect clip{0, 0, 0, 0};
  _visible = output;
  for (const auto& cmd : list.Commands()) {
    ScreenRect r{cmd.rect.x * sx, cmd.rect.y * sy, cmd.rect.w * sx, cmd.rect.h * sy};
    if (!(r.w > 0) || !(r.h > 0)) continue;
    if (cmd.clipped) {
      SDL_Rect want = ToPixelRect({cmd.clip.x * sx, cmd.clip.y * sy, cmd.clip.w * sx, cmd.clip.h * sy});
      if (want.w <= 0 || want.h <= 0) continue;  // nothing of it can show
      if (!clipOn || !SDL_RectEquals(&want, &clip)) {
        SDL_RenderSetClipRect(_renderer, &want);
        clip = want;
        clipOn = true;
        _visible = output.Intersect({static_cast<float>(want.x), static_cast<float>(want.y),
                                     static_cast<float>(want.w), static_cast<float>(want.h)});
      }
    } else if (clipOn) {
      SDL_RenderSetClipRect(_renderer, nullptr);
      clipOn = false;
      _visible = output;
    }
    switch (cmd.kind) {
      case DrawCommand::Kind::Rect:
        DrawRect(cmd, r);
        break;
      case DrawCommand::Kind::Sprite:
        DrawSprite(cmd, r);
        break;
      case DrawCommand::Kind::Text:
        DrawText(cmd, r);
        break;
    }
  }
  // The caller may draw more (or take a screenshot) without our clip.
  if (clipOn) SDL_RenderSetClipRect(_renderer, nullptr);
}

void SdlDrawListRenderer::DrawRect(const DrawCommand& cmd, const ScreenRect& r) {
  if (cmd.color.a <= 0) return;
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b),
                         ToByte(cmd.color.a));
  SDL_FRect rect{r.x, r.y, r.w, r.h};
  SDL_RenderFillRectF(_renderer, &rect);
}

SDL_Texture* SdlDrawListRenderer::SpriteTexture(const std::string& name, int width, int height) {
  std::string key = name + "@" + std::to_string(width) + "x" + std::to_string(height);
  if (SDL_Texture* texture = _sprites.Find(key)) return texture;
  if (_warnedSprites.count(name)) return nullptr;

  auto info = Resources::Sprite(name);
  if (!info) {
    _warnedSprites.insert(name);
    Log::Warning("Sprite \"" + name + "\" not found: it is not drawn");
    return nullptr;
  }
  std::string file = info->file.string();
  SDL_Surface* surface = RasteriseSvg(*info, width, height);
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(_renderer, surface) : nullptr;
  if (surface) SDL_FreeSurface(surface);
  if (!texture) {
    _warnedSprites.insert(name);
    Log::Warning("Sprite \"" + name + "\": " + file + " could not be rasterised (" + SDL_GetError() + ")");
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  _sprites.Insert(key, texture);
  return texture;
}

SDL_Surface* SdlDrawListRenderer::RasteriseSvg(const SpriteInfo& info, int width, int height) {
  std::ifstream in(info.file, std::ios::binary);
  if (!in) {
    SDL_SetError("cannot read the file");
    return nullptr;
  }
  std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // SDL_image keeps the drawing's proportions, so a sprite stretched on screen would come out too small
  // in one direction and be blurred by scaling. Giving the drawing the wanted size with
  // preserveAspectRatio="none" rasterises it stretched, at full resolution.
  float want = static_cast<float>(width) / static_cast<float>(height);
  float natural = info.pixelHeight > 0 ? info.pixelWidth / info.pixelHeight : want;
  if (std::abs(want / natural - 1) > 0.01f) {
    if (auto tag = FindSvgTag(svg)) {
      std::string head = svg.substr(tag->first, tag->second);
      for (const char* name : {"width", "height", "preserveAspectRatio"}) RemoveAttribute(head, name);
      std::string extra = " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                          "\" preserveAspectRatio=\"none\"";
      if (head.find("viewBox") == std::string::npos)
        extra += " viewBox=\"0 0 " + std::to_string(info.pixelWidth) + " " +
                 std::to_string(info.pixelHeight) + "\"";
      head.insert(4, extra);
      svg = svg.substr(0, tag->first) + head + svg.substr(tag->first + tag->second);
    }
  }
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return surface;
}

void SdlDrawListRenderer::DrawSprite(const DrawCommand& cmd, const ScreenRect& r) {
  float fill = std::clamp(cmd.fillAmount, 0.0f, 1.0f);
  if (fill <= 0 || cmd.color.a <= 0) return;
  // Anything wholly off screen or outside its clip, whatever its rotation, is skipped before it costs a
  // rasterisation.
  float reach = std::hypot(r.w, r.h) / 2;
  float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  if (!ScreenRect{cx - reach, cy - reach, reach * 2, reach * 2}.Overlaps(_visible)) return;

  // Rasterised at the full rectangle's size, so a fill animation reuses one texture.
  int width = ToPixels(r.w), height = ToPixels(r.h);
  SDL_Texture* texture = SpriteTexture(cmd.sprite, width, height);
  if (!texture) return;
  int texW = 0, texH = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);

  SDL_Rect src{0, 0, texW, texH};
  SDL_FRect dst{r.x, r.y, r.w, r.h};
  if (fill < 1) {
    src.w = static_cast<int>(std::lround(static_cast<float>(texW) * fill));
    if (src.w <= 0) return;
    dst.w = r.w * fill;
    // A mirrored sprite shows its left part on the right: the whole filled image is mirrored.
    if (cmd.flipX) dst.x = r.x + r.w - dst.w;
  }
  SDL_FPoint centre{r.x + r.w / 2 - dst.x, r.h / 2};
  int flip = (cmd.flipX ? SDL_FLIP_HORIZONTAL : 0) | (cmd.flipY ? SDL_FLIP_VERTICAL : 0);

  SDL_SetTextureColorMod(texture, ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b));
  SDL_SetTextureAlphaMod(texture, ToByte(cmd.color.a));
  SDL_RenderCopyExF(_renderer, texture, &src, &dst, cmd.rotation, &centre,
                    static_cast<SDL_RendererFlip>(flip));
}

TTF_Font* SdlDrawListRenderer::Font(bool bold, int pixelSize) {
  if (!_ttfReady) return nullptr;
  if (auto it = _fonts.find({bold, pixelSize}); it != _fonts.end()) return it->second;
  if (_fonts.size() >= kMaxFonts) {
    for (auto& [key, font] : _fonts) TTF_CloseFont(font);
    _fonts.clear();
  }
  auto file = bold ? FindFontFile(_options.fontDirs, "DejaVuSans-Bold.ttf") : std::nullopt;
  if (!file) file = FindFontFile(_options.fontDirs, "DejaVuSans.ttf");
  TTF_Font* font = file ? TTF_OpenFont(file->string().c_str(), pixelSize) : nullptr;
  if (!font) {
    if (!_fontMissingLogged) {
      _fontMissingLogged = true;
      std::string where =
          file ? file->string() + " could not be opened (" + TTF_GetError() + ")"
               : "DejaVuSans.ttf was found neither in the system fonts nor in the assets' Fonts/";
      Log::Error("Texts are not drawn: " + where);
    }
    return nullptr;
  }
  _fonts[{bold, pixelSize}] = font;
  return font;
}

void SdlDrawListRenderer::DrawText(const DrawCommand& cmd, const ScreenRect& r) {
  if (cmd.text.empty() || cmd.color.a <= 0) return;
  float scale = cmd.rect.h > 0 ? r.h / cmd.rect.h : 1.0f;
  int pixelSize = std::clamp(static_cast<int>(std::lround(cmd.fontSize * scale)), 1, 512);
  int wrapWidth = std::max(1, static_cast<int>(std::floor(r.w)));
  int align = cmd.hAlign == HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
              : cmd.hAlign == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_CENTER;

  // Texts are rendered white and tinted, so a colour change reuses the texture.
  std::string key = std::to_string(pixelSize) + (cmd.bold ? "b" : "r") + std::to_string(wrapWidth) + ":" +
                    std::to_string(align) + ":" + cmd.text;
  SDL_Texture* texture = _texts.Find(key);
  if (!texture) {
    TTF_Font* font = Font(cmd.bold, pixelSize);
    if (!font) return;
    SDL_Color white{255, 255, 255, 255};
    std::string lines = WrapAtWords(font, cmd.text, wrapWidth);
    SDL_Surface* surface = nullptr;
    if (lines.find('\n') == std::string::npos) {
      surface = TTF_RenderUTF8_Blended(font, lines.c_str(), white);
    } else {
      // The breaks are already made: SDL_ttf only lays the lines out and aligns them.
      TTF_SetFontWrappedAlign(font, align);
      surface = TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), white, 0);
    }
    if (!surface) return;  // for example a text of only line breaks
    texture = SDL_CreateTextureFromSurface(_renderer, surface);
    SDL_FreeSurface(surface);
    if (!texture) return;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    _texts.Insert(key, texture);
  }

  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  float x = cmd.hAlign == HAlign::Left    ? r.x
            : cmd.hAlign == HAlign::Right ? r.x + r.w - static_cast<float>(w)
                                          : r.x + (r.w - static_cast<float>(w)) / 2;
  float y = cmd.vAlign == VAlign::Top      ? r.y
            : cmd.vAlign == VAlign::Bottom ? r.y + r.h - static_cast<float>(h)
                                           : r.y + (r.h - static_cast<float>(h)) / 2;
  // Whole pixels keep glyph edges sharp.
  SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), w, h};
  SDL_SetTextureColorMod(texture, ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b));
  SDL_SetTextureAlphaMod(texture, ToByte(cmd.color.a));
  SDL_RenderCopy(_renderer, texture, nullptr, &dst);
}

}  // namespace Brixel::Engine
