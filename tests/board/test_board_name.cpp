#include <gtest/gtest.h>

#include "board/name.h"
#include "board/refusal.h"

namespace {

struct Case {
  const char* given;
  const char* kept;  // nullptr: refused
};

TEST(BoardName, NamesAreTrimmedCollapsedAndChecked) {
  const Case cases[] = {
      {"Ana", "Ana"},
      {"  Ana   de  Paz ", "Ana de Paz"},
      {"Zoë 42", "Zoë 42"},
      {"ÑANDÚ", "ÑANDÚ"},
      {"123456789012", "123456789012"},
      {"ÀÀÀÀÀÀÀÀÀÀÀÀ", "ÀÀÀÀÀÀÀÀÀÀÀÀ"},  // twelve letters of two bytes each
      {"1234567890123", nullptr},
      {"", nullptr},
      {"    ", nullptr},
      {"Ana\tPaz", nullptr},
      {"Ana_Paz", nullptr},
      {"<script>", nullptr},
      {"a×b", nullptr},           // a sign, not a letter, though Latin-1
      {"\xC3", nullptr},          // cut short
      {"\xC3\x28", nullptr},      // not a continuation
      {"\xE2\x82\xAC", nullptr},  // the euro sign: beyond Latin-1
      {"Ω", nullptr},
      {"a\x7F", nullptr},
      {"\xC0\x80", nullptr},  // an overlong NUL
  };
  for (const Case& c : cases) {
    if (c.kept) {
      EXPECT_EQ(board::normalise_name(c.given), c.kept) << c.given;
    } else {
      EXPECT_THROW(board::normalise_name(c.given), board::Refusal) << c.given;
    }
  }
}

}  // namespace
