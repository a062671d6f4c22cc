/*
 * Hands ParseTag the text of one tag at a time, from opening to closing bracket, and compares the
 * result with a table. The first test checks the word, name, flags and escape of tags that parse;
 * the second checks the message of the TagParseError thrown for tags that do not. Neither needs a
 * file or a Template, and the rows do not depend on each other.
 */
#include "zavenko/tmpl/template_tag.h"

#include <gtest/gtest.h>

namespace zavenko::tmpl {
namespace {

// Apart from include names, case does not matter and names come back in upper case. A name may
// stand bare or after NAME=, before or after the escape, quoted or not, and a blank at its end is
// dropped: "a b " gives "A B". ELSE and end tags have an empty name, and whatever follows the word
// of an end tag is ignored.
TEST(TemplateTag, ParsesEveryTagForm) {
  struct Case {
    const char* text;
    TagWord word;
    const char* name;
    bool closing;
    bool isElse;
    EscapeMode escape;
  };
  const Case cases[] = {
      {"<tmpl_var name=x>", TagWord::kVar, "X", false, false, EscapeModeNone},
      {"<TMPL_VAR NAME=X>", TagWord::kVar, "X", false, false, EscapeModeNone},
      {"<TMPL_VAR x>", TagWord::kVar, "X", false, false, EscapeModeNone},
      {"<TMPL_VAR  \t x >", TagWord::kVar, "X", false, false, EscapeModeNone},
      {"<TMPL_VAR NAME='title' ESCAPE='html'>", TagWord::kVar, "TITLE", false, false,
       EscapeModeHtml},
      {"<TMPL_VAR ESC=url NAME=link>", TagWord::kVar, "LINK", false, false, EscapeModeUrl},
      {"<TMPL_VAR ESCAPE=HTML title>", TagWord::kVar, "TITLE", false, false, EscapeModeHtml},
      {"<TMPL_VAR X ESCAPE=XML>", TagWord::kVar, "X", false, false, EscapeModeHtml},
      {"<TMPL_VAR X ESCAPE=JS>", TagWord::kVar, "X", false, false, EscapeModeJs},
      {"<TMPL_VAR X ESCAPE=\"javascript\">", TagWord::kVar, "X", false, false, EscapeModeJs},
      {"<TMPL_VAR NAME=\"a b \">", TagWord::kVar, "A B", false, false, EscapeModeNone},
      {"<TMPL_VAR __COUNTER__>", TagWord::kVar, "__COUNTER__", false, false, EscapeModeNone},
      // With nothing else to name it, the tag word itself is the last token.
      {"<TMPL_VAR>", TagWord::kVar, "TMPL_VAR", false, false, EscapeModeNone},
      {"<TMPL_IF A>", TagWord::kIf, "A", false, false, EscapeModeNone},
      {"<TMPL_UNLESS NAME=a>", TagWord::kUnless, "A", false, false, EscapeModeNone},
      {"<TMPL_LOOP ROWS>", TagWord::kLoop, "ROWS", false, false, EscapeModeNone},
      {"<TMPL_ELSE>", TagWord::kElse, "", false, true, EscapeModeNone},
      {"</TMPL_IF>", TagWord::kIf, "", true, false, EscapeModeNone},
      {"</ tmpl_loop>", TagWord::kLoop, "", true, false, EscapeModeNone},
      {"</TMPL_UNLESS anything 'after'>", TagWord::kUnless, "", true, false, EscapeModeNone},
      // Include names keep their case, so a lower-case "name" is taken for the file name.
      {"<TMPL_INCLUDE NAME=Header.tpl>", TagWord::kInclude, "Header.tpl", false, false,
       EscapeModeNone},
      {"<TMPL_INCLUDE NAME='inc/h.tpl'>", TagWord::kInclude, "inc/h.tpl", false, false,
       EscapeModeNone},
      {"<TMPL_INCLUDE name='h.tpl'>", TagWord::kInclude, "name", false, false, EscapeModeNone},
      // Prefix inside ordinary markup: a named tag of no known word.
      {"<a href=\"x/TMPL_y\">", TagWord::kNone, "X/TMPL_Y", false, false, EscapeModeNone},
  };
  for (const Case& c : cases) {
    const Tag tag = ParseTag(c.text);
    EXPECT_EQ(tag.word, c.word) << c.text;
    EXPECT_EQ(tag.name, c.name) << c.text;
    EXPECT_EQ(tag.closing, c.closing) << c.text;
    EXPECT_EQ(tag.isElse, c.isElse) << c.text;
    EXPECT_EQ(tag.escape, c.escape) << c.text;
  }
}

// An end tag with an unknown word is refused, while an opening tag with one parses as kNone in the
// test above. A quoted name of one blank counts as empty, just like a pair of quotes with nothing
// between them.
TEST(TemplateTag, RefusesMalformedTags) {
  struct Case {
    const char* text;
    const char* detail;
  };
  const Case cases[] = {
      {"<!-- TMPL_VAR X -->", "Could not parse tag"},
      {"<TMPL_VAR 1x>", "Could not parse tag"},
      {"<TMPL_VAR NAME='x>", "Could not parse tag"},
      {"<TMPL_VAR NAME=''>", "Empty token"},
      {"<TMPL_VAR NAME=' '>", "Empty token"},
      {"</TMPL_FOO>", "Improper tag termination"},
      {"<TMPL_VAR X ESCAPE=BASE64>", "Escape mode 'BASE64' is not supported"},
  };
  for (const Case& c : cases) {
    try {
      ParseTag(c.text);
      // Reached only when ParseTag returns; without it, a malformed tag that parses would pass
      // unnoticed.
      ADD_FAILURE() << c.text << " parsed";
    } catch (const TagParseError& e) {
      EXPECT_STREQ(e.what(), c.detail) << c.text;
    }
  }
}

}  // namespace
}  // namespace zavenko::tmpl
