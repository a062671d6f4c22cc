// Errors of the template engine and include resolution, on template files written into a
// temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/temp_dir.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/tmpl/template_scan.h"

namespace zavenko::tmpl {
namespace {

TEST(TemplateSyntax, ReportsEachFaultWithItsLine) {
  struct Case {
    const char* text;
    const char* message;
    const char* detail;
    int line;
  };
  const Case cases[] = {
      {"a\nb TMPL_VAR X>\n", "Malformed tag", "Could not locate opening bracket", 2},
      {"\n\n<TMPL_VAR X\n", "Malformed tag", "Could not locate closing bracket", 3},
      {"x\n<!-- TMPL_VAR X -->\n", "Malformed tag", "Could not parse tag", 2},
      {"<TMPL_VAR NAME=''>\n", "Malformed tag", "Empty token", 1},
      {"</TMPL_FOO>\n", "Malformed tag", "Improper tag termination", 1},
      {"\n<TMPL_VAR X ESC=rot13>\n", "Malformed tag", "Escape mode 'ROT13' is not supported", 2},
      // The bracket must follow the previous tag: tags never share text.
      {"<TMPL_VAR A> TMPL_VAR B>\n", "Malformed tag", "Could not locate opening bracket", 1},
      {"<TMPL_IF A>x</TMPL_LOOP>\n", "Block not properly terminated", "'A' not terminated properly",
       1},
      {"<TMPL_LOOP L><TMPL_IF A></TMPL_LOOP></TMPL_IF>\n", "Block not properly terminated",
       "'L' not terminated properly", 1},
      {"\n<TMPL_LOOP ROWS>\n", "Block not terminated", "'ROWS' not terminated", 2},
      // The prefix inside ordinary markup is taken for a tag of no known word.
      {"<a href=\"TMPL_X\">\n", "Block not terminated", "'' not terminated", 0},
      {"</TMPL_IF>\n", "Unmatched tag", "Unmatched 'IF' tag", 1},
      {"\n<TMPL_ELSE>\n", "Unmatched tag", "Unmatched 'ELSE' tag", 2},
      {"<TMPL_VAR X></TMPL_VAR>\n", "Unmatched tag", "Unmatched 'VAR' tag", 1},
      // Only the last ELSE of a block belongs to it.
      {"<TMPL_IF A>x<TMPL_ELSE>y<TMPL_ELSE>z</TMPL_IF>\n", "Unmatched tag", "Unmatched 'ELSE' tag",
       1},
      // CR LF ends two lines; a last line without a line end has no number.
      {"l1\r\nl2\r\n</TMPL_IF>\r\n", "Unmatched tag", "Unmatched 'IF' tag", 5},
      {"l1\n</TMPL_IF>", "Unmatched tag", "Unmatched 'IF' tag", 0},
  };
  zavtest::TempDir dir;
  for (const Case& c : cases) {
    dir.WriteFile("t.tpl", c.text);
    Template page(dir.Join("t.tpl"));
    try {
      page.process();
      ADD_FAILURE() << c.text << " processed";
    } catch (const syntax_ex& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
      EXPECT_EQ(e.detail, c.detail) << c.text;
      EXPECT_EQ(e.line, c.line) << c.text;
      EXPECT_EQ(e.file, dir.Join("t.tpl")) << c.text;
    }
  }
}

TEST(TemplateSyntax, EmptyPathAndMissingFile) {
  try {
    Template page("");
    ADD_FAILURE() << "constructed";
  } catch (const char* text) {
    EXPECT_STREQ(text, "Template file name not specified");
  }
  zavtest::TempDir dir;
  Template page(dir.Join("none.tpl"));
  try {
    page.process();
    ADD_FAILURE() << "processed";
  } catch (const runtime_ex& e) {
    EXPECT_STREQ(e.what(), "Could not open template file");
    EXPECT_EQ(e.file, dir.Join("none.tpl"));
  }
}

std::string Render(const std::string& path) {
  Template page(path);
  page["X"] = "x";
  return page.process();
}

TEST(TemplateInclude, ResolvesNamesAgainstTheTopTemplatesFolder) {
  zavtest::TempDir dir;
  dir.WriteFile("web/Header.tpl", "[H<TMPL_VAR X>]");
  dir.WriteFile("web/inc/h.tpl", "[inc <TMPL_INCLUDE NAME=inc/deeper.tpl>]");
  // A nested include is relative to the top template, not to the file holding it.
  dir.WriteFile("web/inc/deeper.tpl", "[deeper]");
  dir.WriteFile("web/deeper.tpl", "[wrong]");
  dir.WriteFile("abs/h.tpl", "[abs]");
  std::string backslashed = dir.Join("abs\\h.tpl");

  struct Case {
    std::string text;
    std::string output;
  };
  const Case cases[] = {
      {"<TMPL_INCLUDE NAME=Header.tpl>", "[Hx]"},
      {"a<TMPL_INCLUDE 'Header.tpl'>b", "a[Hx]b"},
      {"<TMPL_INCLUDE NAME='inc/h.tpl'>", "[inc [deeper]]"},
      // A name with a backslash is used as written (here an absolute path).
      {"<TMPL_INCLUDE NAME='" + backslashed + "'>", "[abs]"},
      // An include in a block keeps the block paired; it is read whatever the condition.
      {"<TMPL_IF X><TMPL_INCLUDE NAME=Header.tpl></TMPL_IF>", "[Hx]"},
      {"<TMPL_LOOP X>(<TMPL_INCLUDE NAME=Header.tpl>)</TMPL_LOOP>", "([Hx])\n"},
  };
  for (const Case& c : cases) {
    dir.WriteFile("web/a.tpl", c.text);
    EXPECT_EQ(Render(dir.Join("web/a.tpl")), c.output) << c.text;
  }
}

TEST(TemplateInclude, MissingOrEndlessIncludesFailNamingTheTopTemplate) {
  zavtest::TempDir dir;
  dir.WriteFile("self.tpl", "<TMPL_INCLUDE NAME=self.tpl>");
  dir.WriteFile("ping.tpl", "p<TMPL_INCLUDE NAME=pong.tpl>");
  dir.WriteFile("pong.tpl", "q<TMPL_INCLUDE NAME=ping.tpl>");
  dir.WriteFile("double.tpl", "<TMPL_INCLUDE NAME=double.tpl><TMPL_INCLUDE NAME=double.tpl>");
  dir.WriteFile("never.tpl", "<TMPL_IF NEVER><TMPL_INCLUDE NAME=gone.tpl></TMPL_IF>");
  dir.WriteFile("top.tpl", "<TMPL_INCLUDE NAME=mid.tpl>");
  dir.WriteFile("mid.tpl", "<TMPL_INCLUDE NAME=gone.tpl>");
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"self.tpl", "Includes nested too deeply"},
      {"ping.tpl", "Includes nested too deeply"},
      {"double.tpl", "Includes nested too deeply"},
      {"never.tpl", "Could not open file for reading"},
      {"top.tpl", "Could not open file for reading"},
  };
  for (const Case& c : cases) {
    try {
      Render(dir.Join(c.file));
      ADD_FAILURE() << c.file << " processed";
    } catch (const runtime_ex& e) {
      EXPECT_STREQ(e.what(), c.message) << c.file;
      EXPECT_EQ(e.file, dir.Join(c.file));
    }
  }
}

