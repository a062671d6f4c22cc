// A reading unit in a temporary program folder: its "list.xml", the form file the list
// names (sentences "HELLO WORLD" and "GOOD MORNING") and, on request, the page fragment
// template of the reading pop-up, which writes each clause as "[id|html|break]".
#pragma once

#include <string>

#include "tests/support/temp_dir.h"
#include "zavenko/eval/form_file.h"

namespace zavtest {

// `folder` is relative to the program folder ("unit_zip_dl/1/5"); every item but the last
// is a clause.
inline bool MakeReadingUnit(const TempDir& dir, const std::string& folder) {
  dir.WriteFile(folder + "/list.xml",
                "<xml><data>u.form</data><items>"
                "<item><itemId>0</itemId><content>Hello, world!</content></item>"
                "<item><itemId>1</itemId><content>Good morning</content></item>"
                "<item><itemId>2</itemId><content>Bye.</content></item>"
                "</items></xml>");
  return zavenko::WriteFormFile(
      dir.Join(folder + "/u.form"),
      {{"HELLO WORLD", {"HELLO", "WORLD"}}, {"GOOD MORNING", {"GOOD", "MORNING"}}});
}

inline void MakeReadingTemplate(const TempDir& dir) {
  dir.WriteFile("rorivivozu/pop_reading_ifm_inner.fmt",
                "<TMPL_LOOP CLAUSE_INFO>[<TMPL_VAR CLAUSE_ID>|<TMPL_VAR CLAUSE_CONTENT>|"
                "<TMPL_VAR CLAUSE_BREAK>]</TMPL_LOOP>");
}

// The word span the formatter writes for one display word.
inline std::string ReadingSpan(const std::string& word) {
  return "<span dcn=\"1\" class=\"fmt_txt fmt_normal\">" + word + "</span>";
}

}  // namespace zavtest
