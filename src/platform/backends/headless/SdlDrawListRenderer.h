// Draws one frame's DrawList with an SDL_Renderer: filled rectangles, SVG sprites and UTF-8 texts.
#pragma once

#include <cstddef>
#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/DrawList.h"
#include "platform/resources/Resources.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Brixel::Engine {

struct SdlRendererOptions {
  // Most textures (rasterised sprites and rendered texts, each) kept alive between frames.
  size_t maxTextures = 256;
  // Folders searched first for DejaVuSans.ttf / DejaVuSans-Bold.ttf; the asset roots' "Fonts/" come after.
  std::vector<std::filesystem::path> fontDirs = {"/usr/share/fonts/truetype/dejavu"};
};

class SdlDrawListRenderer {
 public:
  // The SDL_Renderer is borrowed: destroy this object before the renderer.
  explicit SdlDrawListRenderer(SDL_Renderer* renderer, SdlRendererOptions options = {});
  ~SdlDrawListRenderer();
  SdlDrawListRenderer(const SdlDrawListRenderer&) = delete;
  SdlDrawListRenderer& operator=(const SdlDrawListRenderer&) = delete;

  // Clears to the list's colour and draws its commands in order; the caller presents. A list whose size
  // differs from the renderer's output is scaled to fill it. A clipped command draws only inside its
  // clip (rounded to whole pixels); the renderer is left without a clip.
  void Draw(const DrawList& list);

  // The sprite's SVG drawn at exactly width x height pixels (stretched if the proportions differ); the
  // caller frees the surface. nullptr on failure, with SDL's error set.
  static SDL_Surface* RasteriseSvg(const SpriteInfo& info, int width, int height);

  size_t CachedSpriteTextures() const { return _sprites.Size(); }
  size_t CachedTextTextures() const { return _texts.Size(); }

 private:
  // Least-recently-used textures by key; the oldest is destroyed once the cache is over its limit.
  class TextureCache {
   public:
    explicit TextureCache(size_t limit) : _limit(limit < 1 ? 1 : limit) {}
    ~TextureCache() { Clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    void Clear();
    SDL_Texture* Find(const std::string& key);
    void Insert(const std::string& key, SDL_Texture* texture);
    size_t Size() const { return _order.size(); }

   private:
    size_t _limit;
    std::list<std::pair<std::string, SDL_Texture*>> _order;  // most recent first
    std::unordered_map<std::string, std::list<std::pair<std::string, SDL_Texture*>>::iterator> _byKey;
  };

  void DrawRect(const DrawCommand& cmd, const ScreenRect& r);
  void DrawSprite(const DrawCommand& cmd, const ScreenRect& r);
  void DrawText(const DrawCommand& cmd, const ScreenRect& r);
  SDL_Texture* SpriteTexture(const std::string& name, int width, int height);
  TTF_Font* Font(bool bold, int pixelSize);

  SDL_Renderer* _renderer;
  SdlRendererOptions _options;
  bool _ttfReady = false;
  TextureCache _sprites;
  TextureCache _texts;
  std::map<std::pair<bool, int>, TTF_Font*> _fonts;
  std::set<std::string> _warnedSprites;
  bool _fontMissingLogged = false;
  int _outputWidth = 0, _outputHeight = 0;
  ScreenRect _visible;  // output pixels the current command can reach: the output within its clip
};

}  // namespace Brixel::Engine
