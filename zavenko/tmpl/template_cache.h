// Templates read, expanded and scanned once and kept by path, for every render after. The
// pages are the program's own files, asked for again and again; each use checks that neither
// the template nor any file it includes changed since it was read (device, inode, size,
// modification and change times), so an edited page shows at once. A file changed less than a
// second before it was read is not kept: a second edit within the clock's tick could leave
// every time as it was. Any thread; the cache is shared by all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zavenko/tmpl/template_scan.h"

namespace zavenko {
namespace tmpl {

// A template's final text (its includes expanded), its tags and blocks, and for each tag the
// block it opens (kNoTag for none).
struct ParsedTemplate {
  std::string text;
  ScannedText scanned;
  std::vector<size_t> blockAt;
};

// The parsed template at `path`, from the cache while its files are unchanged, else read
// afresh. Throws syntax_ex and runtime_ex naming `path`, as a fresh read does; a template that
// fails is not kept.
std::shared_ptr<const ParsedTemplate> LoadParsedTemplate(const std::string& path);

// How long a file must have been left alone before its read may be kept, in nanoseconds
// (one second unless changed); a test that writes its files itself sets 0 and changes each
// file's size or modification time between its edits.
void SetTemplateSettleTimeForTesting(int64_t nanoseconds);

}  // namespace tmpl
}  // namespace zavenko
