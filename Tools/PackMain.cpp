/*
 * Publishes a content folder as one version of a package, from the command line. The options fill
 * a `PackageBuilder`, its tag patterns are checked against the addresses it finds, and only then
 * does `Publish` write. The resulting manifest serves for the closing message and, for the package
 * "Main", for warnings that leave the exit status at success.
 */
#include <algorithm>

#include "Platform/Assets/PackageBuilder.h"
#include "Platform/Data/CommandLine.h"
#include "Platform/Data/Text.h"
#include "Scripts/Main/DownLoader.h"
#include "Scripts/Main/GameDecryptionServices.h"

namespace {

// A pattern that matches nothing is a slip, and its files would go into every first download.
void CheckPatterns(const PackageBuilder& builder) {
  const std::vector<std::string> addresses = builder.Addresses();
  for (const PackageBuilder::TagRule& rule : builder.tagRules) {
    // With no addresses at all `none_of` is true, so the first rule throws here before `Publish`
    // is reached.
    if (std::none_of(addresses.begin(), addresses.end(),
                     [&](auto& address) { return rule.Matches(address); })) {
      throw std::runtime_error(Format("the pattern \"{}\" matches no file", rule.pattern));
    }
  }
}

// Only a warning, since an application may give its module another name.
void WarnOfMissingStartFiles(const Manifest& manifest) {
  // Begins with every needed name and strikes out those found; what is left gets a warning.
  std::vector<std::string> needed = DownLoader::AOTMetaAssemblyNames();
  needed.insert(needed.end(), {"Hotfix.dll", "Main.scene.json"});
  for (const ManifestEntry& entry : manifest.Entries()) {
    // An entry without "buildIn" stays on the list, so a `Main.scene.json` tagged only "later" is
    // reported just like a missing one.
    if (entry.BelongsTo("buildIn")) std::erase(needed, entry.address);
  }
  for (const std::string& address : needed) {
    fmt::print(stderr, "warning: a start needs {}, which is missing or tagged for later\n",
               address);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The builder keeps only a pointer to this, so it is declared first and outlives the builder.
  const FileOffsetEncryption encryption;
  PackageBuilder builder;
  builder.encryption = &encryption;
  std::string content;
  std::string out;
  std::vector<std::pair<std::string, std::string>> tags;

  CLI::App command("Publishes a content folder as one version of an asset package.",
                   "launcher-pack");
  command.add_option("--content", content, "Every file below it becomes an entry")
      ->type_name("DIR")
      ->required();
  command.add_option("--package", builder.package, "The package's name")
      ->type_name("NAME")
      ->required();
  command.add_option("--version", builder.version, "The version to publish")
      ->type_name("V")
      ->required();
  command.add_option("--out", out, "The package goes into DIR/NAME/")->type_name("DIR")->required();
  command
      .add_option("--tag", tags, "Tags the addresses that match a shell pattern; may be repeated")
      ->type_name("PATTERN TAG");

  return RunCommand(command, argc, argv, EXIT_FAILURE, [&] {
    builder.content = content;
    for (const auto& [pattern, tag] : tags) builder.tagRules.push_back({pattern, tag});
    // Must come after the content folder and the rules are set, since it reads both through the
    // builder.
    CheckPatterns(builder);
    const Manifest manifest = builder.Publish(out);
    if (builder.package == "Main") WarnOfMissingStartFiles(manifest);
    fmt::print("Published {} {}: {} files in {}\n", builder.package, builder.version,
               manifest.Entries().size(), (Path(out) / builder.package).string());
    return EXIT_SUCCESS;
  });
}
