/*
 * Reads, checks and writes manifests, which are a checksum line followed by a JSON body. Parse
 * compares the checksum before it interprets the body and then hands the entries to the
 * constructor, which sorts and checks them. Since that happens for parsed and for newly built
 * manifests alike, At can rely on the order and Text writes what Parse accepts. The functions at
 * the end check names and make file names from them.
 */
#include "Platform/Assets/Manifest.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "Platform/Data/Digest.h"
#include "Platform/Data/Errors.h"
#include "Platform/Data/Json.h"
#include "Platform/Data/Text.h"

namespace {

constexpr int32_t formatNumber = 1;
constexpr size_t maxNameLength = 64;
constexpr size_t maxAddressLength = 1024;

void Expect(bool holds, const char* problem) {
  if (!holds) throw std::runtime_error(problem);
}

// An address may be joined to a folder, so it must not lead out of it. "ui/menu.json" passes,
// while "../a", "a/./b" and "/a" do not, the last because its first step is empty. The backslash
// is refused since it separates folders on Windows.
bool IsPlainRelativePath(std::string_view address) {
  const std::vector<std::string_view> steps = Split(address, '/');
  return address.size() <= maxAddressLength && address.find('\\') == std::string_view::npos &&
         address == BlankControlCharacters(address) && address == ToValidUtf8(address) &&
         std::none_of(steps.begin(), steps.end(), [](std::string_view step) {
           return step.empty() || step == "." || step == "..";
         });
}

void CheckEntry(const ManifestEntry& entry) {
  Expect(IsPlainRelativePath(entry.address), "address is not a plain relative path");
  // The hash becomes a file name and the end of a URL. It is also compared as text with computed
  // hashes, so upper case would never match.
  Expect(IsLowerHex(entry.hash, Sha256::hexDigits), "hash is not 64 hex digits");
  Expect(entry.size >= 0 && entry.size <= Manifest::maxFileSize, "size is negative or over 2 GiB");
  // ReadEntry casts whatever number it finds to the enum, so the range is checked here.
  Expect(entry.loadMethod >= LoadMethod::Normal && entry.loadMethod <= LoadMethod::Stream,
         "load method is unknown");
}

ManifestEntry ReadEntry(const Json& json) {
  return {.address = json.At("address").As<std::string>(),
          .hash = json.At("hash").As<std::string>(),
          .size = json.At("size").As<int64_t>(),
          .tags = json.At("tags").As<std::vector<std::string>>(),
          .loadMethod = LoadMethod{json.At("loadMethod").As<int32_t>()}};
}

std::string WriteEntry(const ManifestEntry& entry) {
  std::vector<std::string> tags;
  std::transform(entry.tags.begin(), entry.tags.end(), std::back_inserter(tags), JsonWriter::Quote);
  return JsonWriter()
      .Text("address", entry.address)
      .Text("hash", entry.hash)
      .Integer("size", entry.size)
      .Array("tags", tags)
      .Integer("loadMethod", static_cast<int32_t>(entry.loadMethod))
      .Finish();
}

}  // namespace

bool ManifestEntry::BelongsTo(const std::string& tag) const {
  // An entry without tags belongs to every tag. One tagged "base" belongs to "base" alone.
  return tags.empty() || std::find(tags.begin(), tags.end(), tag) != tags.end();
}

Bytes ManifestEntry::ReadVerified(const Path& file) const {
  Bytes bytes = ReadFile(file, size);
  // The size is compared first, which spares hashing a file that cannot match.
  if (std::ssize(bytes) != size || Sha256Hex(bytes) != hash) {
    throw std::runtime_error(file.string() + ": does not match the manifest");
  }
  return bytes;
}

