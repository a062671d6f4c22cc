// The HTML template engine. A page builds one Template from the full path of its file,
// fills variables and loops through the subscript, and calls process() once:
//
//   tmpl::Template page(path);
//   page["TITLE"] = title;
//   page["ROWS"] = rows;               // a tmpl::Loop of tmpl::VarSet rows
//   std::string html = page.process();
//
// Tags: <TMPL_VAR NAME ESCAPE=HTML|JS|URL>, <TMPL_IF NAME> [<TMPL_ELSE>] </TMPL_IF>,
// <TMPL_UNLESS NAME>, <TMPL_LOOP NAME> </TMPL_LOOP>, <TMPL_INCLUDE NAME=file>. The file and
// its includes are read and scanned once and kept while none of them changes
// (template_cache.h), so edited pages show at once. One thread uses a Template from
// construction to destruction; any number of templates may be processed at once.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "zavenko/tmpl/template_error.h"
#include "zavenko/tmpl/template_value.h"

namespace zavenko {
namespace tmpl {

// Includes may nest this deep; a file that includes itself, directly or through others,
// stops here with runtime_ex instead of growing without end.
constexpr int kMaxIncludeDepth = 10;
// Within the depth a file that includes itself several times still grows by a power of
// its count, so the includes of one render and the text they make are bounded too; past
// either bound process() throws runtime_ex. Real pages stay far below both.
constexpr int kMaxIncludes = 10000;
constexpr size_t kMaxExpandedSize = 32u << 20;

class Template {
 public:
  // Throws the text "Template file name not specified" (a const char*) for an empty path.
  explicit Template(const std::string& path);
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;
  virtual ~Template();

  // A fresh, empty variable under the upper-cased name, replacing what was there before.
  Variable& operator[](const std::string& name);

  // Reads the file, expands its includes and evaluates its tags against the variables.
  // The result stays valid until the next call or the template's end. Throws syntax_ex
  // and runtime_ex, both naming this template's path.
  const std::string& process();
  // Hands over the text of the last process() instead of copying it; the template keeps an
  // empty text.
  std::string takeOutput();

 private:
  std::string path_;
  std::string output_;
  std::map<std::string, Variable> variables_;
};

}  // namespace tmpl
}  // namespace zavenko