TEST(TemplateInclude, NestsUpToTheDepthBound) {
  zavtest::TempDir dir;
  std::string expected;
  for (int i = 0; i < kMaxIncludeDepth; ++i) {
    expected += std::to_string(i);
    dir.WriteFile("f" + std::to_string(i) + ".tpl",
                  std::to_string(i) + "<TMPL_INCLUDE NAME=f" + std::to_string(i + 1) + ".tpl>");
  }
  dir.WriteFile("f" + std::to_string(kMaxIncludeDepth) + ".tpl", "end");
  EXPECT_EQ(Render(dir.Join("f0.tpl")), expected + "end");
}

std::string Repeated(const std::string& text_unit, size_t count) {
  std::string text;
  text.reserve(text_unit.size() * count);
  for (size_t i = 0; i < count; ++i) text += text_unit;
  return text;
}

// A file that includes itself a few times grows by a power of that count within the depth
// bound, and an include can name a device that never ends: each render is bounded in its
// includes and in the text they make, and fails with the engine's own error.
TEST(TemplateInclude, BoundsTheNumberOfIncludesAndTheTextTheyMake) {
  zavtest::TempDir dir;
  dir.WriteFile("eight.tpl", Repeated("<TMPL_INCLUDE NAME=eight.tpl>", 8));
  dir.WriteFile("x.tpl", "x");
  dir.WriteFile("most.tpl", Repeated("<TMPL_INCLUDE NAME=x.tpl>", kMaxIncludes));
  dir.WriteFile("one_more.tpl", Repeated("<TMPL_INCLUDE NAME=x.tpl>", kMaxIncludes + 1));
  dir.WriteFile("mib.tpl", std::string(1 << 20, 'm'));
  const size_t mibs = kMaxExpandedSize >> 20;
  dir.WriteFile("wide.tpl", Repeated("<TMPL_INCLUDE NAME=mib.tpl>", mibs + 1));
  dir.WriteFile("fits.tpl", Repeated("<TMPL_INCLUDE NAME=mib.tpl>", mibs - 1));
  ASSERT_EQ(symlink("/dev/zero", dir.Join("zero.tpl").c_str()), 0);
  dir.WriteFile("endless.tpl", "a<TMPL_INCLUDE NAME=zero.tpl>b");

  struct Case {
    const char* file;
    const char* message;  // null: renders
    size_t size;
  };
  const Case cases[] = {
      {"eight.tpl", "Too many includes", 0},
      {"most.tpl", nullptr, static_cast<size_t>(kMaxIncludes)},
      {"one_more.tpl", "Too many includes", 0},
      {"wide.tpl", "Template too large", 0},
      {"fits.tpl", nullptr, (mibs - 1) << 20},
      {"endless.tpl", "Template too large", 0},
      {"zero.tpl", "Template too large", 0},
  };
  for (const Case& c : cases) {
    try {
      const std::string output = Render(dir.Join(c.file));
      EXPECT_EQ(c.message, nullptr) << c.file << " processed";
      EXPECT_EQ(output.size(), c.size) << c.file;
    } catch (const runtime_ex& e) {
      ASSERT_NE(c.message, nullptr) << c.file << ": " << e.what();
      EXPECT_STREQ(e.what(), c.message) << c.file;
      EXPECT_EQ(e.file, dir.Join(c.file));
    }
  }
}

