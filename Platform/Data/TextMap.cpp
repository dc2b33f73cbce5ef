/*
 * Looks keys up by walking the places in order, so the cost grows with the size. A removal empties
 * a place and notes its index, and the next new key takes the place noted last. `vacated` must
 * list exactly the empty places.
 */
#include "Platform/Data/TextMap.h"

#include <stdexcept>

#include "Platform/Data/Text.h"

TextMap::TextMap(std::initializer_list<Pair> pairs) {
  for (const auto& [key, value] : pairs) Add(key, value);
}

void TextMap::Add(std::string key, std::string value) {
  if (PlaceOf(key)) throw std::invalid_argument(Format("the key \"{}\" occurs twice", key));
  Set(std::move(key), std::move(value));
}

void TextMap::Set(std::string key, std::string value) {
  std::optional<size_t> place = PlaceOf(key);
  // After removing the first and then the second of three keys, a new key lands second and the
  // next one first.
  if (!place && !vacated.empty()) {
    place = vacated.back();
    vacated.pop_back();
  }
  (place ? places[*place] : places.emplace_back()).emplace(std::move(key), std::move(value));
}

void TextMap::Remove(std::string_view key) {
  if (const auto place = PlaceOf(key)) {
    // Erasing the element instead would shift later places and falsify the indices in `vacated`.
    places[*place].reset();
    vacated.push_back(*place);
  }
}

void TextMap::Clear() {
  places.clear();
  vacated.clear();
}

std::optional<std::string> TextMap::Find(std::string_view key) const {
  const auto place = PlaceOf(key);
  if (!place) return std::nullopt;
  return places[*place]->second;
}

std::vector<TextMap::Pair> TextMap::Pairs() const {
  std::vector<Pair> pairs;
  for (const auto& place : places) {
    if (place) pairs.push_back(*place);
  }
  return pairs;
}

std::optional<size_t> TextMap::PlaceOf(std::string_view key) const {
  for (size_t i = 0; i < places.size(); ++i) {
    if (places[i] && places[i]->first == key) return i;
  }
  return std::nullopt;
}
