// Reading a unit's "list.xml" (unit_list_xml.h).
#include "zavenko/pages/training/unit_list_xml.h"

#include <pugixml.hpp>

#include "zavenko/pages/page_kit.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

bool LoadUnitList(const std::string& app_dir, int32_t unit_type, int32_t unit_id, UnitList* list) {
  *list = UnitList();
  if (!DirectoryExists(JoinPath(app_dir, kUnitZipFolder))) return false;
  return LoadUnitListFile(page_kit::UnitListPath(app_dir, unit_type, unit_id), list);
}

bool LoadUnitListFile(const std::string& path, UnitList* list) {
  *list = UnitList();
  if (!PathExists(path) || DirectoryExists(path) || GetFileSize64(path) > kMaxUnitListBytes)
    return false;
  std::string text;
  if (!ReadFileToString(path, text) || text.size() > kMaxUnitListBytes) return false;
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size())) return false;
  pugi::xml_node root = doc.child("xml");
  list->lesson_no = root.child("lessonNo").text().get();
  list->lesson_name = root.child("lessonName").text().get();
  list->unit_name = root.child("unitName").text().get();
  list->data = root.child("data").text().get();
  for (pugi::xml_node item : root.child("items").children("item")) {
    UnitListItem word;
    word.item_id = page_kit::ReadDecimal(item.child("itemId").text().get());
    word.content = item.child("content").text().get();
    word.phonogram = item.child("phonogram").text().get();
    word.annotate = item.child("annotate").text().get();
    word.play_url = item.child("playUrl").text().get();
    word.is_block = item.child("isblock").text().get();
    word.has_patterns = item.child("tpl_cnt") && item.child("tpl_dat");
    word.tpl_cnt = item.child("tpl_cnt").text().get();
    word.tpl_dat = item.child("tpl_dat").text().get();
    word.eval_second = page_kit::ReadDecimal(item.child("evalSecond").text().get());
    list->items.push_back(std::move(word));
  }
  return true;
}

std::string ItemPlayAddress(int32_t unit_type, int32_t unit_id, const std::string& play_url) {
  return page_kit::UnitFileAddress(unit_type, unit_id, play_url);
}

std::string ShownPhonogram(const std::string& phonogram) {
  const std::string text = Utf8ToAnsi(phonogram);
  return text == "null" || text == "无" ? std::string() : phonogram;
}

}  // namespace zavenko
