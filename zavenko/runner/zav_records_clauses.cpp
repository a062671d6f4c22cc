// The clause and word-span formatter. The patterns come from downloaded units, so they are
// matched with PCRE2 under a length cap and match and depth limits: a pattern that does not
// compile or a match that hits a limit counts as no match. The form file is read through the
// engine's sentence list, whose lock is held across each load, read and clear.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "zavenko/runner/zav_records_clauses.h"

#include <pcre2.h>
#include <sys/stat.h>

#include <memory>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "zavenko/eval/sentence_list.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/tmpl/template_value.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

constexpr size_t kMaxPatternBytes = 1024;
constexpr uint32_t kMatchLimit = 100000;
constexpr uint32_t kDepthLimit = 1000;
constexpr uint32_t kHeapLimitKib = 4096;
constexpr off_t kMaxListXmlBytes = 8 << 20;
constexpr char kPlaceholder[] = "aaa";

struct CodeFree {
  void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};

// One search: `size` is the whole match plus its groups (0 when nothing matched), and each
// group its start and end in the subject.
struct Search {
  size_t size = 0;
  std::vector<std::pair<size_t, size_t>> groups;
};

Search Find(const std::string& pattern, const std::string& subject) {
  Search result;
  if (pattern.empty() || pattern.size() > kMaxPatternBytes) return result;
  int error = 0;
  PCRE2_SIZE offset = 0;
  std::unique_ptr<pcre2_code, CodeFree> code(pcre2_compile(
      reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
      PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C, &error, &offset, nullptr));
  if (!code) return result;
  std::unique_ptr<pcre2_match_data, MatchDataFree> data(
      pcre2_match_data_create_from_pattern(code.get(), nullptr));
  std::unique_ptr<pcre2_match_context, MatchContextFree> context(
      pcre2_match_context_create(nullptr));
  if (!data || !context) return result;
  pcre2_set_match_limit(context.get(), kMatchLimit);
  pcre2_set_depth_limit(context.get(), kDepthLimit);
  pcre2_set_heap_limit(context.get(), kHeapLimitKib);
  const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                             subject.size(), 0, 0, data.get(), context.get());
  if (rc < 0) return result;  // no match, a limit reached or any other failure
  uint32_t captures = 0;
  pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  size_t previous_end = ovector[1] >= ovector[0] ? ovector[0] : 0;
  for (uint32_t i = 1; i <= captures; ++i) {
    PCRE2_SIZE start = ovector[2 * i];
    PCRE2_SIZE end = ovector[2 * i + 1];
    // A group that took no part is an empty one where the previous ended.
    if (start == PCRE2_UNSET || end == PCRE2_UNSET || end < start) start = end = previous_end;
    result.groups.emplace_back(start, end);
    previous_end = end;
  }
  result.size = 1 + captures;
  return result;
}

size_t CountWords(const std::string& text) { return SplitString(text, " ", false).size(); }

std::string Span(const std::string& word, size_t count) {
  return "<span dcn=\"" + std::to_string(count) + "\" class=\"fmt_txt fmt_normal\">" + word +
         "</span>";
}

std::string Prefix(const std::string& text) {
  return "<span class=\"fmt_prefix\">" + text + "</span>";
}

std::string Trimmed(std::string text) { return Trim(text); }

struct Token {
  std::string text;
  size_t count;
};

// Aligns the tokens, last to first, with the upper-cased display `upper`, and puts the role
// prefix (what is left before the first word) in front. False when a token is not found.
bool Align(const std::string& display, std::string upper, const std::vector<Token>& tokens,
           std::string* out) {
  std::string r;
  for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
    const size_t p = upper.rfind(it->text);
    if (p == std::string::npos) return false;
    const size_t end = p + it->text.size();
    r = Span(display.substr(p, it->text.size()), it->count) +
        display.substr(end, upper.size() - end) + r;
    upper.resize(p);
  }
  if (!Trimmed(upper).empty()) {
    const std::string p = Trimmed(display.substr(0, upper.size()));
    const size_t colon = p.find(':');
    if (colon == std::string::npos) {
      r = Prefix(p) + r;
    } else {
      r = Prefix(Trimmed(p.substr(0, colon)) + ":") + p.substr(colon + 1) + r;
    }
  }
  *out = std::move(r);
  return true;
}

