#pragma once

#include "Platform/Engine/Component.h"

// The log switch. In its first frame it turns the host's log and the log viewer, its child
// "LogViewer", on or off: on when the data folder holds "ShowLog.txt", otherwise as the launcher is
// configured. It survives scene switches.
class LogReporter : public Component {
 public:
  // Unset until the switch's first frame.
  static Ref<LogReporter> Instance();

  // Turns full logging on.
  void OpenLog();

 private:
  void OnFirstFrame() override;
  void InitLog();
  void Switch(bool on);
};
