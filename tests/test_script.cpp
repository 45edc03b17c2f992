// The simulator's script reader: what it refuses, with which line, and that
// no input can make it hang or grow.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "demo/script.h"

namespace {

struct Refusal {
  std::string text;
  int line;
  // This is only a substring, checked with find, so the test does not depend on the full wording.
  const char* message;  // a part of it
};

class ScriptRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ScriptRefusal, NamesTheLineAndTheReason) {
  const Refusal& r = GetParam();
  std::istringstream in(r.text);
  try {
    demo::parse_script(in);
    // Reaching this line means a bad script parsed, so the test fails.
    FAIL() << "accepted";
  } catch (const demo::ScriptError& e) {
    EXPECT_EQ(e.line(), r.line);
    EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRefusal,
    ::testing::Values(
        Refusal{"9223372036854775807 up\n", 1,
                "'9223372036854775807' is out of range; times run from 0 to 1000000000000 ms"},
        Refusal{"1000000000001 up\n", 1, "out of range"},
        Refusal{"-5 up\n", 1, "'-5' is not a whole number of ms; times run from 0"},
        Refusal{"100 u" + std::string(1, '\0') + "p\n", 1, "unknown event 'u\\x00p'"},
        Refusal{"100 \xE1\n", 1, "unknown event '\\xE1'"},
        Refusal{"100 up\n" + std::string(5000, 'x') + "\n", 2, "longer than 4096 bytes"},
        Refusal{std::string(5000, '\0'), 1, "longer than 4096 bytes"},
        Refusal{"100 up\n#!args --trace\n", 2, "#!args is read only on the first line"},
        Refusal{"100 key 070000\n", 1, "not a number from 0 to 65535"},
        Refusal{"50 up\n10 down\n", 2, "goes back before 50"}));

TEST(Script, LeadingZerosAndTheLimitsThemselvesAreAccepted) {
  // Thirty-three leading zeros do not change the value 1000. The largest time and the largest key
  // number are accepted exactly at their limits.
  std::istringstream in(std::string(33, '0') + "1000 up\n1000000000000 key 000065535\n");
  const demo::Script s = demo::parse_script(in);
  ASSERT_EQ(s.events.size(), 2u);
  EXPECT_EQ(s.events[0].ms, 1000);
  EXPECT_EQ(s.events[1].ms, demo::kMaxMs);
  EXPECT_EQ(s.events[1].key, 65535);
}

TEST(Script, FirstLineArgsAreHandedBackNotPlayed) {
  std::istringstream in("#!args --trace --until 5000\n0 up\n");
  const demo::Script s = demo::parse_script(in);
  // The #!args words are split on spaces and handed back, and the line does not count as an event.
  EXPECT_EQ(s.args, (std::vector<std::string>{"--trace", "--until", "5000"}));
  EXPECT_EQ(s.events.size(), 1u);
}

// A source that never ends, repeating one text.
class Endless : public std::streambuf {
 public:
  explicit Endless(std::string text) : text_(std::move(text)) {}

 protected:
  // Each refill points the get area at the whole text again, so the stream never reaches end of
  // file. The text must not be empty, because text_[0] is read.
  int_type underflow() override {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
    return traits_type::to_int_type(text_[0]);
  }

 private:
  std::string text_;
};

struct Endlessly {
  const char* repeated;
  std::size_t size;
  const char* message;
};

class EndlessScript : public ::testing::TestWithParam<Endlessly> {};

TEST_P(EndlessScript, IsRefusedAtAStatedLimit) {
  // The string is built with an explicit size so that a repeated "\0" keeps its NUL byte.
  Endless source(std::string(GetParam().repeated, GetParam().size));
  std::istream in(&source);
  try {
    demo::parse_script(in);
    FAIL() << "an endless script came to an end";
  } catch (const demo::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// Endless NULs break the line-length limit first. Bare newlines and comment lines count toward the
// 1000000-line limit. Repeated "7 up" lines have equal times, which are allowed, so they hit the
// 100000-event limit first.
INSTANTIATE_TEST_SUITE_P(Cases, EndlessScript,
                         ::testing::Values(Endlessly{"\0", 1, "longer than 4096 bytes"},
                                           Endlessly{"\n", 1, "at most 1000000 lines"},
                                           Endlessly{"# nothing\n", 10, "at most 1000000 lines"},
                                           Endlessly{"7 up\n", 5, "at most 100000 events"}));

}  // namespace
