// The alert: its texts, its size fitted to them, and the OK and close buttons that report themselves and
// close it (an alert that asks runs its action on OK first).
#include "screens/popups/AlertPopup.h"

#include <algorithm>
#include <cmath>

#include "analytics/Constants.h"

namespace Brixel::Game::Popups {
using namespace Brixel::Engine;

namespace {

// Line height and the width of an average glyph, in ems, of the game's sans font: an estimate on the
// generous side, since the renderers wrap with the real glyphs and the box must hold what they draw.
constexpr float kLineHeight = 1.3f;
constexpr float kGlyphWidth = 0.58f;

// The lines a text takes when wrapped between words at `width`.
int EstimatedLines(const std::string& text, float fontSize, float width) {
  const float glyph = fontSize * kGlyphWidth;
  const int perLine = std::max(1, static_cast<int>(width / glyph));
  int lines = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    int used = 0;
    int paragraphLines = 1;
    size_t i = start;
    while (i < end) {
      size_t space = text.find(' ', i);
      if (space == std::string::npos || space > end) space = end;
      // Bytes stand for glyphs: an overcount for the odd accented letter, which only leaves room.
      const int word = static_cast<int>(space - i);
      if (used > 0 && used + 1 + word > perLine) {
        ++paragraphLines;
        used = 0;
      }
      used += (used > 0 ? 1 : 0) + word;
      while (used > perLine) {
        ++paragraphLines;
        used -= perLine;
      }
      i = space + 1;
    }
    lines += paragraphLines;
    start = end + 1;
  }
  return lines;
}

}  // namespace

void AlertPopup::SetTitle(const std::string& title) {
  if (titleText) titleText->text = title;
}

void AlertPopup::SetText(const std::string& text) {
  if (!bodyText) return;
  bodyText->text = text;
  auto* body = bodyText->GetComponent<RectTransform>();
  auto* root = GetComponent<RectTransform>();
  if (!body || !root) return;
  if (_bodyFontSize <= 0) _bodyFontSize = bodyText->fontSize;
  // The template's body box is the least the popup gives a text; a longer one grows the popup by what it
  // needs more, and a text too long for the tallest popup gets a smaller font.
  const float templateHeight = body->sizeDelta.y - _grownBy;
  const float width = body->sizeDelta.x;
  float size = _bodyFontSize;
  float needed = 0;
  for (;; size -= 1) {
    needed = static_cast<float>(EstimatedLines(text, size, width)) * size * kLineHeight;
    const float grow = std::max(0.0f, needed - templateHeight);
    if (root->sizeDelta.y - _grownBy + grow <= kMaxHeight || size <= kMinBodyFontSize) break;
  }
  bodyText->fontSize = size;
  const float grow = std::max(0.0f, needed - templateHeight);
  const float change = grow - _grownBy;
  _grownBy = grow;
  root->sizeDelta.y += change;
  body->sizeDelta.y += change;
  if (frame) frame->sizeDelta.y += change;
  if (button) button->anchoredPosition.y -= change;
}

void AlertPopup::SetConfirmation(const std::string& label, std::function<void()> onConfirmed) {
  if (buttonText) buttonText->text = label;
  _onConfirmed = std::move(onConfirmed);
}

void AlertPopup::OnButtonPressed() {
  ReportClick(Orvane::Constants::Buttons::Ok);
  if (auto confirmed = std::move(_onConfirmed)) confirmed();
  Close();
}

void AlertPopup::OnCloseButtonPressed() {
  ReportClick(Orvane::Constants::Buttons::Close);
  Close();
}

}  // namespace Brixel::Game::Popups
