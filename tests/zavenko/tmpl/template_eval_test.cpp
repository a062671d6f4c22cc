// Conditions, loops, variables and escapes, on template files written into a temporary
// folder.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "tests/support/temp_dir.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/tmpl/template_escape.h"

namespace zavenko::tmpl {
namespace {

// Each Render call overwrites the single page.tpl in the fixture's folder and fills a new
// Template, so no variable carries over from one case of a table to the next.
class TemplateEval : public ::testing::Test {
 protected:
  std::string Render(const std::string& text, const std::function<void(Template&)>& fill) {
    dir_.WriteFile("page.tpl", text);
    Template page(dir_.Join("page.tpl"));
    fill(page);
    return page.process();
  }

  zavtest::TempDir dir_;
};

Loop Rows(std::initializer_list<const char*> names) {
  Loop rows;
  for (const char* name : names) {
    VarSet row;
    row["NAME"] = name;
    rows.push_back(row);
  }
  return rows;
}

// The false texts are those that, without the white space at both ends, hold nothing but zeros and
// at most one dot. So " 0 " and "." are false, while ".." has a dot too many, "-0" a sign and "0
// 0" a space inside, and these three are true.
TEST_F(TemplateEval, TruthOfAScalar) {
  struct Case {
    const char* value;
    bool truth;
  };
  const Case cases[] = {
      {"1", true},     {"2.5", true}, {"abc", true},   {"0.5", true},      {"-0", true},
      {"false", true}, {"no", true},  {"1.2.3", true}, {"..", true},       {"0 0", true},
      {"", false},     {"0", false},  {"00", false},   {"0.0", false},     {"0.00", false},
      {".0", false},   {"0.", false}, {" 0 ", false},  {"\t0\r\n", false}, {".", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        Render("<TMPL_IF A>yes<TMPL_ELSE>no</TMPL_IF>", [&](Template& t) { t["A"] = c.value; }),
        c.truth ? "yes" : "no")
        << "'" << c.value << "'";
  }
}

// A missing name counts as false in both tags, so the UNLESS body shows. A loop goes by its rows:
// one row is true, none is false.
TEST_F(TemplateEval, TruthOfMissingVariablesAndLoops) {
  const std::string text = "<TMPL_IF A>yes<TMPL_ELSE>no</TMPL_IF>";
  EXPECT_EQ(Render(text, [](Template&) {}), "no");
  EXPECT_EQ(Render("<TMPL_UNLESS A>x</TMPL_UNLESS>", [](Template&) {}), "x");
  EXPECT_EQ(Render(text, [](Template& t) { t["A"] = Rows({"a"}); }), "yes");
  EXPECT_EQ(Render(text, [](Template& t) { t["A"] = Loop(); }), "no");
  // Two scalar rows make a loop, true whatever its first text.
  EXPECT_EQ(Render(text,
                   [](Template& t) {
                     // The reference is kept because a second t["A"] would empty the variable
                     // again. Each scalar assigned through it adds a row; a single 0 would give
                     // "no".
                     Variable& a = t["A"];
                     a = 0;
                     a = 0;
                   }),
            "yes");
}

// The last block opens as IF and is closed by the end tag of UNLESS, which pairs. With A 1 and B 0
// the outer IF gives "a", the UNLESS inside it "!b" and the last block nothing, hence "a!b|".
TEST_F(TemplateEval, ConditionsNestAndPairAcrossIfAndUnless) {
  const std::string text =
      "<TMPL_IF A>a<TMPL_UNLESS B>!b<TMPL_ELSE>b</TMPL_UNLESS>"
      "<TMPL_ELSE>-<TMPL_IF B>b</TMPL_IF></TMPL_IF>|<TMPL_IF B>x</TMPL_UNLESS>";
  struct Case {
    int a, b;
    const char* output;
  };
  const Case cases[] = {{1, 0, "a!b|"}, {1, 1, "ab|x"}, {0, 1, "-b|x"}, {0, 0, "-|"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Render(text,
                     [&](Template& t) {
                       t["A"] = c.a;
                       t["B"] = c.b;
                     }),
              c.output);
  }
}

// The five digits are FIRST, LAST, ODD, EVEN and INNER in that order. Row 2 of 4 is neither first
// nor last nor odd, but even and inner, hence 00011; a lone row is first and last at once, hence
// 11100. The flags are the texts "1" and "0", so a condition can test them directly.
TEST_F(TemplateEval, LoopVariablesNumberTheRows) {
  const std::string text =
      "<TMPL_LOOP R><TMPL_VAR __COUNTER__>,<TMPL_VAR __COUNT__>/<TMPL_VAR __TOTAL__> "
      "<TMPL_VAR __FIRST__><TMPL_VAR __LAST__><TMPL_VAR __ODD__><TMPL_VAR __EVEN__>"
      "<TMPL_VAR __INNER__></TMPL_LOOP>";
  EXPECT_EQ(Render(text,
                   [](Template& t) {
                     t["R"] = Rows({"a", "b", "c", "d"});
                   }),
            "1,1/4 10100\n2,2/4 00011\n3,3/4 00101\n4,4/4 01010\n");
  EXPECT_EQ(Render(text, [](Template& t) { t["R"] = Rows({"a"}); }), "1,1/1 11100\n");
  EXPECT_EQ(Render("<TMPL_LOOP R><TMPL_VAR __COUNTER__>:<TMPL_IF __INNER__>i</TMPL_IF>"
                   "</TMPL_LOOP>",
                   [](Template& t) {
                     t["R"] = Rows({"a", "b", "c"});
                   }),
            "1:\n2:i\n3:\n");
}

// The line end belongs to the row, so a loop without rows leaves not even an empty line.
TEST_F(TemplateEval, EmptyOrMissingLoopVanishes) {
  const std::string text = "[<TMPL_LOOP R>row</TMPL_LOOP>]";
  EXPECT_EQ(Render(text, [](Template& t) { t["R"] = Loop(); }), "[]");
  EXPECT_EQ(Render(text, [](Template&) {}), "[]");
  // A scalar is a loop of one row.
  EXPECT_EQ(Render(text, [](Template& t) { t["R"] = "x"; }), "[row\n]");
}

// A name is looked up in the row first, then in what encloses it: row "a" has no TOP and shows the
// page's, row "b" shows its own. After the loop NAME is the page's again.
TEST_F(TemplateEval, RowsSeeEnclosingNamesUnlessTheyHideThem) {
  const std::string text =
      "<TMPL_LOOP R><TMPL_VAR NAME>-<TMPL_VAR TOP>;</TMPL_LOOP><TMPL_VAR NAME>";
  EXPECT_EQ(Render(text,
                   [](Template& t) {
                     Loop rows = Rows({"a", "b"});
                     rows.back()["TOP"] = "hidden";
                     t["R"] = rows;
                     t["TOP"] = "top";
                     t["NAME"] = "outer";
                   }),
            "a-top;\nb-hidden;\nouter");
  // Counters win over a cell of the same name.
  EXPECT_EQ(Render("<TMPL_LOOP R><TMPL_VAR __FIRST__></TMPL_LOOP>",
                   [](Template& t) {
                     Loop rows(1);
                     rows.front()["__FIRST__"] = "cell";
                     t["R"] = rows;
                   }),
            "1\n");
  // Only upper-case cells match, since tag names are upper-cased.
  EXPECT_EQ(Render("<TMPL_LOOP R>[<TMPL_VAR low>]</TMPL_LOOP>",
                   [](Template& t) {
                     Loop rows(1);
                     // emplace stores the key as given; a subscript would turn it into "LOW", and
                     // the tag would then find the cell.
                     rows.front().emplace("low", Value()).first->second = "x";
                     t["R"] = rows;
                   }),
            "[]\n");
}

// The loop in WORDS makes the condition true but gives no text as a variable, and its rows still
// see NAME of the unit around them. The empty line in the output comes from two line ends in a
// row, one from the last word and one from u1 itself.
TEST_F(TemplateEval, NestedLoopsInCells) {
  const std::string text =
      "<TMPL_LOOP UNITS><TMPL_VAR NAME>:<TMPL_IF WORDS>has</TMPL_IF>[<TMPL_VAR WORDS>]"
      "<TMPL_LOOP WORDS>(<TMPL_VAR WORD>@<TMPL_VAR NAME>#<TMPL_VAR __TOTAL__>)</TMPL_LOOP>"
      "</TMPL_LOOP>";
  EXPECT_EQ(Render(text,
                   [](Template& t) {
                     Loop words(2);
                     words.front()["WORD"] = "w1";
                     words.back()["WORD"] = "w2";
                     Loop units = Rows({"u1", "u2"});
                     units.front()["WORDS"] = words;
                     t["UNITS"] = units;
                   }),
            "u1:has[](w1@u1#2)\n(w2@u1#2)\n\nu2:[]\n");
}

// At the top level the same tag is a syntax error; directly inside a loop it is written out with
// each row.
TEST_F(TemplateEval, ElseStandingInALoopIsLiteral) {
  EXPECT_EQ(Render("<TMPL_LOOP R>a<TMPL_ELSE>b</TMPL_LOOP>",
                   [](Template& t) {
                     t["R"] = Rows({"x", "y"});
                   }),
            "a<TMPL_ELSE>b\na<TMPL_ELSE>b\n");
}

// Were the output scanned again, the first value would turn into the value of B, and that end tag
// would fail as unmatched.
TEST_F(TemplateEval, ValuesAreNeverProcessedAgain) {
  EXPECT_EQ(Render("<TMPL_VAR A><TMPL_VAR B>",
                   [](Template& t) {
                     t["A"] = "<TMPL_VAR B>";
                     t["B"] = "</TMPL_IF>";
                   }),
            "<TMPL_VAR B></TMPL_IF>");
}

TEST_F(TemplateEval, MissingAndLoopVariablesGiveEmptyText) {
  EXPECT_EQ(Render("[<TMPL_VAR NONE>][<TMPL_VAR R>]", [](Template& t) { t["R"] = Rows({"a"}); }),
            "[][]");
}

// One Template serves all the process calls and keeps its variables, so A is set once. The two
// file texts have the same length, so size alone cannot show the edit.
TEST_F(TemplateEval, EachProcessReadsTheFileAgain) {
  dir_.WriteFile("page.tpl", "one <TMPL_VAR A>");
  Template page(dir_.Join("page.tpl"));
  page["A"] = "a";
  EXPECT_EQ(page.process(), "one a");
  dir_.WriteFile("page.tpl", "two <TMPL_VAR A>");
  EXPECT_EQ(page.process(), "two a");
  // The text can be handed over instead of copied; the next process makes it anew.
  EXPECT_EQ(page.takeOutput(), "two a");
  EXPECT_EQ(page.takeOutput(), "");
  page.process();
  EXPECT_EQ(page.takeOutput(), "two a");
}

// Every render parses the files again, so a large page must cost time in proportion to
// its size: a pass that looks back over the whole text per tag would take minutes here.
TEST_F(TemplateEval, LargePageTakesTimeInProportionToItsSize) {
  constexpr int kLines = 50000;
  std::string text;
  for (int i = 0; i < kLines; ++i) {
    text += "<p><TMPL_IF A><TMPL_VAR X ESCAPE=HTML><TMPL_ELSE>-</TMPL_IF></p>\n";
  }
  text += "<TMPL_LOOP R><TMPL_VAR __COUNTER__></TMPL_LOOP>";
  const auto start = std::chrono::steady_clock::now();
  const std::string output = Render(text, [](Template& t) {
    t["A"] = 1;
    t["X"] = "x&y";
    // The rows need no cells, since the loop body asks only for __COUNTER__, which the engine
    // supplies.
    Loop rows(kLines);
    t["R"] = rows;
  });
  const auto elapsed = std::chrono::steady_clock::now() - start;
  std::string expected;
  for (int i = 0; i < kLines; ++i) expected += "<p>x&amp;y</p>\n";
  for (int i = 1; i <= kLines; ++i) expected += std::to_string(i) + "\n";
  // A plain comparison keeps a failure short: EXPECT_EQ would print both texts, about a million
  // characters each.
  EXPECT_TRUE(output == expected);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count(), 5);
}

// What Escape writes is not escaped again, but input that already looks escaped is: "&amp;" gives
// "&amp;amp;". In URL mode ASCII letters and digits stay, a space becomes "+", and the other bytes
// here become "%" with two upper-case hex digits.
TEST(TemplateEscape, EscapesEachCharacterOnce) {
  struct Case {
    EscapeMode mode;
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {EscapeModeNone, "a<b>&'\"", "a<b>&'\""},
      {EscapeModeHtml, "Tom's A&B <b>", "Tom&#39;s A&amp;B &lt;b&gt;"},
      {EscapeModeHtml, "\"&amp;\"", "&quot;&amp;amp;&quot;"},
      {EscapeModeHtml, "<<>>", "&lt;&lt;&gt;&gt;"},
      {EscapeModeHtml, "", ""},
      {EscapeModeHtml, "plain 中文 only", "plain 中文 only"},
      {EscapeModeHtml, ">中<", "&gt;中&lt;"},
      {EscapeModeHtml, "</script>x", "&lt;/script&gt;x"},
      {EscapeModeJs, "a\\b'c\"d\ne\rf", "a\\\\b\\'c\\\"d\\ne\\rf"},
      // Every "<" is written as an escape, so a value can neither end the script element
      // nor start a comment that changes how the rest of it is read.
      {EscapeModeJs, "</script><b>x</b>", "\\x3C/script>\\x3Cb>x\\x3C/b>"},
      {EscapeModeJs, "<!--<script>", "\\x3C!--\\x3Cscript>"},
      {EscapeModeJs, "<</", "\\x3C\\x3C/"},
      {EscapeModeJs, "a > b", "a > b"},
      // A CR alone ends a line in a script string as LF does.
      {EscapeModeJs, "a\rb", "a\\rb"},
      {EscapeModeJs, "\r\n\r", "\\r\\n\\r"},
      {EscapeModeJs, "\\x3C", "\\\\x3C"},
      {EscapeModeUrl, "a b/\xC3\xA9", "a+b%2F%C3%A9"},
      {EscapeModeUrl, "Az09-_.~%", "Az09%2D%5F%2E%7E%25"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Escape(c.text, c.mode), c.escaped) << c.text;
  }
  // The lengths are passed because a plain literal would end at its NUL. Four bytes go in and
  // seven come out, as "<" grows from one byte to four.
  EXPECT_EQ(Escape(std::string("a\0<b", 4), EscapeModeHtml), std::string("a\0&lt;b", 7));
  // Each markup character at each place of a text longer than a block of sixteen, beside
  // bytes above 0x7F and the characters next to it in the code table; then with a second one.
  auto one_by_one = [](const std::string& text) {
    std::string out;
    for (const char c : text) out += Escape(std::string(1, c), EscapeModeHtml);
    return out;
  };
  const std::string base = "\xE4\xB8\xAD%=;?!#(" + std::string(30, '\x7F') + "\xFF";
  for (const char markup : std::string("&\"'<>")) {
    for (size_t at = 0; at <= base.size(); ++at) {
      std::string text = base;
      text.insert(at, 1, markup);
      EXPECT_EQ(Escape(text, EscapeModeHtml), one_by_one(text)) << markup << " at " << at;
      // base has 41 bytes and the first insertion makes 42, so this one goes in at 42 - at. The
      // two characters start at opposite ends, stand side by side when `at` is 21, and then change
      // sides.
      text.insert(text.size() - at, 1, '>');
      EXPECT_EQ(Escape(text, EscapeModeHtml), one_by_one(text)) << markup << " and > at " << at;
    }
  }
}

// One value passes through three modes in one page, so the escape belongs to the tag and not to
// the variable. The quote shows it: "&#39;", "%27" and a backslash before it.
TEST_F(TemplateEval, TagsApplyTheirEscape) {
  EXPECT_EQ(Render("<a title='<TMPL_VAR T ESCAPE=HTML>' href='?q=<TMPL_VAR T ESC=URL>'>"
                   "<script>s='<TMPL_VAR T ESCAPE=JS>'</script>",
                   [](Template& t) { t["T"] = "it's </b>"; }),
            "<a title='it&#39;s &lt;/b&gt;' href='?q=it%27s+%3C%2Fb%3E'>"
            "<script>s='it\\'s \\x3C/b>'</script>");
}

}  // namespace
}  // namespace zavenko::tmpl
