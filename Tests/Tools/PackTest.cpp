/*
 * Runs the `launcher-pack` program on a content folder and checks its exit status, its messages
 * and the files it leaves. Both forms of `Pack` end in the longer one, which keeps the last run's
 * text in `output` for the test to read.
 */
#include "Tests/Support/Fixture.h"

namespace {

class PackTest : public Fixture {
 protected:
  int Pack(const std::string& version) {
    return Pack("P", version, cdn, {"--tag", "music/*", "later"});
  }

  int Pack(const std::string& package, const std::string& version, const Path& out,
           Texts options = {}) {
    // The fixed arguments go in front, so that the program's path comes first and the caller's
    // options last.
    options.insert(options.begin(), {build / "bin/launcher-pack", "--content", content, "--package",
                                     package, "--version", version, "--out", out});
    Process pack(options);
    const int status = pack.Finish();
    output = pack.Output();
    return status;
  }

  std::string output;
};

TEST_F(PackTest, PublishesFilesByHashAndNeverChangesAPublishedVersion) {
  remove_all(content);
  Write(content / "a_gameres_Audio", "abc");
  Write(content / "music/b_gameres_audio", "song");
  ASSERT_EQ(Pack("1"), 0);
  const Manifest manifest = Manifest::Parse(ReadFile(cdn / "P/P-1.manifest"), "P", "1");
  const ManifestEntry& song = manifest.At("music/b_gameres_audio");
  EXPECT_EQ(ReadFile(cdn / "P/ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
            "abc");
  EXPECT_THAT(manifest.At("a_gameres_Audio").tags, IsEmpty());
  // The file is named by the entry's hash and holds 32 zero bytes before the 4 of "song", 36 in
  // all.
  EXPECT_EQ(ReadFile(cdn / "P" / song.hash), std::string(32, '\0') + "song");
  EXPECT_EQ(song.loadMethod, LoadMethod::FileOffset);
  EXPECT_THAT(song.tags, ElementsAre("later"));
  EXPECT_EQ(Pack("1"), 0);

  Write(content / "c", "new");
  // The same version with the same content went through above; one more file makes it a different
  // package, which is refused.
  EXPECT_EQ(Pack("1"), 1);
  EXPECT_EQ(Pack("../2"), 1);
  // Two content files, the manifest and `P.version`; the refused runs left nothing. Version 2 then
  // adds the file for "new" and its own manifest, which makes six.
  EXPECT_THAT(NamesIn(cdn / "P"), SizeIs(4));
  EXPECT_EQ(ReadFile(cdn / "P/P.version"), "1\n");
  EXPECT_EQ(Pack("2"), 0);
  EXPECT_THAT(NamesIn(cdn / "P"), SizeIs(6));
  EXPECT_EQ(ReadFile(cdn / "P/P.version"), "2\n");
}

TEST_F(PackTest, RefusesAMistakeBeforeItWritesAnything) {
  const auto refused = [&](const Path& out, const char* error, const Texts& options = {}) {
    EXPECT_EQ(Pack("Main", "1", out, options), 1);
    EXPECT_THAT(output, HasSubstr(error));
    EXPECT_FALSE(exists(out / "Main"));
  };
  refused(cdn, "\"levels/*\" matches no file",
          {"--tag", "*", "buildIn", "--tag", "levels/*", "later"});
  refused(content, "inside the content");
  refused(root / "app/../content/out/", "inside the content");
  create_directory(cdn);
  // The link inside the content leads to `cdn`, so that folder counts as inside too, whatever its
  // own path says.
  create_directory_symlink(cdn, content / "link");
  refused(cdn, "inside the content");

  remove_all(content);
  create_directories(content / "folder");
  refused(cdn, "holds no files");
}

TEST_F(PackTest, WarnsWhenTheMainPackageCouldNotBeStarted) {
  // "content-out" begins with the text "content" but is a folder beside it, so comparing the paths
  // as plain strings would refuse it wrongly.
  EXPECT_EQ(Pack("Main", "1", root / "content-out", {"--tag", "*", "buildIn"}), 0);
  EXPECT_THAT(output, Not(HasSubstr("warning")));
  remove(content / "System.dll");
  EXPECT_EQ(Pack("Main", "2", cdn, {"--tag", "*.json", "later"}), 0);
  EXPECT_THAT(output, HasInOrder({"warning", "System.dll", "warning", "Main.scene.json"}));
  // `System.dll` is still gone, but only the package named "Main" is checked for it.
  EXPECT_EQ(Pack("Extra", "2", cdn), 0);
  EXPECT_THAT(output, Not(HasSubstr("warning")));
}

}  // namespace
