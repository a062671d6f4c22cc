// The clause and word-span formatter: the alignment table for the narrow and wide forms,
// hostile patterns and texts, and the clause lists of real list.xml and form files in a
// temporary program folder through a real fragment template.
#include "zavenko/runner/zav_records_clauses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "zavenko/eval/form_file.h"
#include "zavenko/eval/sentence_list.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// Builds the expected span around one display word. The number is 1 except in the table row where
// "25" stands for the two words TWENTY FIVE and carries 2.
std::string W(const std::string& word, int n = 1) {
  return "<span dcn=\"" + std::to_string(n) + "\" class=\"fmt_txt fmt_normal\">" + word + "</span>";
}
// Expected form of the display text that comes before the first matched word, such as the role
// "A:".
std::string P(const std::string& prefix) {
  return "<span class=\"fmt_prefix\">" + prefix + "</span>";
}

// One row for both the narrow and the wide formatter. An empty `expected` means the formatter
// gives nothing at all, not the display text unformatted.
struct SpanCase {
  const char* what;
  std::string display;
  std::string display_pattern;
  std::string sentence;
  std::string sentence_pattern;
  std::string expected;
};

// The rows show that a span keeps the display's letter case and that punctuation stays outside it.
// With patterns, the captured groups are paired: (\d+) takes "25" from the display, (TWENTY FIVE)
// takes two words from the sentence, and one span with number 2 results. A pattern on one side
// only, or one that does not compile, gives an empty result. Patterns without a group give
// different results for lower-case and upper-case sentences, so those rows pin both.
std::vector<SpanCase> SpanCases() {
  return {
      {"plain", "Hello, world!", "", "HELLO WORLD", "", W("Hello") + ", " + W("world") + "!"},
      {"role with colon", "A: Good morning.", "", "GOOD MORNING", "",
       P("A:") + W("Good") + " " + W("morning") + "."},
      {"role without colon", "Tom Hi", "", "HI", "", P("Tom") + W("Hi")},
      {"word missing", "Hello there", "", "HELLO WORLD", "", ""},
      {"inside a longer word", "cats", "", "CAT", "", W("cat") + "s"},
      {"empty display", "", "", "HELLO", "", ""},
      {"empty sentence", "Hello", "", "", "", ""},
      {"lower-case sentence, plain", "hello", "", "hello", "", W("hello")},
      {"patterns", "It costs 25 yuan.", "(\\d+)", "IT COSTS TWENTY FIVE YUAN", "(TWENTY FIVE)",
       W("It") + " " + W("costs") + " " + W("25", 2) + " " + W("yuan") + "."},
      {"display pattern alone", "It costs 25 yuan.", "(\\d+)", "IT COSTS TWENTY FIVE YUAN", "", ""},
      {"no group, lower-case sentence", "it costs", "costs", "it costs", "costs", ""},
      {"no group, lower-case sentence, role", "B: it costs", "costs", "it costs", "costs",
       P("B:") + " it costs"},
      {"no group, upper sentence", "It costs", "costs", "IT COSTS", "COSTS",
       W("It") + " " + W("costs")},
      {"pattern that does not compile", "It costs 25", "(\\d+", "IT COSTS TWENTY FIVE",
       "(TWENTY FIVE)", ""},
      {"a NUL-free display with Chinese", "你好 Hello!", "", "HELLO", "",
       P("你好") + W("Hello") + "!"},
  };
}

TEST(WordSpans, NarrowTable) {
  for (const SpanCase& c : SpanCases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FormatWordSpans(c.display, c.display_pattern, c.sentence, c.sentence_pattern),
              c.expected);
  }
}

TEST(WordSpans, WideTableGivesTheSameCharacters) {
  for (const SpanCase& c : SpanCases()) {
    SCOPED_TRACE(c.what);
    // The inputs and the expected text go through the same conversion, so a row added to the table
    // tests both forms at once.
    EXPECT_EQ(FormatWordSpansW(AnsiToWide(c.display), AnsiToWide(c.display_pattern),
                               AnsiToWide(c.sentence), AnsiToWide(c.sentence_pattern)),
              AnsiToWide(c.expected));
  }
}

