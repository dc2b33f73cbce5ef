#include <sys/resource.h>

#include <csignal>
#include <random>

#include "Platform/Data/Digest.h"
#include "Tests/Support/Fixture.h"

namespace {

// The real program on a bad network and a bad disk. A server that goes silent takes minutes of real
// time, and is tested on the manual clock with the update steps.
class FaultsTest : public Fixture {
 public:
  using Fixture::cache, Fixture::cdn, Fixture::data, Fixture::server, Fixture::Write;

  FaultsTest() { Write(content / "large", std::string(300000, 'x')); }

  // Serves version 2's manifest with one change, under a checksum that fits.
  void Forge(const std::string& text, const std::string& replacement) {
    std::string body = ReadFile(cdn / "Main/Main-2.manifest").substr(Sha256::hexDigits + 1);
    body.replace(body.find(text), text.size(), replacement);
    server.Reply(".manifest", Sha256Hex(body) + "\n" + body);
  }

  // Only the test's own limit is lowered, and only while the launcher starts and inherits it.
  std::unique_ptr<Process> LaunchWithFileSizeLimit(rlim_t bytes) {
    const rlimit lowered{bytes, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &lowered);
    auto launcher = Launch();
    setrlimit(RLIMIT_FSIZE, &unlimited);
    return launcher;
  }

  // Confirms every download. Gives the first other dialog.
  static std::string NextNews(Process& launcher) {
    while (true) {
      std::string dialog = launcher.AwaitLine("dialog: ");
      if (dialog.find("ok: Download") == std::string::npos) return dialog;
      launcher.Send("ok\n");
    }
  }

  void ExpectOnlyWholeFiles() const {
    for (const std::string& name : NamesIn(cache)) {
      if (!name.ends_with(".part")) EXPECT_EQ(Sha256Hex(ReadFile(cache / name)), name);
    }
  }

