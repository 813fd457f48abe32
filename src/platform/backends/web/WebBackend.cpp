/*
 * Turns a draw list into two flat buffers, one of floats and one of NUL-terminated strings, and
 * passes them with sounds and links to the page's Module.brixelPage object. Both present calls go
 * through Show, which compares the list with the kept frame and calls Draw only on a difference;
 * the caller then keeps the new list for the next comparison. Redraw sends that kept frame again,
 * without comparing or counting.
 */
#include "platform/backends/web/WebBackend.h"

#include <emscripten.h>

#include <utility>

// clang-format off
EM_JS(void, brixel_page_present, (const float* commands, int count, const char* strings, int stringsLength,
                                  float r, float g, float b, float a, int width, int height), {
  Module.brixelPage.present(HEAPF32, commands >> 2, count, HEAPU8, strings, stringsLength, [r, g, b, a], width,
                            height);
});

EM_JS(void, brixel_page_audio, (int kind, int source, const char* clip, int loop, int mute, float volume), {
  Module.brixelPage.audio(kind, source, UTF8ToString(clip), loop !== 0, mute !== 0, volume);
});

EM_JS(void, brixel_page_open_url, (const char* url), { Module.brixelPage.openUrl(UTF8ToString(url)); });
// clang-format on

namespace Brixel::Engine {

WebBackend::WebBackend(int width, int height) : _width(width), _height(height) {}

std::vector<InputEvent> WebBackend::PollEvents() {
  return _input.Poll(_width, _height);
}

float WebBackend::StringOffset(const std::string& text) {
  // The offset is the buffer's size before the append, so it marks the text's first byte. With
  // "ab" and then "c", the offsets are 0 and 3, and a second "ab" gets 0 again.
  const auto [it, added] = _offsets.try_emplace(text, static_cast<float>(_strings.size()));
  if (added) {
    _strings.append(text);
    _strings.push_back('\0');
  }
  return it->second;
}

void WebBackend::Present(const DrawList& list) {
  if (Show(list)) _shown = list;
}

void WebBackend::PresentFrame(DrawList& frame) {
  // The swap has to follow Show, which still needs the old frame for its comparison. The caller
  // gets the previous frame's list back, or its own list untouched when nothing was drawn.
  if (Show(frame)) std::swap(_shown, frame);
}

void WebBackend::Redraw() {
  if (_presentCount > 0) Draw(_shown);
}

bool WebBackend::Show(const DrawList& list) {
  // The count check lets the first list through even if it equals the default-constructed _shown.
  if (_presentCount > 0 && list == _shown) return false;
  ++_presentCount;
  Draw(list);
  return true;
}

void WebBackend::Draw(const DrawList& list) {
  // The offsets point into _strings, so the two must be cleared together.
  _floats.clear();
  _strings.clear();
  _offsets.clear();
  _floats.reserve(list.Commands().size() * kFloatsPerCommand);
  for (const DrawCommand& cmd : list.Commands()) {
    // -1 means no string, since 0 is the valid offset of the first text.
    float stringAt = -1;
    if (cmd.kind == DrawCommand::Kind::Sprite) stringAt = StringOffset(cmd.sprite);
    if (cmd.kind == DrawCommand::Kind::Text) stringAt = StringOffset(cmd.text);
    // One bit per switch: a command that is both flipped in x and clipped gives 1 + 8 = 9.
    const int flags = (cmd.flipX ? 1 : 0) | (cmd.flipY ? 2 : 0) | (cmd.bold ? 4 : 0) | (cmd.clipped ? 8 : 0);
    const float record[kFloatsPerCommand] = {static_cast<float>(cmd.kind),
                                             cmd.rect.x,
                                             cmd.rect.y,
                                             cmd.rect.w,
                                             cmd.rect.h,
                                             cmd.color.r,
                                             cmd.color.g,
                                             cmd.color.b,
                                             cmd.color.a,
                                             stringAt,
                                             cmd.rotation,
                                             cmd.fillAmount,
                                             static_cast<float>(flags),
                                             cmd.fontSize,
                                             static_cast<float>(cmd.hAlign),
                                             static_cast<float>(cmd.vAlign),
                                             cmd.clip.x,
                                             cmd.clip.y,
                                             cmd.clip.w,
                                             cmd.clip.h};
    _floats.insert(_floats.end(), record, record + kFloatsPerCommand);
  }
  const Color& clear = list.clearColor;
  // The count is in commands, not floats. The next Draw overwrites these buffers, so the pointers
  // serve for this call only.
  brixel_page_present(_floats.data(), static_cast<int>(list.Commands().size()), _strings.data(),
                      static_cast<int>(_strings.size()), clear.r, clear.g, clear.b, clear.a, list.width,
                      list.height);
}

void WebBackend::PlayAudio(const std::vector<AudioCommand>& commands) {
  for (const AudioCommand& command : commands)
    brixel_page_audio(static_cast<int>(command.kind), command.source, command.clip.c_str(),
                      command.loop ? 1 : 0, command.mute ? 1 : 0, command.volume);
}

double WebBackend::WallSeconds() {
  return emscripten_get_now() / 1000.0;
}

void WebBackend::OpenUrl(const std::string& url) {
  brixel_page_open_url(url.c_str());
}

}  // namespace Brixel::Engine