Manifest::Manifest(std::string package, std::string version, std::vector<ManifestEntry> entries)
    : package(std::move(package)), version(std::move(version)), entries(std::move(entries)) {
  // `this->` is needed: the parameters of the same name have been moved from.
  CheckName("package name", this->package);
  CheckName("version", this->version);

  std::vector<ManifestEntry>& all = this->entries;
  // Puts equal addresses side by side for the check below and gives At the order that it searches
  // by.
  std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.address < b.address; });
  // The keys are views into the entries, which must not move any more once this is filled.
  std::unordered_map<std::string_view, int64_t> sizeOfHash;
  for (size_t i = 0; i < all.size(); ++i) {
    // The address is not checked yet and may be very long, so the message takes only its
    // beginning.
    WithContext(Format("entry \"{}\"", all[i].address.substr(0, maxNameLength)), [&] {
      CheckEntry(all[i]);
      Expect(i == 0 || all[i - 1].address != all[i].address, "address is repeated");
      // `emplace` leaves an existing hash alone and gives the size listed first. Two addresses may
      // share a hash with 10 bytes each, but 10 and then 12 throws. The cache keeps one size for
      // each hash and relies on this.
      Expect(sizeOfHash.emplace(all[i].hash, all[i].size).first->second == all[i].size,
             "hash is listed with two sizes");
    });
  }
}

Manifest Manifest::Parse(std::string_view text, std::string_view package,
                         std::string_view version) {
  constexpr size_t digits = Sha256::hexDigits;
  // The first line end has to be at index 64, right behind the digits. This also ensures that the
  // `substr` below starts within the text.
  Expect(text.find('\n') == digits, "does not begin with a checksum line");
  const std::string_view body = text.substr(digits + 1);
  Expect(text.starts_with(Sha256Hex(body)), "does not match its checksum");

  const Json json = Json::Parse(body);
  Expect(json.At("format").As<int32_t>() == formatNumber, "has an unknown format");
  Expect(json.At("package").As<std::string>() == package, "belongs to another package");
  const auto ownVersion = json.At("version").As<std::string>();
  // An empty `version` accepts any.
  Expect(version.empty() || ownVersion == version, "belongs to another version");

  std::vector<ManifestEntry> entries;
  for (const Json& entry : json.At("entries").Items()) entries.push_back(ReadEntry(entry));
  return {std::string(package), ownVersion, std::move(entries)};
}

std::string Manifest::Text() const {
  std::vector<std::string> lines;
  lines.reserve(entries.size());
  for (const ManifestEntry& entry : entries) lines.push_back("\n" + WriteEntry(entry));
  JsonWriter json;
  json.Integer("format", formatNumber).Text("package", package).Text("version", version);
  // The last line end belongs to the body and has to be added before the hash is taken, since
  // Parse hashes everything after the first line.
  const std::string body = json.Array("entries", lines).Finish() + "\n";
  return Sha256Hex(body) + "\n" + body;
}

const ManifestEntry& Manifest::At(std::string_view address) const {
  // A binary search for the first entry that is not below the address. Among "a", "c" and "e" a
  // search for "b" stops at "c", which differs, so it throws.
  const auto found = std::partition_point(
      entries.begin(), entries.end(), [address](auto& entry) { return entry.address < address; });
  if (found == entries.end() || found->address != address) {
    throw std::runtime_error(Format("not in version {} of the package {}", version, package));
  }
  return *found;
}

void CheckName(std::string_view what, std::string_view name) {
  // Takes an unsigned char because std::isalnum is undefined for negative values. The limit of
  // 0x80 keeps out letters that a locale may add.
  const auto plain = [](unsigned char c) { return c < 0x80 && std::isalnum(c); };
  const auto allowed = [&](char c) { return plain(c) || c == '.' || c == '-' || c == '_'; };
  // The emptiness test must come before `front`. A plain first character rules out names such as
  // ".." and "-x".
  if (name.empty() || name.size() > maxNameLength || !plain(name.front()) ||
      !std::all_of(name.begin(), name.end(), allowed)) {
    throw std::runtime_error(
        Format("a {} is a letter or digit and up to {} more letters, digits, \".\", \"-\" or \"_\"",
               what, maxNameLength - 1));
  }
}

std::string VersionFileName(std::string_view package) { return Format("{}.version", package); }

std::string ManifestFileName(std::string_view package, std::string_view version) {
  // The version goes into a path or a URL, so it is checked before the name is made.
  CheckName("version", version);
  return Format("{}-{}.manifest", package, version);
}

std::string ParseVersionFile(std::string_view text) {
  // Without the line end, "1.0.12" cut short could pass for the older "1.0.1".
  Expect(text.ends_with('\n'), "is not one whole line");
  // Trimming leaves a line end in the middle alone, and a name may not contain one, so a text of
  // two lines is refused.
  CheckName("version", Trim(text));
  return std::string(Trim(text));
}
