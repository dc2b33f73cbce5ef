#pragma once

#include <map>
#include <string>
#include <utility>

// One language's interface texts, by text key.
class LauncherTexts {
 public:
  using Table = std::map<std::string, std::string>;

  LauncherTexts() = default;
  explicit LauncherTexts(Table table) : table(std::move(table)) {}

  // The texts of the launcher's language; none, with a warning, when "TipConfig" lacks them.
  static LauncherTexts Load();

  // A text that is missing is replaced by a built-in English one, so that a dialog that is due
  // always appears. A text that is present and empty stays empty.
  std::string operator[](const std::string& key) const;
  // The same for a text whose {0} takes the argument; one that does not fit counts as missing.
  std::string Fill(const std::string& key, const std::string& argument) const;
  // Throws when the text is missing.
  const std::string& Strict(const std::string& key) const { return table.at(key); }

 private:
  Table table;
};

// Opens a mail to customer service, with the subject "server_topic".
void OpenSupportMail(const std::string& address, const LauncherTexts& texts);
