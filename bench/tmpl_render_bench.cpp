// Renders one realistic page (50 scalars, an included header, a 1,000-row table of 8
// cells with a condition in each row) with our template engine and with ctemplate in its
// usual cached use. The figure is filling the values plus rendering, as a page controller
// does it, timed in interleaved rounds; rendering alone is printed beside it.
#include <benchmark/benchmark.h>
#include <ctemplate/template.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "bench/interleaved.h"
#include "zavenko/tmpl/template.h"

namespace {

constexpr int kScalars = 50;
constexpr int kRows = 1000;
constexpr int kCells = 8;

// Both engines fill their pages from this one set of strings, so making the strings costs neither
// side any timed work. The folder is the exception: the constructor leaves it empty, and main sets
// it before the first render.
struct PageData {
  std::vector<std::string> scalarNames, scalarValues, cellNames;
  std::vector<std::vector<std::string>> cells;
  std::vector<bool> done;
  std::string folder;

  PageData() {
    for (int i = 0; i < kScalars; ++i) {
      scalarNames.push_back("V" + std::to_string(i));
      scalarValues.push_back("value number " + std::to_string(i));
    }
    for (int c = 0; c < kCells; ++c) cellNames.push_back("C" + std::to_string(c));
    for (int r = 0; r < kRows; ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < kCells; ++c) {
        row.push_back("r" + std::to_string(r) + "c" + std::to_string(c));
      }
      cells.push_back(row);
      done.push_back(r % 3 == 0);
    }
  }
};

// Built on the first call, which is main's setting of the folder, and thus before timing starts.
PageData& Data() {
  static PageData data;
  return data;
}

void WriteFile(const std::string& path, const std::string& text) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a template engine opens it.
  std::ofstream(path, std::ios::binary) << text;
}

// The same page in both syntaxes; they render to the same text.
void WritePages(const std::string& folder) {
  WriteFile(folder + "header.tpl", "<div class=\"top\"><TMPL_VAR TITLE> - <TMPL_VAR USER></div>\n");
  WriteFile(folder + "header_ct.tpl", "<div class=\"top\">{{TITLE}} - {{USER}}</div>\n");
  std::string ours =
      "<html><head><title><TMPL_VAR TITLE></title></head><body>\n"
      "<TMPL_INCLUDE NAME=header.tpl>";
  // HEADER is only a marker here; FillTheirs ties it to a file with SetFilename, whereas our
  // syntax names the file in the page itself.
  std::string theirs = "<html><head><title>{{TITLE}}</title></head><body>\n{{>HEADER}}";
  for (int i = 0; i < kScalars; ++i) {
    const std::string n = std::to_string(i);
    ours += "<p class=\"f\">Field " + n + ": <TMPL_VAR V" + n + "></p>\n";
    theirs += "<p class=\"f\">Field " + n + ": {{V" + n + "}}</p>\n";
  }
  ours += "<table>\n<TMPL_LOOP ROWS><tr class=\"<TMPL_IF DONE>done<TMPL_ELSE>todo</TMPL_IF>\">";
  // The if/else becomes two sections, and FillTheirs must show exactly one of them in each row.
  theirs += "<table>\n{{#ROWS}}<tr class=\"{{#DONE}}done{{/DONE}}{{#TODO}}todo{{/TODO}}\">";
  for (int c = 0; c < kCells; ++c) {
    const std::string n = std::to_string(c);
    ours += "<td><TMPL_VAR C" + n + "></td>";
    theirs += "<td>{{C" + n + "}}</td>";
  }
  ours += "</tr></TMPL_LOOP></table>\n</body></html>\n";
  theirs += "</tr>\n{{/ROWS}}</table>\n</body></html>\n";
  WriteFile(folder + "page.tpl", ours);
  WriteFile(folder + "page_ct.tpl", theirs);
}

void FillOurs(zavenko::tmpl::Template& page) {
  const PageData& d = Data();
  page["TITLE"] = "Unit 3";
  page["USER"] = "teacher";
  for (int i = 0; i < kScalars; ++i) page[d.scalarNames[i]] = d.scalarValues[i];
  zavenko::tmpl::Loop rows;
  for (int r = 0; r < kRows; ++r) {
    zavenko::tmpl::VarSet row;
    for (int c = 0; c < kCells; ++c) row[d.cellNames[c]] = d.cells[r][c];
    row["DONE"] = static_cast<bool>(d.done[r]);
    rows.push_back(std::move(row));
  }
  page["ROWS"] = std::move(rows);  // handed over as page controllers do, not copied
}

