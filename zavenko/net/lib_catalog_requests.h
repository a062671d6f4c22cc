// The catalogues of the three resource libraries (listening, vocabulary, grammar): each kind
// publishes "libCatalog.xml" under its own folder of the resource server, and Parse brings
// the kind's catalogue table of "sys.db" in line with it. Libraries the catalogue no longer
// lists go, with their item rows and their downloaded folder.
//
// An object serves one fetch on its caller's thread (the browser's file thread) and writes
// through the runner's shared "sys.db" connection; the reconciliation is one transaction.
#pragma once

#include <rapidjson/document.h>

#include <pugixml.hpp>
#include <string>

#include "zavenko/net/httpclient_abstract.h"

namespace sql {
class FieldDef;
}  // namespace sql

namespace zavenko {

// What differs between the three kinds. The folder name is one of three fixed names, never a
// value from outside.
struct LibKind {
  const char* path;  // folder of the resource server: "GrammarLib"
  const char* catalog_table;
  const sql::FieldDef* catalog_definitions;
  const char* item_table;
  const sql::FieldDef* item_definitions;
  const char* folder;  // below "unit_zip_dl": "GrammarLib"
};

extern const LibKind kGrammarLibKind;
extern const LibKind kLexiconLibKind;
extern const LibKind kListenLibKind;

// One library of a catalogue.
struct LibCatalogEntry {
  int libId = 0;
  std::string libName;
  std::string gradRange;
  int schemeId = 0;
  std::string libXml;
  std::string libZip;
};

// Fills `object` with the "name" of a "tag" element and, when it has one, its "alias" list
// as an array of {"alia": text} objects.
void TagToJson(const pugi::xml_node& tag, rapidjson::Value& object,
               rapidjson::Document::AllocatorType& allocator);

class LibCatalogRequest : public httpclient_abstract {
 public:
  // Plain GET; 6 s to connect, 20 s in all.
  LibCatalogRequest(const std::string& base_url, const LibKind& kind);

  // base, "/", the kind's folder, "/libCatalog.xml".
  std::string BuildUrl() override;
  // True when the reply was 2xx and parses as a document whose root is "xml".
  bool LoadXml();

  // Reconciles the kind's catalogue table with the loaded document: listed libraries are
  // updated or inserted, unlisted ones removed with their item rows, then their folders.
  // True when it ran to its end or had nothing to do (no document, no "sys.db", or a
  // catalogue that lists no library, which is never taken to mean "remove everything");
  // false when the database refused, with every change of the table rolled back and no
  // folder touched. `clear_first` empties the table first, in the same transaction.
  bool Parse(bool clear_first);

  const LibKind& kind() const { return kind_; }

 private:
  const LibKind& kind_;
  pugi::xml_document xml_;
};

class GrammarLibCatalogRequest : public LibCatalogRequest {
 public:
  explicit GrammarLibCatalogRequest(const std::string& base_url)
      : LibCatalogRequest(base_url, kGrammarLibKind) {}
};

class LexiconLibCatalogRequest : public LibCatalogRequest {
 public:
  explicit LexiconLibCatalogRequest(const std::string& base_url)
      : LibCatalogRequest(base_url, kLexiconLibKind) {}
};

class ListenLibCatalogRequest : public LibCatalogRequest {
 public:
  explicit ListenLibCatalogRequest(const std::string& base_url)
      : LibCatalogRequest(base_url, kListenLibKind) {}
};

// Removes "unit_zip_dl/<kind folder>/<lib id>" below `app_dir` with everything in it, when
// it is a real folder reached through real folders: a link on the way is never followed.
// True when the folder is gone afterwards (or never was); false for a kind other than the
// three above.
bool RemoveLibraryFolder(const std::string& app_dir, const LibKind& kind, int lib_id);

}  // namespace zavenko
