// The labels' bitmap face: every auto-sized caption stored with the forms must
// come out at its stored size, and every byte a caption can hold has a glyph.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/text.h"
#include "playfield/unit1.h"
#include "results/unit2.h"

using namespace kv;

namespace {

TEST(LabelText, EveryStoredAutoSizedCaptionHasItsStoredSize) {
  int checked = 0;
  for (const FormDef* form : {&kForm1Layout, &kForm2Layout})
    for (const ComponentDef& c : form->components) {
      if (c.kind != Kind::Label || !c.auto_size) continue;
      const std::string caption = c.caption ? c.caption : "";
      const TextBitmap t = render_text(caption, FontSpec{std::abs(c.font.height), c.font.bold});
      EXPECT_EQ(t.width, c.width) << c.name << " \"" << caption << "\"";
      EXPECT_EQ(t.height, c.height) << c.name << " \"" << caption << "\"";
      ++checked;
    }
  EXPECT_GT(checked, 0);  // the forms were read at all
}

TEST(LabelText, EachEmHeightTakesItsFace) {
  const struct {
    int em, line;
  } cases[] = {{-11, 13}, {-12, 13}, {-13, 16}, {-32, 37}, {8, 13}, {20, 16}, {40, 37}};
  for (const auto& c : cases) {
    EXPECT_EQ(line_height_for(c.em), c.line) << c.em;
    EXPECT_EQ(render_text("A", FontSpec{c.em, true}).height, c.line) << c.em;
  }
}

TEST(LabelText, EveryPrintableCharacterIsDrawnInEveryFace) {
  for (const int em : {11, 13, 32})
    for (int code = 0x21; code <= 0xFF; ++code) {
      if (code == 0xA0 || code == 0xAD) continue;  // no-break space, soft hyphen
      const std::string one(1, static_cast<char>(code));
      const TextBitmap t = render_text(one, FontSpec{em, true});
      int ink = 0;
      for (const auto b : t.bits) ink += b != 0;
      EXPECT_GT(ink, 0) << "em " << em << " code " << code;
      // Letters never run into the next one: the last column is blank.
      for (int y = 0; y < t.height; ++y)
        EXPECT_EQ(t.bits[static_cast<std::size_t>(y) * t.width + t.width - 1], 0)
            << "em " << em << " code " << code;
    }
}

TEST(LabelText, CaptionsAreTheSumOfTheirCharacters) {
  // The rank with its accent, set from its parts.
  const FontSpec rank{11, true};
  int sum = 0;
  for (const char* part : {"Pr", "\xE1", "cticas"}) sum += render_text(part, rank).width;
  const std::string practicas = std::string("Pr") + '\xE1' + "cticas";
  EXPECT_EQ(render_text(practicas, rank).width, sum);
  // Bytes that are no character in the code page still take a visible box.
  EXPECT_GT(render_text("\x81", rank).width, 0);
  EXPECT_GT(render_text(std::string(1, '\x01'), rank).width, 0);
}

}  // namespace
