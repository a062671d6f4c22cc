// The README's table of "zavclient.ini" against the keys the settings code reads: every key
// once, with its section and this build's default, and no secret spelled out anywhere in the
// README. Reads the README of the source tree (ZAV_README_PATH).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zav_build_settings.h"
#include "zavenko/util/build_settings.h"

namespace zavenko {
namespace {

// What the README writes in place of a secret's default, and for an empty default.
constexpr char kSecretDefault[] = "built-in, see cmake";
constexpr char kEmptyDefault[] = "empty";

struct ReadmeRow {
  std::string section;
  std::string default_text;
};

std::string ReadReadme() {
  std::ifstream in(ZAV_README_PATH, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Strip(std::string cell) {
  const char* kBlanks = " \t`";
  size_t b = cell.find_first_not_of(kBlanks);
  if (b == std::string::npos) return "";
  size_t e = cell.find_last_not_of(kBlanks);
  return cell.substr(b, e - b + 1);
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string inner = Strip(line);
  if (!inner.empty() && inner.front() == '|') inner.erase(0, 1);
  if (!inner.empty() && inner.back() == '|') inner.pop_back();
  std::stringstream parts(inner);
  std::string cell;
  while (std::getline(parts, cell, '|')) cells.push_back(Strip(cell));
  return cells;
}

// The lines of the section whose "## " heading names zavclient.ini, up to the next heading
// of that level.
std::vector<std::string> IniSection(const std::string& readme) {
  std::vector<std::string> lines;
  std::stringstream in(readme);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("## ", 0) == 0) {
      if (inside) break;
      inside = line.find("zavclient.ini") != std::string::npos;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

// The rows of the section's one table, by key. Fails the test on a second table, a missing
// column, a row of the wrong width or a key listed twice.
std::map<std::string, ReadmeRow> ReadTable(const std::vector<std::string>& section) {
  std::map<std::string, ReadmeRow> rows;
  int tables = 0;
  bool in_table = false;
  size_t key_col = 0, section_col = 0, default_col = 0, width = 0;
  for (const std::string& line : section) {
    const bool table_line = Strip(line).rfind("|", 0) == 0;
    if (!table_line) {
      in_table = false;
      continue;
    }
    std::vector<std::string> cells = Cells(line);
    if (!in_table) {
      in_table = true;
      ++tables;
      width = cells.size();
      key_col = section_col = default_col = width;
      for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == "Key") key_col = i;
        if (cells[i] == "Section") section_col = i;
        if (cells[i] == "Default") default_col = i;
      }
      EXPECT_LT(key_col, width) << "no Key column: " << line;
      EXPECT_LT(section_col, width) << "no Section column: " << line;
      EXPECT_LT(default_col, width) << "no Default column: " << line;
      continue;
    }
    if (cells.empty() || cells[0].find_first_not_of("-: ") == std::string::npos) continue;
    if (cells.size() != width || key_col >= width || section_col >= width || default_col >= width) {
      ADD_FAILURE() << "row of the wrong shape: " << line;
      continue;
    }
    std::string section_name = cells[section_col];
    if (section_name.size() >= 2 && section_name.front() == '[' && section_name.back() == ']')
      section_name = section_name.substr(1, section_name.size() - 2);
    const bool fresh =
        rows.emplace(cells[key_col], ReadmeRow{section_name, cells[default_col]}).second;
    EXPECT_TRUE(fresh) << cells[key_col] << " is listed twice";
  }
  EXPECT_EQ(tables, 1) << "the zavclient.ini section holds one table of keys";
  return rows;
}

TEST(ReadmeSettings, TableListsEveryKeyTheProgramReadsWithItsDefault) {
  const std::string readme = ReadReadme();
  ASSERT_FALSE(readme.empty()) << "cannot read " << ZAV_README_PATH;
  std::map<std::string, ReadmeRow> rows = ReadTable(IniSection(readme));
  ASSERT_FALSE(rows.empty()) << "no \"## ... zavclient.ini\" section with a table";

  for (const IniSettingKey& key : IniSettingKeys()) {
    SCOPED_TRACE(key.key);
    auto row = rows.find(key.key);
    if (row == rows.end()) {
      ADD_FAILURE() << "the README does not list " << key.key;
      continue;
    }
    EXPECT_EQ(row->second.section, key.section);
    if (key.secret) {
      // Compared without printing: the cell might hold the secret itself.
      EXPECT_TRUE(row->second.default_text == kSecretDefault)
          << "a secret's default reads \"" << kSecretDefault << "\"";
    } else {
      EXPECT_EQ(row->second.default_text,
                key.default_text.empty() ? kEmptyDefault : key.default_text);
    }
    rows.erase(row);
  }
  for (const auto& extra : rows) ADD_FAILURE() << "the program reads no key " << extra.first;
}

TEST(ReadmeSettings, NoSecretDefaultAppearsAnywhere) {
  const std::string readme = ReadReadme();
  ASSERT_FALSE(readme.empty()) << "cannot read " << ZAV_README_PATH;
  const std::string cipher_key = ZAV_DEFAULT_CIPHER_KEY;
  // The cipher uses the key's first 8 bytes, so they alone are the secret.
  const std::vector<std::string> secrets = {cipher_key.substr(0, 8), ZAV_DEFAULT_MID_PAD,
                                            ZAV_DEFAULT_MID_KEY,     ZAV_DEFAULT_MID_POSITIONS,
                                            ZAV_DEFAULT_MID_MASK,    ZAV_DEFAULT_MID_SUBST};
  for (const std::string& secret : secrets) {
    ASSERT_GE(secret.size(), 8u);
    EXPECT_EQ(readme.find(secret), std::string::npos) << "the README prints a built-in secret";
  }
  for (const IniSettingKey& key : IniSettingKeys()) {
    if (key.secret) {
      EXPECT_TRUE(key.default_text.empty()) << "the listing spells out " << key.key;
    }
  }
}

}  // namespace
}  // namespace zavenko
