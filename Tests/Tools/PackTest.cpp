#include "Tests/Support/Fixture.h"

namespace {

class PackTest : public Fixture {
 protected:
  int Pack(const std::string& version) {
    return Process({build / "bin/launcher-pack", "--content", content, "--package", "P",
                    "--version", version, "--out", cdn, "--tag", "music/*", "later"})
        .Finish();
  }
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
  EXPECT_EQ(ReadFile(cdn / "P" / song.hash), std::string(32, '\0') + "song");
  EXPECT_EQ(song.loadMethod, LoadMethod::FileOffset);
  EXPECT_THAT(song.tags, ElementsAre("later"));
  EXPECT_EQ(Pack("1"), 0);

  Write(content / "c", "new");
  EXPECT_EQ(Pack("1"), 1);
  EXPECT_EQ(Pack("../2"), 1);
  EXPECT_THAT(NamesIn(cdn / "P"), SizeIs(4));
  EXPECT_EQ(ReadFile(cdn / "P/P.version"), "1\n");
  EXPECT_EQ(Pack("2"), 0);
  EXPECT_THAT(NamesIn(cdn / "P"), SizeIs(6));
  EXPECT_EQ(ReadFile(cdn / "P/P.version"), "2\n");
}

}  // namespace
