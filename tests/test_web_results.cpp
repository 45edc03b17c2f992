// What the page is told beside its results screen, and which entry of the ten
// best ?watch=N plays.
#include <gtest/gtest.h>

#include "app/web_results.h"

namespace {

kv::ScoreTable two_entries() {
  kv::ScoreTable t;
  kv::TableEntry ana;
  // The quote and backslash exercise JSON escaping in the table.
  ana.name = "Ana \"A\\1\"";
  ana.points = 40;
  ana.rank = "Novato";
  ana.date = "2026-12-13T14:00:00Z";
  ana.script = "0 up\n1200 key 32\n";
  t.insert(ana);
  // Left default: an empty name and script, so its "watch" comes out false.
  kv::TableEntry before;  // the best score of before: no name, no inputs
  before.points = 12;
  t.insert(before);
  return t;
}

TEST(WebResults, JsonCarriesTheGameAndTheTable) {
  const kv::ScoreTable t = two_entries();
  const std::string json = kv::results_json({.points = 40,
                                             .rank = "Novato",
                                             .script = "0 up\n\x01",
                                             .place = 0,
                                             .name = "Jos\xC3\xA9",
                                             .table = &t});
  EXPECT_EQ(
      json,
      "{\"points\":40,\"rank\":\"Novato\",\"script\":\"0 up\\n\\u0001\",\"place\":1,"
      "\"name\":\"Jos\xC3\xA9\",\"table\":["
      "{\"place\":1,\"name\":\"Ana \\\"A\\\\1\\\"\",\"points\":40,\"rank\":\"Novato\","
      "\"date\":\"2026-12-13T14:00:00Z\",\"watch\":true},"
      "{\"place\":2,\"name\":\"\",\"points\":12,\"rank\":\"\",\"date\":\"\",\"watch\":false}]}");
  // Not entered, and no table kept.
  kv::PageResults bare;
  // With no table given, "table" is an empty array and "place" is null.
  bare.points = 3;
  EXPECT_EQ(
      kv::results_json(bare),
      "{\"points\":3,\"rank\":\"\",\"script\":\"\",\"place\":null,\"name\":\"\",\"table\":[]}");
}

TEST(WebResults, WatchNamesAnEntryThatKeptItsInputs) {
  const kv::ScoreTable t = two_entries();
  struct Case {
    const char* number;
    const char* why;  // "" when it plays
  };
  const Case cases[] = {
      {"1", ""},
      {"2", "entry 2 was kept without its inputs"},
      {"3", "no entry 3 in the table (it holds 2)"},
      {"0", "no entry 0 in the table (it holds 2)"},
      {"x", "no entry x in the table (it holds 2)"},
      {"99999999999999999999", "no entry 99999999999999999999 in the table (it holds 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    std::string why;
    // The number is one-based text. On failure, entry_script returns no script and sets why. Zero,
    // non-digits and a number too large for any integer all get the same "no entry" message, with
    // the table's count.
    const std::optional<std::string> script = kv::entry_script(t, c.number, why);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(script.has_value(), *c.why == '\0');
    if (script) {
      EXPECT_EQ(*script, "0 up\n1200 key 32\n");
    }
  }
}

}  // namespace
