// The headless backend: deterministic input scripts, recorded output, and software-rendered screenshots.
#include "platform/backends/headless/HeadlessBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <utility>

#include "platform/backends/headless/SdlDrawListRenderer.h"
#include "platform/engine/Log.h"
#include "platform/store/OutputFile.h"

namespace Brixel::Engine {

namespace {

// Rasterises draw lists in memory and records what the engine hands over. Scripted events leave
// through the input queue, while the last presented frame, the audio commands and the opened URLs
// stay in members for later reading. A draw list becomes pixels in RasteriseToSurface, and the
// surface is then either copied into an RgbaImage or encoded as a PNG in a string and passed to
// ReplaceFile. SurfacePtr owns the surfaces along the way, so early returns release them too.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Returns null after logging the reason, so callers need not log the failure again.
SurfacePtr RasteriseToSurface(const DrawList& list, const SdlRendererOptions& options) {
  if (list.width <= 0 || list.height <= 0) {
    Log::Error("Cannot rasterise a frame of size " + std::to_string(list.width) + "x" +
               std::to_string(list.height));
    return nullptr;
  }
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    Log::Error(std::string("Cannot make a surface for the frame: ") + SDL_GetError());
    return nullptr;
  }
  // The software renderer draws straight into the surface's pixels without owning them, so the
  // surface must outlive it.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
  if (!renderer) {
    Log::Error(std::string("Cannot make a software renderer: ") + SDL_GetError());
    return nullptr;
  }
  {
    // The inner scope ends the drawer before SDL_DestroyRenderer, because it keeps the renderer
    // pointer and textures made from it.
    SdlDrawListRenderer drawer(renderer, options);
    drawer.Draw(list);
    SDL_RenderFlush(renderer);  // draws are batched until now
  }
  SDL_DestroyRenderer(renderer);
  return surface;
}

}  // namespace

HeadlessBackend::HeadlessBackend(int width, int height) : _width(width), _height(height) {}

// The queue gets the size members themselves, since a scripted resize takes effect only when its
// event is handed out.
std::vector<InputEvent> HeadlessBackend::PollEvents() {
  return _input.Poll(_width, _height);
}

void HeadlessBackend::Present(const DrawList& list) {
  _lastList = list;
  ++_presentCount;
}

// Swapping avoids copying the commands. The caller gets the previously presented list back in
// frame and must not take it for the new one.
void HeadlessBackend::PresentFrame(DrawList& frame) {
  std::swap(_lastList, frame);
  ++_presentCount;
}

void HeadlessBackend::PlayAudio(const std::vector<AudioCommand>& commands) {
  _audioLog.insert(_audioLog.end(), commands.begin(), commands.end());
}

void HeadlessBackend::OpenUrl(const std::string& url) {
  _openedUrls.push_back(url);
  Backend::OpenUrl(url);
}

namespace {
// The pixels of an SDL_PIXELFORMAT_RGBA32 surface, which is R, G, B, A in memory on every byte order.
RgbaImage ImageOf(const SDL_Surface& surface) {
  RgbaImage image;
  image.width = surface.w;
  image.height = surface.h;
  image.pixels.resize(static_cast<size_t>(surface.w) * static_cast<size_t>(surface.h) * 4);
  const auto* rows = static_cast<const uint8_t*>(surface.pixels);
  // Rows are copied one at a time because the surface's pitch may include padding, which the image
  // has none of. With width 3 and a pitch of 16, row 2 is read from byte 32 and written to byte
  // 24.
  for (int y = 0; y < surface.h; ++y)
    std::memcpy(&image.pixels[static_cast<size_t>(y) * static_cast<size_t>(surface.w) * 4],
                rows + static_cast<ptrdiff_t>(y) * surface.pitch, static_cast<size_t>(surface.w) * 4);
  return image;
}
// SDL's writes into a string, so that the PNG is encoded whole before any file is touched.
size_t AppendToString(SDL_RWops* stream, const void* data, size_t size, size_t count) {
  static_cast<std::string*>(stream->hidden.unknown.data1)
      ->append(static_cast<const char*>(data), size * count);
  // SDL expects the number of objects written, not bytes; a smaller number would signal a failed
  // write.
  return count;
}

// Frees only the stream; the string it filled belongs to WritePng.
int CloseStringStream(SDL_RWops* stream) {
  SDL_FreeRW(stream);
  return 0;
}

// Encodes the surface as a PNG and writes it whole to png: empty when done, otherwise why not.
std::string WritePng(SDL_Surface* surface, const std::filesystem::path& png) {
  std::string bytes;
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) return std::string("no memory for the picture: ") + SDL_GetError();
  stream->write = AppendToString;
  stream->close = CloseStringStream;
  stream->hidden.unknown.data1 = &bytes;
  // With freedst set, SDL_image closes the stream, so it must not be used or freed afterwards. A
  // reported success that produced no bytes counts as a failure.
  if (IMG_SavePNG_RW(surface, stream, /*freedst=*/1) != 0 || bytes.empty())
    return std::string("the picture could not be encoded: ") + IMG_GetError();
  return ReplaceFile(png, bytes);
}

}  // namespace

std::optional<RgbaImage> HeadlessBackend::Rasterise(const DrawList& list, const SdlRendererOptions& options) {
  SurfacePtr surface = RasteriseToSurface(list, options);
  if (!surface) return std::nullopt;
  return ImageOf(*surface);
}

std::string HeadlessBackend::SaveScreenshot(const DrawList& list, const std::filesystem::path& png) {
  SurfacePtr surface = RasteriseToSurface(list, {});
  if (!surface) return "the frame could not be drawn";
  return WritePng(surface.get(), png);
}

std::optional<RgbaImage> HeadlessBackend::ReadPng(const std::filesystem::path& png) {
  SurfacePtr loaded(IMG_Load(png.string().c_str()));
  if (!loaded) {
    Log::Error("Cannot read " + png.string() + ": " + IMG_GetError());
    return std::nullopt;
  }
  // Files may load as palette or RGB surfaces; converting them guarantees the four bytes per pixel
  // that ImageOf copies.
  SurfacePtr surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!surface) {
    Log::Error("Cannot convert " + png.string() + ": " + SDL_GetError());
    return std::nullopt;
  }
  return ImageOf(*surface);
}

bool HeadlessBackend::SavePng(const RgbaImage& image, const std::filesystem::path& png) {
  // SDL trusts the given size and pitch, so a short buffer would be read past its end. A 2x3 image
  // must hold exactly 24 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    Log::Error("Cannot write " + png.string() + ": the image has no pixels");
    return false;
  }
  // SDL only reads the pixels here, through a surface that borrows them.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()),
                                                        image.width, image.height, 32, image.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32));
  // Freeing this surface leaves the borrowed pixels alone; they remain the image's.
  const std::string problem = surface ? WritePng(surface.get(), png) : std::string(SDL_GetError());
  if (problem.empty()) return true;
  Log::Error("Cannot write " + png.string() + ": " + problem);
  return false;
}

std::string HeadlessBackend::SaveScreenshot(const std::filesystem::path& png) const {
  if (_lastList.width > 0 && _lastList.height > 0) return SaveScreenshot(_lastList, png);
  // Nothing presented yet (or a list without size): the screen's size, cleared.
  DrawList list = _lastList;
  list.width = _width;
  list.height = _height;
  // The copy keeps the list's clear colour and leaves the recorded frame unchanged.
  return SaveScreenshot(list, png);
}

}  // namespace Brixel::Engine