  static constexpr rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
};

struct ServerRow {
  std::string name;
  std::function<void(FaultsTest&, const Manifest&)> cause;
  std::string symptom;
  // An altered version is a well-formed one, and a retry keeps asking for it.
  bool needsRestart = false;
};

std::vector<ServerRow> ServerRows() {
  const std::string version = "The latest version could not be looked up";
  const std::string manifest = "The list of files could not be fetched";
  std::vector<ServerRow> rows;
  using enum Fault;
  for (const auto& named : {std::pair{"HtmlPage", HtmlPage},
                            {"Empty", Empty},
                            {"CutShort", CutShort},
                            {"HangUp", HangUp},
                            {"Altered", Altered},
                            {"Endless", Endless},
                            {"RedirectLoop", RedirectLoop}}) {
    const Fault fault = named.second;
    rows.push_back({"Version"s + named.first,
                    [=](auto& test, auto&) { test.server.Break(".version", fault); }, version});
    rows.push_back({"Manifest"s + named.first,
                    [=](auto& test, auto&) { test.server.Break(".manifest", fault); }, manifest});
    rows.push_back(
        {"Module"s + named.first,
         [=](auto& test, auto& files) { test.server.Break(files.At("Hotfix.dll").hash, fault); },
         "The download could not be completed"});
  }
  rows.push_back({"VersionUnpublished",
                  [](auto& test, auto&) { test.server.Reply(".version", "3\n"); }, manifest, true});

  const auto forged = [&](const char* name, const char* text, const char* replacement,
                          const char* error) {
    rows.push_back({name, [=](auto& test, auto&) { test.Forge(text, replacement); }, error});
  };
  forged("AddressClimbsOut", "\"large\"", "\"../../large\"",
         "address is not a plain relative path");
  forged("HashClimbsOut", "\"hash\":\"", "\"hash\":\"../", "hash is not 64 hex digits");
  forged("NegativeSize", "300000", "-1", "size is negative or over 2 GiB");
  forged("HugeSize", "300000", "9223372036854775807", "size is negative or over 2 GiB");
  forged("RepeatedAddress", "\"large\"", "\"Hotfix.dll\"", "address is repeated");
  forged("OtherPackage", "\"Main\"", "\"Other\"", "belongs to another package");
  forged("OtherVersion", "\"2\"", "\"1\"", "belongs to another version");
  return rows;
}

struct BadServer : FaultsTest, testing::WithParamInterface<ServerRow> {};
FOR_EACH_ROW(BadServer, ServerRows());

TEST_P(BadServer, GetsADialogAndThenReachesMain) {
  GetParam().cause(*this, Publish("2"));
  auto launcher = Launch();
  EXPECT_THAT(NextNews(*launcher), HasSubstr("ok: Retry"));
  EXPECT_THAT(launcher->Output(), HasSubstr(GetParam().symptom));
  ExpectOnlyWholeFiles();
  const Texts finished = NamesIn(cache);

  server.Mend();
  server.ForgetRequests();
  if (GetParam().needsRestart) {
    EXPECT_EQ(launcher->Finish(), 1);
    launcher = Launch();
  } else {
    launcher->Send("ok\n");
  }
  EXPECT_THAT(NextNews(*launcher), HasSubstr("This is the downloaded module"));
  EXPECT_EQ(launcher->Finish(), 0) << launcher->Output();
  for (const std::string& name : finished) EXPECT_THAT(server.Requests(name), IsEmpty());
}

struct DiskRow {
  std::string name;
  std::string place;  // a file, or a folder of files
  std::function<void(const Path&)> damage;
};

std::vector<DiskRow> DiskRows() {
  std::vector<DiskRow> rows;
  for (const auto& [name, place] : {std::pair{"Cache"s, "Packages/Main/Files"},
                                    {"SavedManifest", "Packages/Main/saved.manifest"},
                                    {"StoredSettings", "stored-settings.json"}}) {
    rows.push_back({name + "Emptied", place, [](const Path& file) { resize_file(file, 0); }});
    rows.push_back(
        {name + "Cut", place, [](const Path& file) { resize_file(file, file_size(file) / 2); }});
    rows.push_back({name + "Overwritten", place, [](const Path& file) {
                      FaultsTest::Write(file, std::string(file_size(file), '?'));
                    }});
    rows.push_back({name + "NowAFolder", place, [](const Path& file) {
                      remove(file);
                      FaultsTest::Write(file / "inside", "");
                    }});
  }
  return rows;
}

struct BadDisk : FaultsTest, testing::WithParamInterface<DiskRow> {};
FOR_EACH_ROW(BadDisk, DiskRows());

TEST_P(BadDisk, IsRepairedByTheNextStart) {
  Publish("2");
  RunToMain();
  const Path place = data / GetParam().place;
  if (is_directory(place)) {
    for (const std::string& name : NamesIn(place)) GetParam().damage(place / name);
  } else {
    GetParam().damage(place);
  }
  server.ForgetRequests();
  EXPECT_THAT(RunToMain(), HasInOrder({"Main entered: 2\n", "the downloaded module"}));
  if (place != cache)
    EXPECT_THAT(server.Requests(Sha256Hex(ReadFile(content / "large"))), IsEmpty());
  EXPECT_EQ(KeyValueStore(data / "stored-settings.json").Get("game_version"), "2");
}

TEST_F(FaultsTest, AModuleSwappedForAnotherOfTheSameSizeAndTimeNeverRuns) {
  const Path cached = cache / Publish("2").At("Hotfix.dll").hash;
  RunToMain();
  const auto time = last_write_time(cached);
  Replace(cached, "downloaded", "INTRUDER'S");
  last_write_time(cached, time);

  server.Break(cached.filename(), Fault::Unavailable);
  const auto launcher = Launch();
  EXPECT_THAT(NextNews(*launcher), HasSubstr("ok: Retry"));
  server.Mend();
  launcher->Send("ok\n");
  EXPECT_THAT(NextNews(*launcher), HasSubstr("the downloaded module"));
  EXPECT_EQ(launcher->Finish(), 0);
}

TEST_F(FaultsTest, ADamagedBuiltInFileIsFetchedInstead) {
  Write(app / "Files/BuildinFiles" / Publish("2").At("Main.scene.json").hash, "damaged");
  EXPECT_THAT(RunToMain(), HasSubstr("Main entered: 2\n"));
}

TEST_F(FaultsTest, AFullDiskGetsADialogUntilThereIsRoomAgain) {
  Publish("2");
  const auto launcher = LaunchWithFileSizeLimit(16);
  EXPECT_THAT(NextNews(*launcher), HasSubstr("The download could not be completed"));
  EXPECT_THAT(NamesIn(cache), IsEmpty());

  ASSERT_EQ(prlimit(launcher->Id(), RLIMIT_FSIZE, &unlimited, nullptr), 0);
  launcher->Send("ok\n");
  EXPECT_THAT(NextNews(*launcher), HasSubstr("the downloaded module"));
  EXPECT_EQ(launcher->Finish(), 0);
  EXPECT_EQ(KeyValueStore(data / "stored-settings.json").Get("MultiLanguageKey"), "en");
}

TEST_F(FaultsTest, KillsLoseNoFinishedFileAndTheCacheDoesNotGrow) {
  constexpr size_t fileCount = 60;
  std::mt19937 random(7);
  for (const std::string version : {"2", "3", "4", "5"}) {
    for (size_t i = 0; i < fileCount; ++i) {
      Write(content / std::to_string(i), Format("{} {} {:100000}", version, i, ""));
    }
    const Manifest manifest = Publish(version);
    for (int kill = 0; kill < 3; ++kill) {
      size_t missing = 0;
      for (size_t i = 0; i < fileCount; ++i)
        missing += !exists(cache / manifest.At(std::to_string(i)).hash);
      // One file is held back, so that the update cannot end before the kill.
      server.Break(manifest.At("9").hash, Fault::Silent);
      server.ForgetRequests();
      const auto launcher = Launch();
      launcher->Send("ok\n");
      // The first kill falls up to the request for the manifest, the others among the files.
      server.AwaitRequests("", kill == 0 ? 1 + random() % 3 : 3 + random() % missing);
      launcher->Signal(SIGKILL);
      EXPECT_EQ(launcher->Finish(), 128 + SIGKILL);
      server.Mend();
      if (exists(cache)) ExpectOnlyWholeFiles();
      EXPECT_FALSE(exists(data / "stored-settings.json.unreadable"));
    }

    const Texts finished = NamesIn(cache);
    server.ForgetRequests();
    EXPECT_THAT(RunToMain(), HasSubstr("Main entered: " + version));
    for (const std::string& name : finished) EXPECT_THAT(server.Requests(name), IsEmpty());
    EXPECT_THAT(NamesIn(cache), SizeIs(fileCount + 2));
  }
}

// The server never answers, so a program that waited for it would keep this test waiting too.
TEST_F(FaultsTest, QuittingDoesNotWaitForTheNetwork) {
  const std::string module = Publish("2").At("Hotfix.dll").hash;
  for (const auto& [file, signal] : {std::pair{".version"s, SIGINT}, {module, SIGTERM}}) {
    server.Mend();
    server.Break(file, Fault::Silent);
    const auto launcher = Launch();
    launcher->Send("ok\n");
    server.AwaitRequests(file, 1);
    launcher->Signal(signal);
    EXPECT_EQ(launcher->Finish(), 1) << launcher->Output();
    EXPECT_THAT(NamesIn(cache), Not(Contains(testing::EndsWith(".part"))));
  }
}

}  // namespace