// Evaluation descends one level per block, so nesting is bounded where the text is
// scanned; deeper text is a syntax error on the line of the first tag past the bound.
TEST(TemplateSyntax, BoundsTheNestingOfBlocks) {
  struct Case {
    const char* word;
    size_t depth;
    bool renders;
  };
  const Case cases[] = {
      {"IF", kMaxBlockDepth, true},
      {"LOOP", kMaxBlockDepth, true},
      {"IF", kMaxBlockDepth + 1, false},
      {"IF", 30000, false},
      {"UNLESS", 30000, false},
      {"LOOP", 30000, false},
      {"IF", 1000000, false},
  };
  zavtest::TempDir dir;
  for (const Case& c : cases) {
    const std::string open = std::string("<TMPL_") + c.word + " X>\n";
    const std::string close = std::string("</TMPL_") + c.word + ">";
    dir.WriteFile("deep.tpl", Repeated(open, c.depth) + "x" + Repeated(close, c.depth) + "\n");
    const std::string label = std::string(c.word) + " " + std::to_string(c.depth);
    try {
      const std::string output = Render(dir.Join("deep.tpl"));
      EXPECT_TRUE(c.renders) << label << " processed";
      const bool loop = std::string(c.word) == "LOOP";
      EXPECT_EQ(output,
                Repeated("\n", c.depth) + "x" + (loop ? Repeated("\n", c.depth) : "") + "\n")
          << label;
    } catch (const syntax_ex& e) {
      EXPECT_FALSE(c.renders) << label << ": " << e.what();
      EXPECT_STREQ(e.what(), "Blocks nested too deeply") << label;
      EXPECT_EQ(e.detail, "'X' nested too deeply") << label;
      EXPECT_EQ(e.line, static_cast<int>(kMaxBlockDepth) + 1) << label;
    }
  }
}

TEST(TemplateInclude, LinesCountInTheExpandedText) {
  zavtest::TempDir dir;
  // The fault lies in the included file; the error names the top template and counts the
  // lines of the text after expansion.
  dir.WriteFile("h.tpl", "one\ntwo\n</TMPL_IF>");
  dir.WriteFile("a.tpl", "x\n<TMPL_INCLUDE NAME=h.tpl>\n");
  try {
    Render(dir.Join("a.tpl"));
    ADD_FAILURE() << "processed";
  } catch (const syntax_ex& e) {
    EXPECT_EQ(e.line, 4);
    EXPECT_EQ(e.file, dir.Join("a.tpl"));
  }
}

}  // namespace
}  // namespace zavenko::tmpl
