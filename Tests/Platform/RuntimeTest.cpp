#include "Platform/Runtime/ModuleRuntime.h"
#include "Tests/Support/Fixture.h"

namespace {

using RuntimeTest = Fixture;

TEST_F(RuntimeTest, LoadsWholeModulesOnlyAndEachAsItself) {
  const Bytes sample = ReadFile(content / "Hotfix.dll");
  for (const size_t length : {size_t{0}, size_t{10}, size_t{100}, size_t{4096}}) {
    EXPECT_THAT([&] { ModuleRuntime::LoadModule(sample.substr(0, length)); },
                Fails("module refused"));
  }
  Bytes foreign = sample;
  for (size_t place = 0; (place = foreign.find("MessageBox4Show", place)) != Bytes::npos;)
    foreign[place] = 'X';
  EXPECT_THAT([&] { ModuleRuntime::LoadModule(foreign); }, Fails("undefined symbol"));
  EXPECT_FALSE(CreateComponent("MainScreen"));

  ModuleRuntime::LoadModule(sample);
  ModuleRuntime::LoadModule(ReadFile(build / "lib/ProbeModule.so"));
  EXPECT_TRUE(CreateComponent("MainScreen") && CreateComponent("ReachProbe"));
}

TEST_F(RuntimeTest, JudgesMetadataByItsMode) {
  using enum MetadataResult;
  const auto check = [](std::string_view bytes, MetadataResult consistent,
                        MetadataResult superset) {
    EXPECT_EQ(ModuleRuntime::RegisterMetadata(bytes, MetadataMode::Consistent), consistent)
        << bytes;
    EXPECT_EQ(ModuleRuntime::RegisterMetadata(bytes, MetadataMode::Superset), superset) << bytes;
  };
  for (const char* name : {"mscorlib.dll", "System.dll", "System.Core.dll", "EngineCore.dll"}) {
    check(ReadFile(content / name), Ok, Ok);
  }
  check(R"({"format": 1, "library": "libc.so.6", "symbols": ["absent"]})", MissingSymbol, Ok);
  check(R"({"format": 1, "library": "absent.so", "symbols": []})", UnknownLibrary, UnknownLibrary);
  check(R"({"format": 2, "library": "libc.so.6", "symbols": []})", BadFormat, BadFormat);
  check("", BadFormat, BadFormat);
}

}  // namespace
