#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A place in a parsed JSON document, which it keeps alive. Reading is strict: a value whose form
// does not fit its field throws. Errors name the place ("data.type: expected an integer") and
// never quote the document, which may hold keys.
//
// A class becomes readable by having a member `void ReadJson(const Json&)`.
class Json {
 public:
  // Throws on anything but one JSON value of sane depth.
  static Json Parse(std::string_view text);
  // Puts U+FFFD for what `Parse` refuses as text: bytes that are not UTF-8, and an escape that is
  // half of a surrogate pair.
  static std::string MendText(std::string_view text);

  bool IsNull() const;
  // A string's content, or any other value as JSON: 200 and "200" both give 200.
  std::string TextForm() const;

  // These throw unless the value is an object, or for `Items` an array.
  std::optional<Json> Find(std::string_view name) const;
  Json At(std::string_view name) const;
  std::vector<std::pair<std::string, Json>> Members() const;
  std::vector<Json> Items() const;

  template <class T>
  T As() const {
    T value{};
    Into(value);
    return value;
  }

  // Reads an optional member; without it the field keeps its value.
  template <class T>
  void Read(std::string_view name, T& field) const {
    if (const auto member = Find(name)) member->Into(field);
  }

  // The same for an enumeration counted from 0 and written as one of `names`.
  template <class Enum>
  void Read(std::string_view name, Enum& field,
            std::initializer_list<std::string_view> names) const {
    if (const auto member = Find(name)) field = static_cast<Enum>(member->IndexIn(names));
  }

  // Throws on a member of another name, which is most likely a misspelt one.
  void AllowOnly(std::initializer_list<std::string_view> names) const;
  // Throws an error about this place.
  [[noreturn]] void Reject(std::string_view problem) const;

 private:
  Json(std::shared_ptr<const void> node, std::string path);
  int32_t IndexIn(std::initializer_list<std::string_view> names) const;

  void Into(Json& value) const { value = *this; }
  void Into(bool& value) const;
  void Into(int32_t& value) const;
  void Into(int64_t& value) const;
  void Into(float& value) const;
  void Into(std::string& value) const;

  template <class T>
  void Into(std::optional<T>& value) const {
    value = IsNull() ? std::nullopt : std::optional(As<T>());
  }
  template <class T>
  void Into(std::vector<T>& values) const {
    values.clear();
    for (const Json& item : Items()) values.push_back(item.As<T>());
  }
  template <class T, size_t count>
  void Into(std::array<T, count>& values) const {
    const std::vector<Json> items = Items();
    if (items.size() != count) Reject("expected " + std::to_string(count) + " items");
    for (size_t i = 0; i < count; ++i) items[i].Into(values[i]);
  }
  template <class T>
  void Into(std::map<std::string, T>& values) const {
    values.clear();
    for (const auto& [name, member] : Members()) member.Into(values[name]);
  }
  template <class T>
  void Into(T& model) const {
    model.ReadJson(*this);
  }

  std::shared_ptr<const void> node;  // the parser's own type stays out of this header
  std::string path;
};

// Writes one compact JSON object in pure ASCII, its members in the order in which they are added.
class JsonWriter {
 public:
  JsonWriter& Text(std::string_view name, std::optional<std::string_view> value);
  JsonWriter& Integer(std::string_view name, int64_t value);
  JsonWriter& Number(std::string_view name, double value);
  // `json` is written as it stands.
  JsonWriter& Raw(std::string_view name, std::string_view json);
  JsonWriter& Array(std::string_view name, const std::vector<std::string>& jsonItems);
  std::string Finish() const { return "{" + members + "}"; }

  static std::string Quote(std::string_view text);

  // The object for any range of pairs of texts.
  template <class Pairs>
  static std::string FromPairs(const Pairs& pairs) {
    JsonWriter writer;
    for (const auto& [name, value] : pairs) writer.Text(name, value);
    return writer.Finish();
  }

 private:
  std::string members;
};