std::vector<Token> PlainTokens(const std::string& text) {
  std::vector<Token> tokens;
  for (std::string& w : SplitString(text, " ", false)) tokens.push_back({std::move(w), 1});
  return tokens;
}

std::string PatternAlign(const std::string& display, const std::string& display_pattern,
                         const std::string& sentence, const std::string& sentence_pattern) {
  std::string s = sentence;
  std::vector<size_t> counts;
  std::vector<std::string> groups;
  const Search in_sentence = Find(sentence_pattern, sentence);
  if (in_sentence.size > 1) {
    std::string rebuilt;
    size_t from = 0;
    for (const auto& g : in_sentence.groups) {
      if (g.first >= from) rebuilt += ToUpperAscii(sentence.substr(from, g.first - from));
      rebuilt += kPlaceholder;
      counts.push_back(CountWords(sentence.substr(g.first, g.second - g.first)));
      from = std::max(from, g.second);
    }
    s = rebuilt + ToUpperAscii(sentence.substr(from));
  }
  const Search in_display = Find(display_pattern, display);
  if (in_display.size > 1) {
    for (const auto& g : in_display.groups)
      groups.push_back(ToUpperAscii(display.substr(g.first, g.second - g.first)));
  }
  if (in_sentence.size != in_display.size) return "";

  std::vector<Token> tokens;
  std::vector<std::string> words = SplitString(s, " ", false);
  // Placeholders are filled from the last group backwards, as the words are aligned.
  for (auto it = words.rbegin(); it != words.rend(); ++it) {
    if (*it == kPlaceholder && !groups.empty()) {
      tokens.push_back({groups.back(), counts.back()});
      groups.pop_back();
      counts.pop_back();
    } else {
      tokens.push_back({*it, 1});
    }
  }
  std::vector<Token> in_order(tokens.rbegin(), tokens.rend());
  std::string r;
  if (Align(display, ToUpperAscii(display), in_order, &r)) return r;
  const size_t colon = display.find(':');
  if (colon == std::string::npos) return "";
  return Prefix(display.substr(0, colon) + ":") + display.substr(colon + 1);
}

// One "item" of a list.
struct Item {
  int id = 0;
  std::string content;
  std::string form;
  bool block = false;
  std::string display_pattern;
  std::string sentence_pattern;
};

bool LoadList(const std::string& folder, pugi::xml_document* doc) {
  const std::string path = JoinPath(folder, "list.xml");
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxListXmlBytes)
    return false;
  return static_cast<bool>(doc->load_file(path.c_str()));
}

Item ReadItem(const pugi::xml_node& xml, const pugi::xml_node& node) {
  Item item;
  item.id = node.child("itemId").text().as_int(0);
  item.content = Utf8ToAnsi(node.child("content").text().get());
  item.form = xml.child("data").text().get();
  item.block = std::string(node.child("isblock").text().get()) == "Y";
  if (node.child("tpl_cnt") && node.child("tpl_dat")) {
    item.display_pattern = Utf8ToAnsi(node.child("tpl_cnt").text().get());
    item.sentence_pattern = Utf8ToAnsi(node.child("tpl_dat").text().get());
  }
  return item;
}

// The sentence of the item from the form file beside the list; the list stays locked from the
// load to the clear. A form name that would leave the folder reads nothing.
std::string SentenceOf(const std::string& folder, const Item& item) {
  if (!IsPlainFileName(item.form)) return "";
  SentenceListLock lock;
  EngineLoadForm(JoinPath(folder, item.form).c_str());
  std::string text = EngineGetSentenceText(item.id);
  EngineClearSentences();
  return text;
}

std::string UnitFolder(const std::string& app_dir, int unit_id, int unit_type) {
  return JoinPath(JoinPath(JoinPath(app_dir, kUnitZipFolder), std::to_string(unit_type)),
                  std::to_string(unit_id));
}

