/*
 * An always-on-top error box of fixed size shows a message wrapped beside a red round sign, with
 * an OK button below. The constructor paints before showing, so the first frame is already
 * complete. repeat() either counts the same message once more or swaps in a new one, then repaints
 * and presents. The wrapped lines are cached in lines_ and cleared only when the text changes.
 * handle() claims only events for this window and reports through `closed` whether the user
 * dismissed it.
 */
#include "platform/sdl/sdl_dialog.h"

#include <sstream>
#include <vector>

#include "platform/text.h"

namespace kv {

namespace {
constexpr int kWidth = 460;
constexpr int kHeight = 150;
constexpr int kMargin = 16;

// Greedy wrapping: each word joins the current line unless the joined line would render wider than
// `width`. A word starting a line is always taken, so an over-long word gets a line of its own and
// is not split. Empty or whitespace-only text gives no lines.
std::vector<std::string> wrap(const std::string& text, const FontSpec& font, int width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word, line;
  while (words >> word) {
    const std::string candidate = line.empty() ? word : line + ' ' + word;
    if (!line.empty() && render_text(candidate, font).width > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
}  // namespace

SdlDialog::SdlDialog(const std::string& text) : text_(text) {
  window_ = std::make_unique<SdlWindow>(WindowSpec{"Korvalen", kWidth, kHeight, true, nullptr},
                                        SDL_WINDOW_ALWAYS_ON_TOP);
  paint();
  window_->show();
}

// New text resets the count to 1 and clears lines_, so paint() wraps it anew. The same text only
// raises the count shown in the "(n times)" line.
void SdlDialog::repeat(const std::string& text) {
  if (text == text_) {
    ++count_;
  } else {
    text_ = text;
    lines_.clear();
    count_ = 1;
  }
  paint();
  window_->present_all();
}

void SdlDialog::paint() {
  const Surface s = window_->surface();
  Painter p(s, s.bounds());
  p.fill(s.bounds(), 0xF0F0F0);
  // The wrap width is 460 − 3·16 − 32 = 380 pixels: text starts at 2·16 + 32 = 64, right of the
  // sign, and ends one margin short of the right edge.
  const FontSpec font{13, false};
  // A round red sign, as error boxes have.
  p.ellipse(Rect::of(kMargin, kMargin, 32, 32), 0xA00000, 0xE03030);
  const TextBitmap x = render_text("X", FontSpec{16, true});
  p.mask(Mask{x.width, x.height, x.bits.data()}, kMargin + 16 - x.width / 2,
         kMargin + 16 - x.height / 2, 0xFFFFFF);
  // An error repeating every tick only changes its counter: the text is
  // wrapped once.
  if (lines_.empty()) lines_ = wrap(text_, font, kWidth - 3 * kMargin - 32);
  // The count line goes into a copy, so lines_ keeps only the wrapped message.
  std::vector<std::string> shown = lines_;
  // Appended piece by piece: GCC 12 sees a bogus overlap (-Wrestrict) in
  // "(" + std::string when it inlines it for Windows.
  if (count_ > 1)
    shown.push_back(std::string("(").append(std::to_string(count_)).append(" times)"));
  int y = kMargin;
  for (const std::string& line : shown) {
    const TextBitmap t = render_text(line, font);
    // Text stops at 150 − 48 = 102, above the button's top at 110. Lines that do not fit are
    // dropped, and the count line, being last, goes first.
    if (y + t.height > kHeight - 48) break;
    p.mask(Mask{t.width, t.height, t.bits.data()}, 2 * kMargin + 32, y, 0x000000);
    y += t.height;
  }
  // The button is centred: left 230 − 40 = 190, top 150 − 40 = 110, size 80×26.
  const Rect button = Rect::of(kWidth / 2 - 40, kHeight - 40, 80, 26);
  p.rectangle(button, 0x404040, 0xE0E0E0);
  const TextBitmap ok = render_text("OK", font);
  p.mask(Mask{ok.width, ok.height, ok.bits.data()}, button.left + (button.width() - ok.width) / 2,
         button.top + (button.height() - ok.height) / 2, 0x000000);
}

// Returns true when the event belongs to this window and is used here, false so the caller can
// pass other events on. Any mouse release in the window closes it, not only one on the button.
bool SdlDialog::handle(const SDL_Event& e, bool& closed) {
  closed = false;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.windowID != id()) return false;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) window_->present_all();
      return true;
    case SDL_KEYDOWN:
      if (e.key.windowID != id()) return false;
      if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_ESCAPE ||
          e.key.keysym.sym == SDLK_SPACE || e.key.keysym.sym == SDLK_KP_ENTER)
        closed = true;
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.windowID != id()) return false;
      closed = true;
      return true;
    default:
      return false;
  }
}

}  // namespace kv
