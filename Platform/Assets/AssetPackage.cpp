#include "Platform/Assets/AssetPackage.h"

#include "Platform/Data/Text.h"
#include "Platform/Tasks/Tasks.h"

namespace {

Bytes ReadToEnd(std::istream& stream, uint32_t bufferSize) {
  Bytes bytes;
  Bytes buffer(std::max(bufferSize, 1U), '\0');
  while (stream.read(buffer.data(), std::ssize(buffer)).gcount() > 0) {
    bytes.append(buffer, 0, stream.gcount());
  }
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
    if (offset > stored.bytes.size()) throw std::runtime_error("shorter than its offset");
    return std::move(stored.bytes.erase(0, offset));
  }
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

AssetPackage::AssetPackage(std::string name) : name(std::move(name)) {
  CheckName("package name", this->name);
}

Operation<> AssetPackage::Initialize(const HostParameters& parameters) {
  return Open(PackageSource::For(name, parameters), parameters.decryption);
}

Operation<> AssetPackage::Initialize(const OfflineParameters& parameters) {
  return Open(PackageSource::For(name, parameters), parameters.decryption);
}

Operation<> AssetPackage::Initialize(const EditorSimulateParameters& parameters) {
  return Open(PackageSource::For(name, parameters), nullptr);
}

Operation<std::string> AssetPackage::RequestVersion(VersionOptions options) const {
  return RunStoppable([state = state, options](const std::stop_token& stop) {
    return state.Source().FetchVersion(options, stop);
  });
}

Operation<> AssetPackage::UpdateManifest(std::string version, ManifestOptions options) {
  return Activate(RunStoppable(
      [state = state, version = std::move(version), options](const std::stop_token& stop) {
        return state.Source().FetchManifest(version, options, stop);
      }));
}

const std::string& AssetPackage::Version() const { return state.ActiveManifest().Version(); }

std::shared_ptr<AssetDownloader> AssetPackage::CreateDownloader(const std::string& tag,
                                                                DownloadOptions options) const {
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

Task<> AssetPackage::Open(std::shared_ptr<PackageSource> source,
                          std::shared_ptr<const BundleDecryption> decryption) {
  state = {};
  const Operation opening = RunOnPool([source] { return source->Open(); });
  co_await opening;
  if (!opening.Succeeded()) {
    state.whyNoSource = Format("the package {} failed to initialise: {}", name, opening.Error());
    throw std::runtime_error(state.whyNoSource);
  }
  state = {std::move(source), std::move(decryption), opening.Result()};
}

Task<> AssetPackage::Activate(Task<PackageSource::ManifestPtr> fetch) {
  PackageSource::ManifestPtr manifest = co_await fetch;
  state.manifest = std::move(manifest);
}

PackageSource& AssetPackage::State::Source() const {
  if (!source) throw std::runtime_error(whyNoSource);
  return *source;
}

const Manifest& AssetPackage::State::ActiveManifest() const {
  Source();
  if (!manifest) throw std::runtime_error("the package has no manifest yet");
  return *manifest;
}

Bytes AssetPackage::State::Load(const std::string& address, const std::stop_token& stop) const {
  const ManifestEntry& entry = ActiveManifest().At(address);
  return Decrypt(entry, source->Read(entry, stop), decryption.get());
}
