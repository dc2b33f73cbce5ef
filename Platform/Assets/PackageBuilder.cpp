#include "Platform/Assets/PackageBuilder.h"

#include <fnmatch.h>

#include <set>

#include "Platform/Data/Digest.h"
#include "Platform/Data/Text.h"

namespace {

// The bytes that are stored for an address, and how they are loaded.
std::pair<Bytes, LoadMethod> Stored(const PackageBuilder& builder, const std::string& address) {
  const BundleFile file{address, builder.content / address};
  BundleEncryption::Result result;
  if (builder.encryption) result = builder.encryption->Encrypt(file);
  if (!result.data) result.data = ReadFile(file.filePath, Manifest::maxFileSize);
  return {std::move(*result.data), result.loadMethod};
}

std::vector<std::string> TagsOf(const PackageBuilder& builder, const std::string& address) {
  std::set<std::string> tags;
  for (const auto& [pattern, tag] : builder.tagRules) {
    if (fnmatch(pattern.c_str(), address.c_str(), 0) == 0) tags.insert(tag);
  }
  return {tags.begin(), tags.end()};
}

}  // namespace

Manifest PackageBuilder::Describe() const {
  if (!is_directory(content)) throw std::runtime_error(content.string() + ": not a folder");
  std::vector<ManifestEntry> entries;
  for (const auto& file : std::filesystem::recursive_directory_iterator(
           content, std::filesystem::directory_options::follow_directory_symlink)) {
    if (file.is_directory()) continue;
    const std::string address = file.path().lexically_relative(content);
    const auto [bytes, loadMethod] = Stored(*this, address);
    entries.push_back(
        {address, Sha256Hex(bytes), std::ssize(bytes), TagsOf(*this, address), loadMethod});
  }
  return {package, version, std::move(entries)};
}

Manifest PackageBuilder::Publish(const Path& out) const {
  Manifest manifest = Describe();
  const std::string text = manifest.Text();
  if (std::ssize(text) > Manifest::maxTextSize) throw std::runtime_error("too many files");

  const Path folder = out / package;
  const Path manifestFile = folder / ManifestFileName(package, version);
  if (exists(manifestFile) && ReadFile(manifestFile) != text) {
    throw std::runtime_error(
        Format("version {} of {} is published already, with other content", version, package));
  }

  create_directories(folder);
  for (const ManifestEntry& entry : manifest.Entries()) {
    const Path file = folder / entry.hash;
    if (exists(file) && Sha256Hex(ReadFile(file)) == entry.hash) continue;
    const Bytes bytes = Stored(*this, entry.address).first;
    if (Sha256Hex(bytes) != entry.hash) {
      throw std::runtime_error(entry.address + ": changed while it was being published");
    }
    ReplaceFile(file, bytes);
  }
  ReplaceFile(manifestFile, text);
  ReplaceFile(folder / VersionFileName(package), version + "\n");
  return manifest;
}
