/*
 * Drives an asset package from publishing through download to loading, against a local server and
 * a cache folder named by SHA-256 digests. Tests add content, call Open to publish it and bring
 * the package to version 1, then break the server or damage files and check what is requested,
 * cached and returned. Operations finish on the engine's frames, so they are awaited through the
 * fixture, or stepped by hand where timing matters.
 */
#include <set>
#include <sstream>

#include "Platform/Assets/AssetManager.h"
#include "Platform/Data/Digest.h"
#include "Scripts/Main/GameDecryptionServices.h"
#include "Tests/Support/Fixture.h"

namespace {

class AssetsTest : public Fixture {
 protected:
  // Empties the content folder, so that a test's package holds just what it adds.
  AssetsTest() { remove_all(content); }

  void Add(const std::string& address, const std::string& bytes) {
    Write(content / address, bytes);
  }

  // A package in host mode, with the manifest of `content`.
  void Open(std::shared_ptr<const BundleDecryption> decryption =
                std::make_shared<GameDecryptionServices>()) {
    if (!engine) StartEngine();
    if (!exists(cdn)) Publish("1");
    Await(package->Initialize({.decryption = std::move(decryption),
                               .mainServer = server.Url() + "cdn/Main",
                               .fallbackServer = server.Url() + "cdn/Mirror"}))
        .Result();
    Await(package->UpdateManifest("1", {})).Result();
    server.ForgetRequests();
  }

  Operation<> Download(const std::string& tag = "buildIn") {
    return Await(package->CreateDownloader(tag, {})->Begin());
  }
  Operation<Bytes> Load(const std::string& address) { return Await(package->LoadRawFile(address)); }

