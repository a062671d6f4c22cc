/*
 * Assigns texts, numbers and loops to cells, rows and variables, then reads them back directly or
 * renders them. A Value can hold a text and a loop side by side, while a Variable holds rows, a
 * scalar being one such row. A second scalar assigned to the same Variable therefore adds a row,
 * and a fresh subscript on the Template is what empties it. Copies own their nested loops, and
 * moved loops keep their rows.
 */
#include "zavenko/tmpl/template_value.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/support/temp_dir.h"
#include "zavenko/tmpl/template.h"

namespace zavenko::tmpl {
namespace {

// A cell's setter and a variable's setter give the same text; the variable holds it as
// one scalar row.
template <typename T>
void ExpectText(T value, const char* text) {
  Value cell;
  cell = value;
  EXPECT_EQ(cell.text, text);
  // Has to be a new variable for each value: a second scalar would add a row, and isScalar() would
  // turn false.
  Variable variable;
  variable = value;
  EXPECT_TRUE(variable.isScalar()) << text;
  EXPECT_EQ(variable.text(), text);
}

// Doubles come out with six significant digits, so 1234567.0 gives "1.23457e+06". A bool gives "1"
// or "0", which conditions read as true and false, and a null pointer gives empty text.
TEST(TemplateValue, TypedSettersWriteDefaultStreamText) {
  ExpectText(-42, "-42");
  ExpectText(4000000000u, "4000000000");
  ExpectText(static_cast<int64_t>(-9000000000LL), "-9000000000");
  ExpectText(-9000000000LL, "-9000000000");
  ExpectText(static_cast<size_t>(7), "7");
  ExpectText(92.5, "92.5");
  ExpectText(1.0 / 3, "0.333333");
  ExpectText(1234567.0, "1.23457e+06");
  ExpectText(0.0001, "0.0001");
  ExpectText(100.0, "100");
  ExpectText(true, "1");
  ExpectText(false, "0");
  ExpectText("abc", "abc");
  ExpectText(static_cast<const char*>(nullptr), "");
  char buffer[] = "mutable";
  ExpectText(static_cast<char*>(buffer), "mutable");
  ExpectText(std::string("x y"), "x y");
}

TEST(TemplateValue, RowSubscriptUpperCasesAndKeepsExistingCell) {
  VarSet row;
  row["score"] = 92.5;
  row["Score"] = std::string("kept?");
  ASSERT_EQ(row.count("SCORE"), 1u);
  EXPECT_EQ(row.size(), 1u);
  EXPECT_EQ(row.at("SCORE").text, "kept?");
  row["ok"] = true;
  EXPECT_EQ(row.at("OK").text, "1");
  // Only ASCII letters change.
  row["ä_1x"] = 1;
  EXPECT_EQ(row.count("ä_1X"), 1u);
}

// findNear starts from the position in `hint` and sets it to where the name was found: B is at 1
// whether the search starts at 0, at 1 or at 7, which is past the end.
TEST(TemplateValue, RowCellsAreFoundWhereverTheHintPoints) {
  VarSet row;
  row["A"] = 1;
  row["B"] = 2;
  EXPECT_FALSE(row.emplace("B", Value()).second) << "a second B must not be added";
  for (size_t start : {size_t{0}, size_t{1}, size_t{7}}) {
    size_t hint = start;
    const VarSet::value_type* b = row.findNear("B", hint);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->second.text, "2");
    EXPECT_EQ(hint, 1u);
  }
  size_t hint = 0;
  EXPECT_EQ(row.findNear("C", hint), nullptr);
  EXPECT_EQ(row.findNear("", hint), nullptr);
  EXPECT_EQ(row.erase("A"), 1u);
  EXPECT_EQ(row.findNear("B", hint)->second.text, "2");
}

TEST(TemplateValue, ScalarAndLoopShapes) {
  Variable twice;
  twice = 1;
  twice = 2;
  EXPECT_FALSE(twice.isScalar());
  EXPECT_EQ(twice.text(), "1");
  EXPECT_EQ(twice.rows.size(), 2u);

  // isScalar() does not tell an assigned empty loop from a scalar with empty text, though it does
  // tell a loop of one row with a named cell.
  Variable empty_loop;
  empty_loop = Loop();
  EXPECT_TRUE(empty_loop.isScalar());
  EXPECT_EQ(empty_loop.text(), "");

  Loop one_row(1);
  one_row.front()["A"] = 1;
  Variable loop;
  loop = one_row;
  EXPECT_FALSE(loop.isScalar());
  EXPECT_EQ(loop.text(), "");
}

TEST(TemplateValue, CopiedCellOwnsItsNestedLoop) {
  Loop inner(2);
  Value source;
  source = inner;
  source.text = "t";
  Value copy = source;
  // Clearing the source after the copy shows that nothing is shared: a shared loop would now have
  // size 0 in the copy too.
  source.loop->clear();
  source.text.clear();
  ASSERT_TRUE(copy.loop);
  EXPECT_EQ(copy.loop->size(), 2u);
  EXPECT_EQ(copy.text, "t");
  // Assigning a loop leaves the text, assigning a text leaves the loop.
  copy = 5;
  EXPECT_EQ(copy.loop->size(), 2u);
  copy = Loop(1);
  EXPECT_EQ(copy.text, "5");
  EXPECT_EQ(copy.loop->size(), 1u);
}

// A loop built for a page is handed over without copying its rows: the rows the variable
// or cell holds are the very rows that were built, and they render as a copy would.
TEST(TemplateValue, HandedOverLoopKeepsItsRows) {
  Loop rows(3);
  int n = 0;
  for (VarSet& row : rows) row["N"] = ++n;
  zavtest::TempDir dir;
  dir.WriteFile("l.tpl", "<TMPL_LOOP R><TMPL_VAR N></TMPL_LOOP>");
  Template page(dir.Join("l.tpl"));
  page["R"] = std::move(rows);
  EXPECT_EQ(page.process(), "1\n2\n3\n");

  Loop inner(2);
  // The address is taken before the move. A copy would have its rows elsewhere, since the original
  // rows would still occupy this place.
  const VarSet* inner_first = &inner.front();
  Value cell;
  cell = std::move(inner);
  ASSERT_TRUE(cell.loop);
  EXPECT_EQ(&cell.loop->front(), inner_first);

  Variable variable;
  Loop again(1);
  const VarSet* again_first = &again.front();
  variable = std::move(again);
  EXPECT_EQ(&variable.rows.front(), again_first);
}

TEST(TemplateValue, TemplateSubscriptIgnoresCaseAndReplacesEarlierValue) {
  zavtest::TempDir dir;
  dir.WriteFile("a.tpl", "<TMPL_VAR A>|<TMPL_IF B>b</TMPL_IF>");
  Template page(dir.Join("a.tpl"));
  page["a"] = "first";
  // If this subscript kept the earlier row, the assignment would add a second one and the
  // variable's text would still be "first".
  page["A"] = "second";
  Variable& b = page["b"];
  b = 1;
  page["B"];  // a fresh subscript empties it again
  EXPECT_EQ(page.process(), "second|");
}

}  // namespace
}  // namespace zavenko::tmpl
