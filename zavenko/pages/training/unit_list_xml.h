// The items of a downloaded unit as its "list.xml" holds them, for the training pages: the
// unit's lesson number and name, its name and data text and its items in document order.
// Texts stay as the file holds them (UTF-8). Reads one file; keeps nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zavenko {

struct UnitListItem {
  int32_t item_id = 0;  // 0 when absent or no number
  std::string content;
  std::string phonogram;
  std::string annotate;
  std::string play_url;
  // Reading units: "isblock", and the word patterns "tpl_cnt" and "tpl_dat" (both present
  // or the item has none).
  std::string is_block;
  bool has_patterns = false;
  std::string tpl_cnt, tpl_dat;
  int32_t eval_second = 0;  // "evalSecond": the seconds a contest reading gives the item
};

struct UnitList {
  std::string lesson_no;
  std::string lesson_name;
  std::string unit_name;
  std::string data;
  std::vector<UnitListItem> items;
};

// A unit file is small; anything bigger is no list of this program.
constexpr uint64_t kMaxUnitListBytes = 8u << 20;

// Reads "list.xml" of the unit (unit_zip_dl/<type>/<id>/) below `app_dir`. False when the
// folder "unit_zip_dl" is missing or the file cannot be read or parsed; a file without the
// root `xml` loads with everything empty.
bool LoadUnitList(const std::string& app_dir, int32_t unit_type, int32_t unit_id, UnitList* list);
// Reads the "list.xml" at `path` (a unit's, or a contest resource's); false when it is no
// regular file, too big or does not parse.
bool LoadUnitListFile(const std::string& path, UnitList* list);

// The page address an item plays: the unit file `play_url`; "" when it would leave the
// unit folder.
std::string ItemPlayAddress(int32_t unit_type, int32_t unit_id, const std::string& play_url);

// The phonetic text as the page shows it: "" for the placeholders "null" and "无".
std::string ShownPhonogram(const std::string& phonogram);

}  // namespace zavenko
