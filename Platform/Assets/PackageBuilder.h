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
  };

  Path content;
  std::string package;
  std::string version;
  std::vector<TagRule> tagRules{};
  // Null stores every file unchanged.
  const BundleEncryption* encryption = nullptr;

  // Lists every file below the content folder, and writes nothing.
  Manifest Describe() const;

  // Adds the version to `out/<package>/`, the version file last, so that a client never learns of
  // files that are not there yet. Refuses to give a published version other content.
  Manifest Publish(const Path& out) const;
};
