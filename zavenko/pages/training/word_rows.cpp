// The word rows and play data of the word frames (word_rows.h).
#include "zavenko/pages/training/word_rows.h"

#include <rapidjson/document.h>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/level_two_frame.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

void SetWordRows(tmpl::Template& page, const UnitList& list, int32_t unit_type, int32_t unit_id,
                 const WordRowsForm& form) {
  rapidjson::Document play(rapidjson::kObjectType);
  auto& allocator = play.GetAllocator();
  rapidjson::Value unit(rapidjson::kObjectType);
  unit.AddMember("unitId", unit_id, allocator);
  unit.AddMember("data", page_kit::JsonString(list.data, allocator), allocator);
  rapidjson::Value items(rapidjson::kArrayType);
  tmpl::Loop words;
  for (const UnitListItem& item : list.items) {
    const std::string phonetic = Utf8ToAnsi(item.phonogram);
    rapidjson::Value entry(rapidjson::kObjectType);
    entry.AddMember("itemId", item.item_id, allocator);
    entry.AddMember(
        "playUrl",
        page_kit::JsonString(ItemPlayAddress(unit_type, unit_id, item.play_url), allocator),
        allocator);
    if (form.wav_url) entry.AddMember("itemWavUrl", "", allocator);
    entry.AddMember("itemScore", 0.0, allocator);
    items.PushBack(entry, allocator);
    tmpl::VarSet cells;
    cells["WORD_ID"] = item.item_id;
    cells["WORD_CONTENT"] = item.content;
    cells["WORD_PHONOGRAM"] = ShownPhonogram(item.phonogram);
    cells["WORD_ANNOTATE"] = item.annotate;
    // Long texts take the smaller styles.
    if (form.phonetic_styles) {
      cells["LINE_STYLE"] = item.content.size() >= 35 ? "lh_style2" : "lh_style1";
      cells["WORD_STYLE"] = phonetic.size() > 13 ? "b_style2" : "b_style1";
    } else {
      cells["LINE_STYLE"] = GbkLength(phonetic) >= 35 ? "lh_style2" : "lh_style1";
      cells["WORD_STYLE"] = item.content.size() > 13 ? "b_style2" : "b_style1";
    }
    words.push_back(std::move(cells));
  }
  unit.AddMember("items", items, allocator);
  play.AddMember("xml", unit, allocator);
  page["LIST_XMLDATA"] = page_kit::JsonForScript(play);
  page["WORD_INFO"] = std::move(words);
}

void SetLevelTwoWord(tmpl::Template& page, const UnitList& list, int32_t unit_type, int32_t unit_id,
                     int32_t word_id) {
  const ItemNeighbours around = FindItemNeighbours(list.items, word_id);
  if (const UnitListItem* item = around.found) {
    page["WORD_ID"] = item->item_id;
    page["WORD_CONTENT"] = item->content;
    page["WORD_PHONOGRAM"] = ShownPhonogram(item->phonogram);
    page["WORD_ANNOTATE"] = item->annotate;
    page["WORD_PLAYURL"] = ItemPlayAddress(unit_type, unit_id, item->play_url);
    page["XML_DATA"] = list.data;
  }
  if (around.previous >= 0) {
    page["PRE_GO_HIDDEN"] = "";
    page["PRE_GO_WORDID"] = around.previous;
  }
  if (around.next >= 0) {
    page["NEXT_GO_HIDDEN"] = "";
    page["NEXT_GO_WORDID"] = around.next;
  }
}

}  // namespace zavenko
