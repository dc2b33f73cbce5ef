/*
 * Reads and writes JSON, with nlohmann::json hidden behind a void pointer. Parse checks the depth
 * and builds one tree; Find, Members and Items hand out further Json objects that point into it,
 * share its ownership and extend the path that Reject puts before its message. The Into overloads
 * check a value's form before converting it, since the library would convert between number types
 * silently. JsonWriter keeps no tree and joins the text of the members as they are added.
 */
#include "Platform/Data/Json.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "Platform/Data/Text.h"

namespace {

using Tree = nlohmann::json;

// The cast holds because a node points either to the tree made in Parse or to a value inside it.
const Tree& TreeOf(const std::shared_ptr<const void>& node) {
  return *static_cast<const Tree*>(node.get());
}

// Readers recurse, so depth is bounded before anything is built.
bool NestsTooDeeply(std::string_view text) {
  // 64 open brackets pass, and a 65th ends the scan. Unbalanced text is left for the parser to
  // refuse.
  constexpr int maxDepth = 64;
  int64_t depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size() && depth <= maxDepth; ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      // Skips the escaped character, so that an escaped quote does not end the string.
      if (c == '\\') ++i;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return depth > maxDepth;
}

constexpr size_t escapeLength = std::string_view("\\uD800").size();

// Whether the text begins with the escape of one of the 1024 surrogates from `first` on.
bool BeginsWithSurrogate(std::string_view text, unsigned first) {
  if (text.size() < escapeLength || !text.starts_with("\\u")) return false;
  unsigned unit = 0;
  std::from_chars(text.data() + 2, text.data() + escapeLength, unit, 16);
  return unit >= first && unit < first + 1024;
}

std::string MemberPath(const std::string& path, std::string_view name) {
  return (path.empty() ? "" : path + ".").append(name);
}

}  // namespace

Json::Json(std::shared_ptr<const void> node, std::string path)
    : node(std::move(node)), path(std::move(path)) {}

Json Json::Parse(std::string_view text) {
  if (NestsTooDeeply(text)) throw std::runtime_error("not valid JSON: nested too deeply");
  try {
    return {std::make_shared<const Tree>(Tree::parse(text)), ""};
  } catch (const Tree::parse_error& error) {
    // The parser's own message would quote the text, so only the position is passed on.
    throw std::runtime_error(Format("not valid JSON at byte {}", error.byte));
  } catch (const Tree::out_of_range&) {
    throw std::runtime_error("not valid JSON: a number is too large");
  }
}

std::string Json::MendText(std::string_view text) {
  constexpr unsigned high = 0xD800;
  constexpr unsigned low = 0xDC00;
  std::string mended = ToValidUtf8(text);
  for (size_t i = 0; (i = mended.find('\\', i)) != std::string::npos; i += 2) {
    const std::string_view rest = std::string_view(mended).substr(i);
    if (BeginsWithSurrogate(rest, high) && BeginsWithSurrogate(rest.substr(escapeLength), low)) {
      i += escapeLength;
    } else if (BeginsWithSurrogate(rest, high) || BeginsWithSurrogate(rest, low)) {
      mended.replace(i, escapeLength, "\\uFFFD");
    }
  }
  return mended;
}

bool Json::IsNull() const { return TreeOf(node).is_null(); }

std::string Json::TextForm() const {
  const Tree& tree = TreeOf(node);
  return tree.is_string() ? tree.get<std::string>() : tree.dump();
}

std::optional<Json> Json::Find(std::string_view name) const {
  const Tree& tree = TreeOf(node);
  if (!tree.is_object()) Reject("expected an object");
  const auto member = tree.find(name);
  if (member == tree.end()) return std::nullopt;
  // The pointer shares ownership of the whole document but points at the member, so nothing is
  // copied.
  return Json({node, &*member}, MemberPath(path, name));
}

Json Json::At(std::string_view name) const {
  std::optional<Json> member = Find(name);
  if (!member) throw std::runtime_error(MemberPath(path, name) + ": is missing");
  return std::move(*member);
}

std::vector<std::pair<std::string, Json>> Json::Members() const {
  const Tree& tree = TreeOf(node);
  if (!tree.is_object()) Reject("expected an object");
  std::vector<std::pair<std::string, Json>> members;
  for (const auto& [name, value] : tree.get_ref<const Tree::object_t&>()) {
    members.emplace_back(name, Json({node, &value}, MemberPath(path, name)));
  }
  return members;
}