// Sets the same values as FillOurs, but in a tree of dictionaries: one for the page, one for the
// included header and one for each row.
void FillTheirs(ctemplate::TemplateDictionary& dict) {
  const PageData& d = Data();
  dict.SetValue("TITLE", "Unit 3");
  ctemplate::TemplateDictionary* header = dict.AddIncludeDictionary("HEADER");
  header->SetFilename(d.folder + "header_ct.tpl");
  // The title is set a second time because an included template does not look up names in the
  // dictionary of the page that includes it.
  header->SetValue("TITLE", "Unit 3");
  header->SetValue("USER", "teacher");
  for (int i = 0; i < kScalars; ++i) dict.SetValue(d.scalarNames[i], d.scalarValues[i]);
  for (int r = 0; r < kRows; ++r) {
    ctemplate::TemplateDictionary* row = dict.AddSectionDictionary("ROWS");
    for (int c = 0; c < kCells; ++c) row->SetValue(d.cellNames[c], d.cells[r][c]);
    row->ShowSection(d.done[r] ? "DONE" : "TODO");
  }
}

std::string RenderOurs() {
  zavenko::tmpl::Template page(Data().folder + "page.tpl");
  FillOurs(page);
  return page.process();
}

// ExpandTemplate keeps the parsed file in ctemplate's cache, so calls after the first pay for
// filling and expanding, not for parsing.
std::string RenderTheirs() {
  ctemplate::TemplateDictionary dict("page");
  FillTheirs(dict);
  std::string out;
  ctemplate::ExpandTemplate(Data().folder + "page_ct.tpl", ctemplate::DO_NOT_STRIP, &dict, &out);
  return out;
}

}  // namespace

int main() {
  std::string folder = (std::filesystem::temp_directory_path() / "zavbench-XXXXXX").string();
  // mkdtemp writes the real name over the six X's in place and needs them at the end, so the slash
  // is added only afterwards. Later paths are joined by plain concatenation and rely on that
  // slash.
  if (!mkdtemp(folder.data())) return 1;
  folder += "/";
  Data().folder = folder;
  WritePages(folder);

  // These untimed renders give the texts to compare, and also fill ctemplate's cache before the
  // rounds begin.
  const std::string ours = RenderOurs();
  const std::string theirs = RenderTheirs();
  std::cout << "page size " << ours.size() << " bytes; outputs "
            << (ours == theirs ? "identical" : "DIFFER") << "\n";

  // With an odd number of rounds the median is one measured round, not the mean of two.
  constexpr int kRounds = 41;
  constexpr int kRendersPerRound = 10;
  const zavbench::Medians fill = zavbench::TimeInterleaved(
      kRounds,
      [] {
        // DoNotOptimize keeps the compiler from dropping a render whose text is not used.
        for (int i = 0; i < kRendersPerRound; ++i) benchmark::DoNotOptimize(RenderOurs());
      },
      [] {
        for (int i = 0; i < kRendersPerRound; ++i) benchmark::DoNotOptimize(RenderTheirs());
      });

  // Filled once, outside the timed functions, so the rounds below measure only the rendering of
  // the same values again and again.
  zavenko::tmpl::Template page(folder + "page.tpl");
  FillOurs(page);
  ctemplate::TemplateDictionary dict("page");
  FillTheirs(dict);
  const std::string ct_path = folder + "page_ct.tpl";
  const zavbench::Medians render = zavbench::TimeInterleaved(
      kRounds,
      [&] {
        for (int i = 0; i < kRendersPerRound; ++i) benchmark::DoNotOptimize(page.process().size());
      },
      [&] {
        for (int i = 0; i < kRendersPerRound; ++i) {
          // A new string for each render, since ExpandTemplate appends to its output.
          std::string out;
          ctemplate::ExpandTemplate(ct_path, ctemplate::DO_NOT_STRIP, &dict, &out);
          benchmark::DoNotOptimize(out.size());
        }
      });

  // Turns the seconds of a round into microseconds for one render: a round of 0.02 s is 0.02 * 1e6
  // / 10 = 2000 us.
  auto us = [](double seconds) { return seconds * 1e6 / kRendersPerRound; };
  std::printf("render alone: ours %.0f us, ctemplate %.0f us, ratio %.3f\n", us(render.ours),
              us(render.reference), render.ratio());
  std::printf("fill and render: ours %.0f us, ctemplate %.0f us\n", us(fill.ours),
              us(fill.reference));
  std::fflush(stdout);

  std::error_code ec;
  // With the error code a failed removal does not throw, and the ratio line is still printed.
  std::filesystem::remove_all(folder, ec);
  zavbench::PrintRatio("tmpl_fill_render", fill, 1.0);
  // The exit code tells whether the two texts match; missing the ratio's goal does not change it.
  return ours == theirs ? 0 : 1;
}
