/*
 * Turns a content folder into a manifest and stored files that are named by their hash. Describe
 * reads and hashes the files for the manifest but keeps no bytes; Publish then produces the bytes
 * of each file it has to write a second time and compares them with that hash. An encryption
 * therefore has to give the same bytes for the same file each time, or publishing fails.
 */
#include "Platform/Assets/PackageBuilder.h"

#include <fnmatch.h>

#include <algorithm>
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

// The set drops repeated tags and sorts the rest, so the order of the rules does not change the
// entry.
std::vector<std::string> TagsOf(const PackageBuilder& builder, const std::string& address) {
  std::set<std::string> tags;
  for (const PackageBuilder::TagRule& rule : builder.tagRules) {
    if (rule.Matches(address)) tags.insert(rule.tag);
  }
  return {tags.begin(), tags.end()};
}

std::filesystem::recursive_directory_iterator Below(const Path& folder) {
  if (!is_directory(folder)) throw std::runtime_error(folder.string() + ": not a folder");
  return std::filesystem::recursive_directory_iterator(
      folder, std::filesystem::directory_options::follow_directory_symlink);
}

// Whether a walk of the folder would come to the canonical path, also by way of a link.
bool Reaches(const Path& folder, const Path& path) {
  // Seen from /a/in, /a/out/p is ../out/p and thus outside, while /a/in/out/p is out/p and the
  // folder itself is ".", which both count as inside.
  const auto holds = [&path](const Path& outer) {
    return *path.lexically_relative(weakly_canonical(absolute(outer))).begin() != "..";
  };
  return std::any_of(Below(folder), {}, holds) || holds(folder);
}

}  // namespace

bool PackageBuilder::TagRule::Matches(const std::string& address) const {
  // The pattern has to cover the whole address: "*.png" matches ui/a.png, "ui" does not.
  return fnmatch(pattern.c_str(), address.c_str(), 0) == 0;
}

std::vector<std::string> PackageBuilder::Addresses() const {
  std::vector<std::string> addresses;
  for (const auto& file : Below(content)) {
    if (!file.is_directory()) addresses.push_back(file.path().lexically_relative(content));
  }
  return addresses;
}

Manifest PackageBuilder::Describe() const {
  std::vector<ManifestEntry> entries;
  for (const std::string& address : Addresses()) {
    const auto [bytes, loadMethod] = Stored(*this, address);
    entries.push_back(
        {address, Sha256Hex(bytes), std::ssize(bytes), TagsOf(*this, address), loadMethod});
  }
  return {package, version, std::move(entries)};
}

Manifest PackageBuilder::Publish(const Path& out) const {
  const Path folder = out / package;
  // Otherwise a later walk would take the published files for content.
  if (Reaches(content, weakly_canonical(absolute(folder)))) {
    throw std::runtime_error(out.string() + ": lies inside the content folder");
  }
  Manifest manifest = Describe();
  if (manifest.Entries().empty()) throw std::runtime_error(content.string() + ": holds no files");
  const std::string text = manifest.Text();
  if (std::ssize(text) > Manifest::maxTextSize) throw std::runtime_error("too many files");

  const Path manifestFile = folder / ManifestFileName(package, version);
  if (exists(manifestFile) && ReadFile(manifestFile) != text) {
    throw std::runtime_error(
        Format("version {} of {} is published already, with other content", version, package));
  }

  create_directories(folder);
  for (const ManifestEntry& entry : manifest.Entries()) {
    const Path file = folder / entry.hash;
    // Addresses with equal content share one stored file, so the second is skipped here. A damaged
    // file fails the comparison and is written anew, even when the version is published again.
    if (exists(file) && Sha256Hex(ReadFile(file)) == entry.hash) continue;
    const Bytes bytes = Stored(*this, entry.address).first;
    if (Sha256Hex(bytes) != entry.hash) {
      throw std::runtime_error(entry.address + ": changed while it was being published");
    }
    ReplaceFile(file, bytes);
  }
  ReplaceFile(manifestFile, text);
  // Written on a repeat as well, so publishing an older version again makes this file name that
  // one.
  ReplaceFile(folder / VersionFileName(package), version + "\n");
  return manifest;
}
