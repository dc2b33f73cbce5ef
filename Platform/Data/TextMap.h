#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A small map from text to text that keeps its pairs in a sequence of its own. A new key goes to
// the end, except that after a removal it takes the removed pair's place.
class TextMap {
 public:
  using Pair = std::pair<std::string, std::string>;

  TextMap() = default;
  TextMap(std::initializer_list<Pair> pairs);

  // Throws when the key is present.
  void Add(std::string key, std::string value);
  // A key that is present keeps its place.
  void Set(std::string key, std::string value);
  void Remove(std::string_view key);
  void Clear();

  std::optional<std::string> Find(std::string_view key) const;
  std::vector<Pair> Pairs() const;

 private:
  std::optional<size_t> PlaceOf(std::string_view key) const;

  std::vector<std::optional<Pair>> places;
  std::vector<size_t> vacated;
};
