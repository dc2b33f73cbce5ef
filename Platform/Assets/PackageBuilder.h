#pragma once

#include <string>
#include <vector>

#include "Platform/Assets/PackageServices.h"

// Turns a content folder into one version of a package. Every failure throws.
struct PackageBuilder {
  struct TagRule {
    // A shell pattern for addresses, in which "*" also matches "/".
    std::string pattern;
    std::string tag;

    bool Matches(const std::string& address) const;
  };

  Path content;
  std::string package;
  std::string version;
  std::vector<TagRule> tagRules{};
  // Null stores every file unchanged.
  const BundleEncryption* encryption = nullptr;

  // These two list every file below the content folder, and write nothing.
  std::vector<std::string> Addresses() const;
  Manifest Describe() const;

  // Adds the version to `out/<package>/`, the version file last, so that a client never learns of
  // files that are not there yet. Refuses, before it writes anything, an empty package, one that
  // would hold its own output, and other content for a published version.
  Manifest Publish(const Path& out) const;
};
