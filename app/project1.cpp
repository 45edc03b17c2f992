/*
 * Sets up the application, its icon and both windows, and reads the rank from whichever window
 * still holds it.
 */
#include "app/project1.h"

#include "platform/resources.h"
#include "playfield/unit1.h"
#include "results/unit2.h"

void Project1::Create() {
  Application.Initialize();
  Application.Icon = kv::embedded_picture("icon");
  Form1 = Application.CreateForm<TForm1>(*this);
  Form2 = Application.CreateForm<TForm2>(*this);
}

std::optional<std::string> Project1::RankText() const {
  if (!Form1) return std::nullopt;
  return Form1->Labelnivel->Caption();
}

std::string Project1::ResultsRankText() const {
  if (const auto rank = RankText()) return *rank;
  // Without the playing field, the results screen's own label is used; empty when neither window
  // exists.
  return Form2 ? Form2->Label8->Caption() : std::string();
}
