/*
 * Behaviour of the results form: activating it starts Timer1 and shows the rank from Project1,
 * each tick moves the credit label one step right, and closing the form ends the application.
 */
#include "results/unit2.h"

#include "app/project1.h"

using namespace kv;

// Each member is looked up by its name in kForm2Layout's component table. project_ is held as a
// reference, so Project1 must outlive the form.
TForm2::TForm2(TApplication& app, Project1& project)
    : TForm(app, kForm2Layout),
      Label3(Component<TLabel>("Label3")),
      Label4(Component<TLabel>("Label4")),
      Label8(Component<TLabel>("Label8")),
      MediaPlayertema(Component<TMediaPlayer>("MediaPlayertema")),
      MediaPlayerex(Component<TMediaPlayer>("MediaPlayerex")),
      MediaPlayerufo(Component<TMediaPlayer>("MediaPlayerufo")),
      MediaPlayerbeep(Component<TMediaPlayer>("MediaPlayerbeep")),
      Timer1(Component<TTimer>("Timer1")),
      project_(project) {}

void TForm2::FormCreate() {
  DoubleBuffered = true;
}

void TForm2::FormActivate() {
  Timer1->SetEnabled(true);
  // Once the playing field is gone the rank of the first activation stays.
  if (const auto rank = project_.RankText()) Label8->SetCaption(*rank);
}

void TForm2::Timer1Timer() {
  // The counter lives in project_.unit2 rather than the form, so it carries over between
  // activations. Only a count of exactly 400 stops the timer, leaving Label4 at left 400.
  int& creditox = project_.unit2.creditox;
  ++creditox;
  Label4->SetLeft(creditox);
  if (creditox == 400) Timer1->SetEnabled(false);
}

void TForm2::FormClose() {
  Application().Terminate();
}