TEST(WordSpans, HostilePatternsAndTextsEndQuicklyWithNoMatch) {
  const std::string as(10000, 'a');
  const auto start = std::chrono::steady_clock::now();
  struct Case {
    const char* what;
    std::string display;
    std::string display_pattern;
    std::string sentence;
    std::string sentence_pattern;
  } cases[] = {
      // Catastrophic backtracking hits the match limit: no match, and the sizes then differ.
      {"(a+)+$ over 10,000 characters", as + "!", "(a+)+$", "AAA", "(AAA)"},
      {"pattern over the length cap", "abc", "(" + std::string(5000, 'a') + ")", "ABC", "(ABC)"},
      {"deep nesting", "abc", std::string(100000, '(') + "a" + std::string(100000, ')'), "ABC",
       "(A)"},
      {"invalid UTF-8 in the display", "ab\xff\xfe c", "(c)", "AB C", "(C)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first letter of the label picks the expectation: only the "invalid UTF-8" row starts
    // with 'i' and expects output, with the bad bytes copied through between the two spans. A new
    // row must not start with 'i' unless it expects that same text.
    EXPECT_EQ(FormatWordSpans(c.display, c.display_pattern, c.sentence, c.sentence_pattern),
              c.what[0] == 'i' ? W("ab") + "\xff\xfe " + W("c") : "");
  }
  // One bound for the four rows together, wide enough for a slow machine but not for a match that
  // backtracks without limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

  // A display of 100,000 characters aligns without recursion.
  std::string display;
  std::string sentence;
  // Five characters a pass, so 20,000 words make up the 100,000 characters.
  while (display.size() < 100000) {
    display += "Word ";
    sentence += "WORD ";
  }
  const std::string spans = FormatWordSpans(display, "", sentence, "");
  // Comparing the first span is enough to tell success from failure, since a failed alignment
  // gives an empty string.
  EXPECT_EQ(spans.substr(0, W("Word").size()), W("Word"));
}

// The fragment engine ends each loop row with a line break.
class ClausesTest : public ::testing::Test {
 protected:
  // The template prints a row as [id|content|break], so the expected strings below show directly
  // which field holds what.
  ClausesTest() {
    dir_.WriteFile("clauses.fmt",
                   "<TMPL_LOOP CLAUSE_INFO>[<TMPL_VAR CLAUSE_ID>|<TMPL_VAR CLAUSE_CONTENT>|"
                   "<TMPL_VAR CLAUSE_BREAK>]</TMPL_LOOP>");
  }
  // A unit folder with its list and form file; `items` are the list's item elements.
  void MakeUnit(const std::string& folder, const std::string& items,
                const std::string& form = "u.form") {
    // `form` is only the name written into the list; the form file itself is always u.form. That
    // lets a test make the list point somewhere else.
    dir_.WriteFile(folder + "/list.xml",
                   "<xml><data>" + form + "</data><items>" + items + "</items></xml>");
    // An item's id, not its place in the list, picks the sentence: id 1 goes with GOOD MORNING
    // even where it is the first item. A failed assertion here ends only this helper, and the
    // calling test runs on.
    ASSERT_TRUE(WriteFormFile(dir_.Join(folder + "/u.form"), {{"HELLO WORLD", {"HELLO", "WORLD"}},
                                                              {"GOOD MORNING", {"GOOD", "MORNING"}},
                                                              {"BYE", {"BYE"}}}));
  }
  // The content goes into the XML as it is, so a caller that wants markup characters in it must
  // escape them itself.
  static std::string Item(int id, const std::string& content, const std::string& extra = "") {
    return "<item><itemId>" + std::to_string(id) + "</itemId><content>" + content + "</content>" +
           extra + "</item>";
  }
  std::string Template() const { return dir_.Join("clauses.fmt"); }

  zavtest::TempDir dir_;
};

TEST_F(ClausesTest, EveryItemButTheLastIsAClause) {
  MakeUnit("unit_zip_dl/1/5", Item(0, "Hello, world!", "<isblock>Y</isblock>") +
                                  Item(1, "Good evening", "<isblock>y</isblock>") +
                                  Item(2, "Bye."));
  // The unit is 5 and the last argument 1, while the folder is 1/5. Item 0 matches its sentence
  // and has a capital Y, so it gets spans and a break. Item 1 says "Good evening" where the form
  // has GOOD MORNING, so its plain text is shown, and its small y gives no break. Item 2 is the
  // last and is left out.
  EXPECT_EQ(GetUnitItemClauses(Template(), dir_.path(), 5, 1),
            "[0|" + W("Hello") + ", " + W("world") + "!|<br/>]\n[1|Good evening|]\n");
  // The sentence list is left empty after the formatter.
  EXPECT_EQ(EngineGetSentenceText(0), "");
}

TEST_F(ClausesTest, ListsAndSingleClausesByCase) {
  MakeUnit("unit_zip_dl/1/6", Item(7, "Only"));
  // The only item is also the last one, so no clause remains.
  EXPECT_EQ(GetUnitItemClauses(Template(), dir_.path(), 6, 1), "");  // an empty loop
  MakeUnit("unit_zip_dl/1/5", Item(0, "Hello world") + Item(2, "Bye!"));
  EXPECT_EQ(GetUnitItemText(dir_.path(), 5, 2, 1), W("Bye") + "!");  // the last item too
  // From here on something is missing in turn: the item, the folder, the template name, the
  // template file and the unit. The answer is an empty string for them all.
  EXPECT_EQ(GetUnitItemText(dir_.path(), 5, 9, 1), "");
  EXPECT_EQ(GetUnitItemText(dir_.path(), 5, 0, 2), "");
  EXPECT_EQ(GetUnitItemClauses(Template(), dir_.path(), 5, 2), "");
  EXPECT_EQ(GetUnitItemClauses("", dir_.path(), 5, 1), "");
  EXPECT_EQ(GetUnitItemClauses(dir_.Join("missing.fmt"), dir_.path(), 5, 1), "");
  EXPECT_EQ(GetUnitItemText(dir_.path(), 404, 0, 1), "");

  // The activity functions look for this folder name, spelled as it is here; changed in this place
  // alone, the expectations below would fail.
  MakeUnit("unit_zip_dl/AcitivityRes/f1", Item(1, "Good morning") + Item(2, "x"));
  EXPECT_EQ(GetActivityItemText(dir_.path(), "f1", 1), W("Good") + " " + W("morning"));
  EXPECT_EQ(GetActivityItemClauses(Template(), dir_.path(), "f1"),
            "[1|" + W("Good") + " " + W("morning") + "|]\n");
}

TEST_F(ClausesTest, NamesThatLeaveTheirFolderReadNothing) {
  // A form file and a list outside the unit folders, which a hostile name would reach.
  MakeUnit("outside", Item(0, "Hello world") + Item(1, "x"));
  // From unit_zip_dl/AcitivityRes the two steps up lead to the program folder, so this name would
  // reach the "outside" unit, whose item 0 matches its sentence. The empty result is therefore a
  // refusal and not a failed match.
  EXPECT_EQ(GetActivityItemText(dir_.path(), "../../outside", 0), "");
  EXPECT_EQ(GetActivityItemText(dir_.path(), "..", 0), "");
  // Three steps up from unit_zip_dl/1/5 lead to the form file outside, which does hold HELLO
  // WORLD. As it is not read, the single clause is empty while the list falls back to the plain
  // text.
  MakeUnit("unit_zip_dl/1/5", Item(0, "Hello world") + Item(1, "x"), "../../../outside/u.form");
  EXPECT_EQ(GetUnitItemText(dir_.path(), 5, 0, 1), "");
  EXPECT_EQ(GetUnitItemClauses(Template(), dir_.path(), 5, 1), "[0|Hello world|]\n");
}

// A downloaded clause is text, in the fragment and in the single clause alike.
TEST_F(ClausesTest, MarkupInAClauseStaysText) {
  MakeUnit("unit_zip_dl/1/5",
           Item(0, "&lt;img src=x onerror=alert(1)&gt; Hello &amp; world") + Item(1, "x"));
  // Reading the XML turns &lt; back into a real "<", so the clause has to be escaped again on its
  // way into the page.
  const std::string clauses = GetUnitItemClauses(Template(), dir_.path(), 5, 1);
  EXPECT_EQ(clauses.find("<img"), std::string::npos) << clauses;
  EXPECT_NE(clauses.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << clauses;
  const std::string one = GetUnitItemText(dir_.path(), 5, 0, 1);
  EXPECT_EQ(one.find("<img"), std::string::npos) << one;
  EXPECT_NE(one.find("&amp;"), std::string::npos) << one;
}

TEST_F(ClausesTest, ADamagedFormFileShowsThePlainText) {
  MakeUnit("unit_zip_dl/1/5", Item(0, "Hello world") + Item(1, "x"));
  // Replaces the form file that MakeUnit wrote. The space after \x01 matters, because the "c" of
  // "cut" would otherwise be read as another hex digit.
  dir_.WriteFile("unit_zip_dl/1/5/u.form", "ZAVFORM\x01 cut");
  EXPECT_EQ(GetUnitItemClauses(Template(), dir_.path(), 5, 1), "[0|Hello world|]\n");
  EXPECT_EQ(GetUnitItemText(dir_.path(), 5, 0, 1), "");
}

}  // namespace
}  // namespace zavenko