std::string ActivityFolder(const std::string& app_dir, const std::string& file_id) {
  if (!IsPlainFileName(file_id)) return "";
  return JoinPath(JoinPath(JoinPath(app_dir, kUnitZipFolder), kActivityResFolder), file_id);
}

std::string Clauses(const std::string& template_path, const std::string& folder) {
  if (template_path.empty() || folder.empty()) return "";
  pugi::xml_document doc;
  if (!LoadList(folder, &doc)) return "";
  const pugi::xml_node xml = doc.child("xml");
  try {
    tmpl::Template page(template_path);
    tmpl::Loop loop;
    for (pugi::xml_node node = xml.child("items").child("item"); node;) {
      const Item item = ReadItem(xml, node);
      node = node.next_sibling("item");
      // The last item is the page's closing sound, never a clause.
      if (!node) break;
      // A downloaded clause is text: its markup characters become entities before the words
      // are wrapped, so the fragment carries no markup of the unit's.
      const std::string display = EscapeElementText(item.content);
      std::string spans = FormatWordSpans(display, item.display_pattern, SentenceOf(folder, item),
                                          item.sentence_pattern);
      tmpl::VarSet row;
      row["CLAUSE_ID"] = item.id;
      row["CLAUSE_CONTENT"] = spans.empty() ? display : spans;
      row["CLAUSE_BREAK"] = item.block ? "<br/>" : "";
      loop.push_back(std::move(row));
    }
    page["CLAUSE_INFO"] = std::move(loop);
    return page.process();
  } catch (const std::runtime_error&) {
    return "";  // a missing or broken fragment shows no clauses
  }
}

std::string ItemText(const std::string& folder, int clause_id) {
  if (folder.empty()) return "";
  pugi::xml_document doc;
  if (!LoadList(folder, &doc)) return "";
  const pugi::xml_node xml = doc.child("xml");
  for (pugi::xml_node node = xml.child("items").child("item"); node;
       node = node.next_sibling("item")) {
    const Item item = ReadItem(xml, node);
    if (item.id != clause_id) continue;
    return FormatWordSpans(EscapeElementText(item.content), item.display_pattern,
                           SentenceOf(folder, item), item.sentence_pattern);
  }
  return "";
}

}  // namespace

std::string FormatWordSpans(const std::string& display, const std::string& display_pattern,
                            const std::string& sentence, const std::string& sentence_pattern) {
  if (display.empty() || sentence.empty()) return "";
  if (display_pattern.empty() && sentence_pattern.empty()) {
    std::string r;
    return Align(display, ToUpperAscii(display), PlainTokens(ToUpperAscii(sentence)), &r) ? r : "";
  }
  return PatternAlign(display, display_pattern, sentence, sentence_pattern);
}

std::u16string FormatWordSpansW(const std::u16string& display,
                                const std::u16string& display_pattern,
                                const std::u16string& sentence,
                                const std::u16string& sentence_pattern) {
  // UTF-8 is self-synchronising, so every position the alignment finds in the narrow form
  // falls on a character boundary and the result converts back unchanged.
  return AnsiToWide(FormatWordSpans(WideToAnsi(display), WideToAnsi(display_pattern),
                                    WideToAnsi(sentence), WideToAnsi(sentence_pattern)));
}

std::string GetUnitItemClauses(const std::string& template_path, const std::string& app_dir,
                               int unit_id, int unit_type) {
  if (unit_type != 1) return "";
  return Clauses(template_path, UnitFolder(app_dir, unit_id, unit_type));
}

std::string GetActivityItemClauses(const std::string& template_path, const std::string& app_dir,
                                   const std::string& file_id) {
  return Clauses(template_path, ActivityFolder(app_dir, file_id));
}

std::string GetUnitItemText(const std::string& app_dir, int unit_id, int clause_id, int unit_type) {
  if (unit_type != 1) return "";
  return ItemText(UnitFolder(app_dir, unit_id, unit_type), clause_id);
}

std::string GetActivityItemText(const std::string& app_dir, const std::string& file_id,
                                int clause_id) {
  return ItemText(ActivityFolder(app_dir, file_id), clause_id);
}

}  // namespace zavenko
