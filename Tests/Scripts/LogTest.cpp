#include "Scripts/Main/Log/DebugCustom.h"
#include "Scripts/Main/Log/LogReporter.h"
#include "Tests/Support/Fixture.h"

namespace {

using LogTest = Fixture;
using Main::LogLevel;
using Main::LogSetting;

TEST_F(LogTest, WritesEachLevelItsOwnWayFromTheSettingOn) {
  const Texts lines{"I brisklyne-code-log: 1\n",
                    "I <color=#1769FD>brisklyne-code-log: {0}</color>\n",
                    "W brisklyne-code-log: w\n", "I <color=#00FF00>brisklyne-code-log: g</color>\n",
                    "E brisklyne-code-log: std::range_error: e\n"};
  for (int32_t level = -1; level <= 6; ++level) {
    LogSetting::LogLevel = LogLevel{level};
    DebugCustom::Log(1);
    DebugCustom::LogInfo("{0}");
    DebugCustom::LogWarning("w");
    DebugCustom::LogGreen("g");
    DebugCustom::LogError(std::range_error("e"));
    std::string expected;
    for (int32_t i = std::max(level, 0); i < 5; ++i) expected += lines[i];
    EXPECT_EQ(TakeLog(), expected) << level;
  }
}

TEST_F(LogTest, OnlyColoredLinesCarryTheContext) {
  const auto context = StartEngine().stage.CreateObject();
  DebugCustom::Log("", context);
  EXPECT_FALSE(HostLog::Latest().back().context);
  DebugCustom::LogInfo("", context);
  EXPECT_TRUE(HostLog::Latest().back().context);
}

TEST_F(LogTest, WhatAnOutputOwnsMayLogAsItGoes) {
  HostLog::SetOutput(
      [owned = std::shared_ptr<void>(nullptr, [](void*) { HostLog::Info("gone"); })](auto&) {});
  HostLog::SetOutput({});
  EXPECT_EQ(HostLog::Latest().back().text, "gone");
}

struct SwitchRow {
  const char* name;
  const char* file;
  bool configured;
  bool on;
  int32_t level = 2;
  bool failure = false;
};
const SwitchRow switchRows[]{
    {"OffAsConfigured", nullptr, false, false},
    {"OnAsConfigured", nullptr, true, true},
    {"EmptyFile", "", false, true},
    {"NoLevel", "{}", false, true},
    {"Level", R"({"Level": 9})", false, true, 9},
    {"LevelIsText", R"({"Level": "4"})", false, true, 2, true},
    {"NotAnObject", "[]", false, true, 2, true},
};
using LogSwitch = TableFixture<SwitchRow>;
FOR_EACH_ROW(LogSwitch, switchRows);

TEST_P(LogSwitch, FollowsTheFileUntilTheLogIsOpened) {
  const SwitchRow& row = GetParam();
  if (row.file) Write(data / "ShowLog.txt", row.file);
  LogSetting::LogLevel = LogLevel::Warn;
  LogSetting::IsOpenReporter = row.configured;
  EnterScene(
      R"({"name": "R", "components": [{"type": "LogReporter"}], "children": [{"name": "LogViewer"}]})");
  Step();
  EXPECT_EQ(TakeLog().starts_with("E "), row.failure);
  HostLog::Error("x");
  EXPECT_EQ(!TakeLog().empty(), row.on);
  EXPECT_EQ(Object("R/LogViewer")->active, row.on);
  EXPECT_EQ(LogSetting::LogLevel, LogLevel{row.level});

  EnterScene("");
  LogReporter::Instance()->OpenLog();
  DebugCustom::Log("x");
  EXPECT_THAT(Log(), Not(IsEmpty()));
  EXPECT_TRUE(Object("R/LogViewer")->active);
}

}  // namespace
