// What korvalen-sim tells of a game, one JSON object a line on standard
// output: the sounds started, the hits, the state each second, the end. The
// browser page's demos print the same lines.
#pragma once

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "app/project1.h"
#include "demo/trace_fields.h"
#include "platform/components.h"
#include "platform/text.h"
#include "playfield/unit1.h"
#include "results/unit2.h"

namespace demo {

// A JSON string literal of UTF-8 text.
std::string json_string(const std::string& utf8);

// Writes one JSON object a line as the game runs.
class Tracer : public kv::AppObserver {
 public:
  Tracer(Project1& p, bool trace) : p_(p), trace_(trace) {}

  void OnPlay(const kv::TMediaPlayer& player) override {
    if (ended) return;
    // Every crash sequence opens with the explosion.
    if (player.Name() == "MediaPlayerex") {
      const kv::TTimer* t = p_.Application.CurrentTimer();
      line("\"hit\":" + json_string(t ? t->Name() : ""));
    }
    line("\"play\":" + json_string(player.Name()));
  }
  void OnError(const std::string& text) override {
    if (!ended) line("\"error\":" + json_string(text));
  }
  void AfterTick(const kv::TTimer& timer) override {
    if (!trace_ || ended || !p_.Form1 || &timer != p_.Form1->Timer1) return;
    std::ostringstream s;
    const char* comma = "";
    for (const TraceField& f : trace_fields()) {
      s << comma << '"' << f.name << "\":";
      if (f.number)
        s << p_.unit1.*f.number;
      else
        s << (p_.unit1.*f.flag ? "true" : "false");
      comma = ",";
    }
    line(s.str());
  }
  void OnFormFreed(const kv::TForm& form) override {
    if (&form == static_cast<const kv::TForm*>(p_.Form1) || !p_.Form1) handed_over = true;
  }

  void end(std::int64_t ms, const char* how) {
    const std::string puntos = p_.Form2->Label3->Caption();
    const std::string nivel =
        handed_over || !p_.Form1 ? p_.Form2->Label8->Caption() : p_.Form1->Labelnivel->Caption();
    std::cout << "{\"t\":" << ms << ",\"end\":\"" << how
              << "\",\"puntos\":" << json_string(kv::cp1252_to_utf8(puntos))
              << ",\"nivel\":" << json_string(kv::cp1252_to_utf8(nivel)) << "}\n";
    ended = true;
  }

  bool handed_over = false;
  bool ended = false;

 private:
  void line(const std::string& body) {
    std::cout << "{\"t\":" << p_.Application.Now() / 1000 << ',' << body << "}\n";
  }
  Project1& p_;
  bool trace_;
};

}  // namespace demo
