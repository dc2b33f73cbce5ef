/*
 * Turns requests on a package into tasks that work on a copy of its state. Each Initialize builds
 * a new State with a source for its mode, and Open opens that source on the pool and then puts the
 * State in place. Version and manifest requests reach the source through OpenedSource, and
 * Activate installs a manifest that was fetched. A load looks the address up in the active
 * manifest, reads the file through the source and ends in Decrypt.
 */
#include "Platform/Assets/AssetPackage.h"

#include "Platform/Data/Text.h"
#include "Platform/Tasks/Tasks.h"

namespace {

Bytes ReadToEnd(std::istream& stream, uint32_t bufferSize) {
  Bytes bytes;
  // With a buffer of no bytes the first read would bring nothing, and the content would pass for
  // empty.
  Bytes buffer(std::max(bufferSize, 1U), '\0');
  // The last, short read fails, but gcount still tells what it brought. With 10 bytes and a buffer
  // of 4 the reads give 4, 4, 2 and then 0, which ends the loop.
  while (stream.read(buffer.data(), std::ssize(buffer)).gcount() > 0) {
    bytes.append(buffer, 0, stream.gcount());
  }
  // A normal end sets only the eof and fail bits. The bad bit means that the stream broke, and the
  // bytes so far must not pass for the whole.
  if (stream.bad()) throw std::runtime_error("the decryption service's stream failed");
  return bytes;
}

Bytes Decrypt(const ManifestEntry& entry, PackageSource::VerifiedFile stored,
              const BundleDecryption* decryption) {
  if (entry.loadMethod == LoadMethod::Normal) return std::move(stored.bytes);
  if (!decryption) throw std::runtime_error("needs a decryption service");

  const BundleFile file{entry.address, stored.path, stored.bytes};
  if (entry.loadMethod == LoadMethod::FileOffset) {
    const uint64_t offset = decryption->LoadFromFileOffset(file);
    // Without this check `erase` would cut a larger offset down to the size and give empty content
    // with no error. Of 100 bytes an offset of 32 leaves 68.
    if (offset > stored.bytes.size()) throw std::runtime_error("shorter than its offset");
    return std::move(stored.bytes.erase(0, offset));
  }
  // A service that gives null in either branch falls through to the throw at the end.
  if (entry.loadMethod == LoadMethod::Memory) {
    if (auto bytes = decryption->LoadFromMemory(file)) return std::move(*bytes);
  } else if (const auto stream = decryption->LoadFromStream(file)) {
    return ReadToEnd(*stream, decryption->GetManagedReadBufferSize());
  }
  throw std::runtime_error("the decryption service provided nothing");
}

Task<> EnterScene(Task<Bytes> load, SceneOptions options) {
  const Json file = Json::Parse(co_await load);
  co_await Engine::Current().stage.RequestScene(file, options);
}

}  // namespace

AssetPackage::AssetPackage(std::string name) : state{std::move(name)} {
  CheckName("package name", state.name);
}

Operation<> AssetPackage::Initialize(const HostParameters& parameters) {
  const Path folder = Engine::Current().dataFolder / "Packages" / state.name;
  // A second cache on this folder would, on its first opening, take the .part files of downloads
  // under way for leftovers and remove them.
  if (!cache) cache = std::make_shared<FileCache>(folder / "Files");
  return Open({state.name, PackageSource::For(state.name, parameters, cache), parameters.decryption,
               state.manifest});
}

Operation<> AssetPackage::Initialize(const OfflineParameters& parameters) {
  return Open({state.name, PackageSource::For(state.name, parameters), parameters.decryption});
}

Operation<> AssetPackage::Initialize(const EditorSimulateParameters& parameters) {
  return Open({state.name, PackageSource::For(state.name, parameters)});
}

Operation<std::string> AssetPackage::RequestVersion(VersionOptions options) const {
  return RunStoppable([state = state, options](const std::stop_token& stop) {
    return state.OpenedSource().FetchVersion(options, stop);
  });
}

Operation<> AssetPackage::UpdateManifest(std::string version, ManifestOptions options) {
  return Activate(RunStoppable(
      [state = state, version = std::move(version), options](const std::stop_token& stop) {
        return state.OpenedSource().FetchManifest(version, options, stop);
      }));
}

const std::string& AssetPackage::Version() const { return state.ActiveManifest().Version(); }

std::shared_ptr<AssetDownloader> AssetPackage::CreateDownloader(const std::string& tag,
                                                                DownloadOptions options) const {
  // Called only for its throw, so that a downloader is not made without a manifest.
  state.ActiveManifest();
  return std::make_shared<AssetDownloader>(state.source, state.manifest, tag, options);
}

Operation<Bytes> AssetPackage::LoadRawFile(std::string address) const {
  return RunStoppable([state = state, address = std::move(address)](const std::stop_token& stop) {
    return WithContext(address, [&] { return state.Load(address, stop); });
  });
}

Operation<> AssetPackage::LoadScene(const std::string& scene, SceneOptions options) const {
  return EnterScene(LoadRawFile(scene + ".scene.json"), options);
}

Task<> AssetPackage::Open(State next) {
  const Operation opening = RunOnPool([next] { return next.OpenedSource().Open(); });
  co_await opening;
  // The new state goes in even when the opening failed, so that later requests can try its source
  // again.
  state = std::move(next);
  state.whyNoManifest = opening.Succeeded() ? "the package has no manifest yet" : opening.Error();
  const PackageSource::ManifestPtr& found = opening.Result();
  // A manifest that came with the new state stays. Otherwise the one that the source found becomes
  // active, and that may be null.
  if (!state.manifest) state.manifest = found;
}

Task<> AssetPackage::Activate(Task<PackageSource::ManifestPtr> fetch) {
  // If the fetch fails, this throws before the assignment and the old manifest stays active.
  PackageSource::ManifestPtr manifest = co_await fetch;
  state.manifest = std::move(manifest);
}

PackageSource& AssetPackage::State::OpenedSource() const {
  if (!source) throw std::runtime_error(whyNoManifest);
  WithContext(Format("the package {} failed to initialise", name), [this] { source->Open(); });
  return *source;
}

const Manifest& AssetPackage::State::ActiveManifest() const {
  if (!manifest) throw std::runtime_error(whyNoManifest);
  return *manifest;
}

Bytes AssetPackage::State::Load(const std::string& address, const std::stop_token& stop) const {
  // The reference points into the manifest, which this State keeps alive. A manifest gets into a
  // State only together with a source or after one, so once this line has passed, `source` is not
  // null.
  const ManifestEntry& entry = ActiveManifest().At(address);
  return Decrypt(entry, source->Read(entry, stop), decryption.get());
}
