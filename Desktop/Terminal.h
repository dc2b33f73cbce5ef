#pragma once

#include <optional>
#include <string>

#include "Desktop/FrontEnd.h"
#include "Platform/Engine/SceneObject.h"

// Shows the scene as lines of text: the front dialog, and the front slider with the labels beside
// it. A line "ok" or "no" on standard input answers the dialog, and the end of input says No.
class Terminal final : public FrontEnd {
 public:
  void TakeInput() override;
  void Present() override;

 private:
  void ShowProgress();
  void ShowDialog();
  // None while no whole line is there.
  std::optional<std::string> ReadAnswer();

  std::string shownProgress;
  Ref<SceneObject> shownDialog;
  std::string shownDialogLine;
  std::string unread;
  bool inputEnded = false;
};