std::vector<Json> Json::Items() const {
  const Tree& tree = TreeOf(node);
  if (!tree.is_array()) Reject("expected an array");
  std::vector<Json> items;
  for (const Tree& item : tree) {
    // The size before the insertion is the item's index: the third item of "list" is named
    // list[2].
    items.push_back({{node, &item}, Format("{}[{}]", path, items.size())});
  }
  return items;
}

void Json::AllowOnly(std::initializer_list<std::string_view> names) const {
  for (const auto& [name, member] : Members()) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      member.Reject(Format("is unknown; expected one of {}", fmt::join(names, ", ")));
    }
  }
}

void Json::Reject(std::string_view problem) const {
  throw std::runtime_error((path.empty() ? "" : path + ": ").append(problem));
}

// Case counts. Read casts the position to the enumeration, so the names have to stand in the order
// of its enumerators.
int32_t Json::IndexIn(std::initializer_list<std::string_view> names) const {
  const auto* found = std::find(names.begin(), names.end(), As<std::string>());
  if (found == names.end()) Reject(Format("expected one of {}", fmt::join(names, ", ")));
  return static_cast<int32_t>(found - names.begin());
}

void Json::Into(bool& value) const {
  if (!TreeOf(node).is_boolean()) Reject("expected true or false");
  TreeOf(node).get_to(value);
}

void Json::Into(int32_t& value) const {
  // Read wide first, so that 4294967296 is refused instead of being cut down to 0.
  const auto wide = As<int64_t>();
  if (!std::in_range<int32_t>(wide)) Reject("expected an integer of 32 bits");
  value = static_cast<int32_t>(wide);
}

void Json::Into(int64_t& value) const {
  const Tree& tree = TreeOf(node);
  // The parser stores numbers without a minus sign as unsigned, so 9223372036854775808 would turn
  // negative if it were not refused. 1.0 counts as a float and is refused too.
  const bool tooLarge = tree.is_number_unsigned() && !std::in_range<int64_t>(tree.get<uint64_t>());
  if (!tree.is_number_integer() || tooLarge) Reject("expected an integer");
  tree.get_to(value);
}

void Json::Into(float& value) const {
  const Tree& tree = TreeOf(node);
  // Compared as a double, because 1e39 would not fit a float; integers are accepted.
  if (!tree.is_number() || std::abs(tree.get<double>()) > std::numeric_limits<float>::max()) {
    Reject("expected a number");
  }
  tree.get_to(value);
}

void Json::Into(std::string& value) const {
  if (!TreeOf(node).is_string()) Reject("expected a string");
  TreeOf(node).get_to(value);
}

JsonWriter& JsonWriter::Text(std::string_view name, std::optional<std::string_view> value) {
  return Raw(name, value ? Quote(*value) : "null");
}

JsonWriter& JsonWriter::Integer(std::string_view name, int64_t value) {
  return Raw(name, std::to_string(value));
}

JsonWriter& JsonWriter::Number(std::string_view name, double value) {
  // The library writes 1 as 1.0, and infinity or NaN, which JSON lacks, as null.
  return Raw(name, Tree(value).dump());
}

// The items are joined as they stand, so texts have to go through Quote first.
JsonWriter& JsonWriter::Array(std::string_view name, const std::vector<std::string>& jsonItems) {
  return Raw(name, Format("[{}]", fmt::join(jsonItems, ",")));
}

JsonWriter& JsonWriter::Raw(std::string_view name, std::string_view json) {
  if (!members.empty()) members += ',';
  members.append(Quote(name)).append(":").append(json);
  return *this;
}

std::string JsonWriter::Quote(std::string_view text) {
  std::string quoted = "\"";
  for (const char16_t unit : ToUtf16(text)) {
    switch (unit) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\b': quoted += "\\b"; break;
      case '\t': quoted += "\\t"; break;
      case '\n': quoted += "\\n"; break;
      case '\f': quoted += "\\f"; break;
      case '\r': quoted += "\\r"; break;
      default:
        if (unit >= 0x20 && unit <= 0x7E) {
          quoted += static_cast<char>(unit);
        } else {
          quoted += Format("\\u{:04X}", static_cast<unsigned>(unit));
        }
    }
  }
  return quoted + '"';
}
