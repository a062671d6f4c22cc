// What differs between the pages of the three practice libraries (listening, vocabulary,
// grammar): their tables in "sys.db", their folder below "unit_zip_dl", the download types
// of their package and recordings, and what their items hold. Fixed data.
#pragma once

#include <string>

namespace sql {
class FieldDef;
}  // namespace sql

namespace zavenko {

class ZavRunner;

namespace library_pages {

struct LibraryKind {
  const char* catalog_table;
  const sql::FieldDef* catalog_definitions;
  const char* item_table;
  const sql::FieldDef* item_definitions;
  const char* folder;    // below "unit_zip_dl", and the kind word of a download
  int package_type;      // download type of the library package
  int recording_type;    // download type of an item's recording; 0 when items have none
  bool picture_options;  // an option may be a picture
  bool analysis;         // items carry an explanation of their answer
  // The runner's list of the kind's libraries that serve the user and are not downloaded.
  std::string (ZavRunner::*libraries_to_fetch)();
};

extern const LibraryKind kListenLibrary;
extern const LibraryKind kLexiconLibrary;
extern const LibraryKind kGrammarLibrary;

}  // namespace library_pages
}  // namespace zavenko
