// Every page that the program's own pages link or open (templates, fragments, plain pages
// and scripts) is either written, a template with its controller in the factory, or named in
// zav.unavailablePages of js/zav.js, which shows its links as not yet available; and every
// page that list names is really not written, so that the list cannot go stale.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "zavenko/tmpl/page_controller_factory.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each "<name>.tpl" named anywhere in the pages' files, with one file that names it.
std::map<std::string, std::string> NamedPages(const fs::path& root) {
  static const std::set<std::string> kScanned = {".tpl", ".inc", ".html", ".js"};
  static const std::regex kName("[A-Za-z0-9_]+\\.tpl\\b");
  std::map<std::string, std::string> named;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || !kScanned.count(entry.path().extension().string())) continue;
    const std::string text = ReadAll(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), kName), end; it != end; ++it)
      named.emplace(it->str(), fs::relative(entry.path(), root).string());
  }
  return named;
}

// The names of the array literal `zav.unavailablePages = [...]` in `zav_js`; false when there
// is no such literal (the list may be empty once every linked page is written).
bool UnavailablePages(const std::string& zav_js, std::set<std::string>* out) {
  std::set<std::string>& names = *out;
  std::smatch list;
  if (!std::regex_search(zav_js, list,
                         std::regex("zav\\.unavailablePages\\s*=\\s*\\[([^\\]]*)\\]")))
    return false;
  const std::string items = list[1].str();
  static const std::regex kItem("'([^']*)'");
  for (std::sregex_iterator it(items.begin(), items.end(), kItem), end; it != end; ++it)
    names.insert((*it)[1].str());
  return true;
}

// A page is written when its template is there and the factory has a controller for it.
bool IsWritten(const fs::path& root, const std::string& name) {
  const zavenko::PageControllerEntry* entry =
      zavenko::FindPageControllerEntry(zavenko::PageControllerTable(), name);
  return fs::is_regular_file(root / name) && entry && entry->create;
}

TEST(PageLinks, EveryNamedPageIsWrittenOrShownAsNotYetAvailable) {
  const fs::path root = ZAV_WEBAPPS_DIR;
  std::set<std::string> unavailable;
  ASSERT_TRUE(UnavailablePages(ReadAll(root / "js" / "zav.js"), &unavailable))
      << "no zav.unavailablePages list in js/zav.js";
  const std::map<std::string, std::string> named = NamedPages(root);
  // The scan finds the pages the training area links, written or not.
  ASSERT_TRUE(named.count("main_training_ifm.tpl") && named.count("pop_reading.tpl"));
  for (const auto& [name, file] : named) {
    if (IsWritten(root, name)) continue;
    EXPECT_TRUE(unavailable.count(name))
        << file << " links " << name
        << ", which is not written: add it to zav.unavailablePages and mark its links";
  }
  for (const std::string& name : unavailable)
    EXPECT_FALSE(IsWritten(root, name))
        << name << " is written now: take it out of zav.unavailablePages";
}

}  // namespace