  const std::shared_ptr<AssetPackage> package = std::make_shared<AssetPackage>("Main");
};

TEST_F(AssetsTest, DownloadsTaggedAndUntaggedFilesOnceEachAndReportsBeforeItEnds) {
  Add("core/a", "aaa");
  // Has the same bytes as core/a and therefore the same digest; one request serves both addresses.
  Add("core/twin", "aaa");
  Add("b_gameres_audio", "sound");
  Add("extra/c", "cc");
  Open();
  const auto downloader = package->CreateDownloader("buildIn", {});
  std::string calls;
  downloader->onFileStart = [&](auto& address, int64_t size) {
    calls += Format("{}={};", address, size);
  };
  downloader->onProgress = [&](auto... counts) { calls += Format("{}/{}/{}/{};", counts...); };
  downloader->onEnd = [&](bool succeeded) { calls += Format("{}", succeeded); };
  EXPECT_TRUE(Await(downloader->Begin()).Succeeded());

  // The published audio file is 32 bytes longer than its five bytes of content, hence 37, and 37 +
  // 3 = 40 bytes for two files. Loading it below gives back the plain five.
  EXPECT_THAT(calls, HasInOrder({"b_gameres_audio=37;", "core/a=3;", "2/2/40/40;true"}));
  EXPECT_THAT(server.Requests(), SizeIs(2));
  EXPECT_EQ(Load("core/twin").Result(), "aaa");
  EXPECT_EQ(Load("b_gameres_audio").Result(), "sound");
  EXPECT_EQ(Load("extra/c").Error(), "extra/c: not on the device");
  EXPECT_THAT(Load("d").Error(), HasSubstr("not in version 1"));
  EXPECT_EQ(package->CreateDownloader("extra", {})->TotalBytes(), 2);
}

TEST_F(AssetsTest, RetriesThreeTimesAlternatingTheServersAndKeepsFinishedFiles) {
  Add("first", "good bytes");
  Add("second", "bad bytes");
  Open();
  const std::string bad = Sha256Hex("bad bytes");
  server.Break("Main/" + bad, Fault::Altered);
  const auto downloader = package->CreateDownloader("", {.parallelFiles = 1});
  Texts errors;
  downloader->onError = [&](auto& address, auto& error) { errors = {address, error}; };
  EXPECT_FALSE(Await(downloader->Begin()).Succeeded());

  Texts folders;
  for (const auto& request : server.Requests(bad))
    folders.emplace_back(Split(request.target, '/')[2]);
  // One attempt and three retries. Main sends altered bytes and Mirror has no folder yet, so the
  // last error is the 404 from Mirror.
  EXPECT_THAT(folders, ElementsAre("Main", "Mirror", "Main", "Mirror"));
  EXPECT_THAT(errors,
              ElementsAre("second", server.Url() + "cdn/Mirror/" + bad + ": HTTP status 404"));
  EXPECT_THAT(NamesIn(cache), ElementsAre(Sha256Hex("good bytes")));

  // Main still alters the file, so this download succeeds through Mirror.
  copy(cdn / "Main", cdn / "Mirror");
  EXPECT_TRUE(Download().Succeeded());
}

TEST_F(AssetsTest, FetchesTenAtATimeOnReusedConnections) {
  // The contents differ on purpose: equal bytes would share a digest and be fetched once.
  for (int i = 0; i < 40; ++i) Add(std::to_string(i), Format("file {}", i));
  Open();
  server.Break("/cdn/", Fault::Silent);
  const auto downloader = package->CreateDownloader("", {});
  int started = 0;
  downloader->onFileStart = [&](auto&&...) { ++started; };
  const Operation download = downloader->Begin();
  server.AwaitRequests("/cdn/", 10);
  // Lets the main thread deliver the start callbacks. With all answers held back, an eleventh
  // start would mean that the limit of ten was passed.
  Step();
  EXPECT_EQ(started, 10);

  server.Release();
  EXPECT_TRUE(Await(download).Succeeded());
  std::set<int> connections;
  for (const auto& request : server.Requests()) connections.insert(request.clientPort);
  // Forty files over ten client ports means that connections were used again.
  EXPECT_THAT(connections, SizeIs(10));
}

TEST_F(AssetsTest, AFilesTimeoutCountsSilence) {
  Add("slow", "abcd");
  Open();
  server.Drip("/cdn/");
  const auto downloader = package->CreateDownloader("", {.retries = 0});
  int64_t received = 0;
  downloader->onProgress = [&](auto, auto, auto, int64_t done) { received = done; };
  const Operation download = downloader->Begin();
  server.AwaitRequests("/cdn/", 1);
  // Three waits of 59 s add up to 177 s, well beyond the 60 s limit, yet the download goes on
  // because a byte arrives after each. The full 60 s without a byte then ends it.
  for (int64_t sent = 1; sent <= 3; ++sent) {
    Step(59s);
    server.Release();
    RunUntil([&] { return received == sent || download.IsDone(); });
  }
  ASSERT_FALSE(download.IsDone());
  Step(60s);
  EXPECT_THAT(Await(download).Error(), HasInOrder({"slow: ", "timed out after 60 s"}));
  // The three bytes of the failed attempt are taken back out of the progress.
  EXPECT_EQ(received, 0);
}

TEST_F(AssetsTest, ADownloadThatGetsNoThreadFails) {
  Add("a", "right");
  StartEngine();
  // Made by hand, since opening a package would leave a thread in the pool.
  const auto downloader = std::make_shared<AssetDownloader>(
      PackageSource::For("Main", {}, std::make_shared<FileCache>(cache)),
      std::make_shared<Manifest>(Publish("1")), "", DownloadOptions{});
  // The lack of a thread has to surface as a failed task that can be awaited.
  EXPECT_EQ(Await(WithoutNewThreads([&] { return downloader->Begin(); })).Status(),
            TaskStatus::Failed);
}

TEST_F(AssetsTest, ALoadNeverHandsOutDamagedBytes) {
  Add("a", "right");
  Open();
  Download();
  const Path cached = cache / Sha256Hex("right");
  // As long as "right", so that comparing sizes would not notice the damage; the digest does.
  Write(cached, "wrong");
  const Operation overlapping = package->LoadRawFile("a");
  EXPECT_EQ(Load("a").Result(), "right");
  EXPECT_EQ(Await(overlapping).Result(), "right");
  // One request from the first download and one more that both overlapping loads share.
  EXPECT_THAT(server.Requests(), SizeIs(2));

  Write(cached, "wrong");
  server.Break("/cdn/", Fault::Altered);
  EXPECT_FALSE(Load("a").Succeeded());
  // The damaged file is gone from the cache although no replacement arrived, so the next
  // downloader counts it as missing again.
  EXPECT_THAT(NamesIn(cache), IsEmpty());
  EXPECT_EQ(package->CreateDownloader("", {})->TotalFileCount(), 1);
  server.Mend();
  EXPECT_EQ(Load("a").Result(), "right");
}

TEST_F(AssetsTest, RecoversFromALostFolderAndFromAManifestThatTheServerHasReplaced) {
  Add("a", "old");
  // A plain file occupies the path where the package folder belongs, and opening has to cope with
  // it.
  Write(data / "Packages", "a file in the way");
  Open();
  remove_all(cdn);
  Add("a", "new");
  // The same version now names other bytes. The package still holds the old manifest, whose digest
  // the server no longer has, so the download fails until Open reads the manifest anew.
  Publish("1");
  EXPECT_FALSE(Download().Succeeded());

  Open();
  remove_all(data / "Packages");
  EXPECT_TRUE(Download().Succeeded());
  EXPECT_EQ(Load("a").Result(), "new");
}

TEST_F(AssetsTest, InitialisingAgainDisturbsNoDownload) {
  Add("a", "right");
  Open();
  server.Break("/cdn/", Fault::Silent);
  // Without retries, a download cut off by the second Open would end in an error instead of
  // recovering unnoticed.
  const Operation download = package->CreateDownloader("", {.retries = 0})->Begin();
  server.AwaitRequests("/cdn/", 1);
  Open();
  server.Release();
  EXPECT_EQ(Await(download).Error(), "");
  EXPECT_EQ(Load("a").Result(), "right");
}

TEST_F(AssetsTest, AsksTheDecryptionServiceForTheSpecialLoadMethods) {
  // Answers with data that cannot come from the one-byte file: the bundle's name for a memory load
  // and 2500 letters for a stream.
  struct Plain : GameDecryptionServices {
    std::optional<Bytes> LoadFromMemory(const BundleFile& file) const override {
      return file.bundleName;
    }
    std::unique_ptr<std::istream> LoadFromStream(const BundleFile&) const override {
      return std::make_unique<std::istringstream>(std::string(2500, 's'));
    }
  };
  const std::string hash = Sha256Hex("x");
  Write(cdn / "Main" / hash, "x");
  // Three entries share one file and differ in their load method. Since cdn exists by now, Open
  // does not publish over this manifest.
  Write(cdn / "Main/Main-1.manifest", Manifest("Main", "1",
                                               {{"offset", hash, 1, {}, LoadMethod::FileOffset},
                                                {"memory", hash, 1, {}, LoadMethod::Memory},
                                                {"stream", hash, 1, {}, LoadMethod::Stream}})
                                          .Text());
  Open();
  Download();
  EXPECT_THAT(Load("offset").Error(), HasSubstr("shorter than its offset"));
  EXPECT_THAT(Load("memory").Error(), HasSubstr("provided nothing"));
  Open(std::make_shared<Plain>());
  EXPECT_EQ(Load("memory").Result(), "memory");
  EXPECT_EQ(Load("stream").Result(), std::string(2500, 's'));
}

TEST_F(AssetsTest, OfflineItServesTheVerifiedBuiltInPackageOrSaysWhyNot) {
  StartEngine();
  Await(package->Initialize(OfflineParameters{})).Result();
  EXPECT_EQ(Await(package->RequestVersion({})).Result(), "1.0.0");
  EXPECT_EQ(package->CreateDownloader("", {})->TotalFileCount(), 0);
  Bytes module = Load("Hotfix.dll").Result();
  // The digest must be taken before the bit is flipped, as it names the file to overwrite. The
  // length stays the same, so just the digest can tell.
  const Path file = app / "Files/BuildinFiles" / Sha256Hex(module);
  module.back() ^= 1;
  Write(file, module);
  EXPECT_THAT(Load("Hotfix.dll").Error(), HasSubstr("does not match"));

  remove_all(app / "Files");
  EXPECT_FALSE(Await(package->Initialize(OfflineParameters{})).Succeeded());
  // The failure of Initialize is remembered, and later calls report it together with the file that
  // was lacking.
  EXPECT_THAT(Await(package->RequestVersion({})).Error(),
              HasInOrder({"failed to initialise", "Main.version"}));
}

TEST_F(AssetsTest, OnlyAnEditorReadsTheContentFolderDirectly) {
  Add("a_gameres_audio", "sound");
  profile.info.editorContentFolder = content;
  StartEngine();
  EXPECT_THAT([] { AssetManager::BuildSimulatedManifest("Main"); },
              Fails("not available on a device"));
  profile.info.platform = DevicePlatform::MacEditor;
  // A new engine takes up the changed platform. The load then succeeds though nothing was
  // published.
  StartEngine();
  Await(
      package->Initialize(EditorSimulateParameters{AssetManager::BuildSimulatedManifest("Main")}));
  EXPECT_EQ(Load("a_gameres_audio").Result(), "sound");
}

// The steps depend on their order: creating a package is refused before Initialize, and a second
// Initialize or a second "Main" is refused after the first.
TEST(AssetManager, RefusesWhatWouldClashOrLeaveTheCache) {
  EXPECT_THAT([] { AssetManager::CreatePackage("Main"); }, Fails("not initialised"));
  AssetManager::Initialize();
  EXPECT_THAT(AssetManager::Initialize, Fails("initialised already"));
  AssetManager::CreatePackage("Main");
  EXPECT_THAT([] { AssetManager::CreatePackage("Main"); }, Fails("exists already"));
  for (const char* name : {"", "..", "../up", "a/b", "a b", "a?b"}) {
    EXPECT_THAT([&] { AssetManager::CreatePackage(name); }, Fails("a package name is"));
    EXPECT_THAT([&] { ParseVersionFile(name + "\n"s); }, Fails("a version is"));
  }
}

}  // namespace
