// The item file of one resource library (named by its catalogue row's libXml): the
// library's books and their items. A parse brings the library's rows of the kind's item
// table in "sys.db" in line with it, keeping what the user downloaded ("_old" columns) and
// how often each item was used (hitCount).
//
// An object serves one library on its caller's thread (the browser's file thread) and
// writes through the runner's shared "sys.db" connection, in one transaction.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>

#include "zavenko/net/httpclient_abstract.h"
#include "zavenko/net/lib_catalog_requests.h"

namespace zavenko {

struct LibItemEntry {
  std::string itemId;
  std::string itemCnt;
  std::string itemMp3;
  std::string itemTags;
  bool stored = false;
};

struct LibBookEntry {
  int bookId = 0;
  std::string bookName;
  std::map<std::string, LibItemEntry> items;  // by itemId, as bytes
};

class LibItemsRequest : public httpclient_abstract {
 public:
  // Plain GET; 6 s to connect, 20 s in all.
  explicit LibItemsRequest(const std::string& base_url);

  void SetLibrary(int lib_id, const std::string& lib_xml) {
    libId = lib_id;
    libXml = lib_xml;
  }
  // The base address and libXml with one "/" between them.
  std::string BuildUrl() override;
  // True when the reply was 2xx and parses as a document whose root is "xml".
  bool LoadXml();

  // Reconcile the library's rows of the kind's item table with the loaded document: listed
  // items are updated (a current item whose content or audio changed keeps the downloaded
  // value in its "_old" column) or inserted, unlisted ones deleted. True when it ran to its
  // end or had nothing to do (no document, no "sys.db"); false when the file belongs to
  // another library than SetLibrary named, or the database refused, with nothing changed.
  bool ParseGrammarItems(bool clear_first) { return ParseItems(kGrammarLibKind, clear_first); }
  bool ParseLexiconItems(bool clear_first) { return ParseItems(kLexiconLibKind, clear_first); }
  bool ParseListenItems(bool clear_first) { return ParseItems(kListenLibKind, clear_first); }
  bool ParseItems(const LibKind& kind, bool clear_first);

 private:
  int libId = 0;
  std::string libXml;
  pugi::xml_document xml_;
};

// The tag keys of `tags` joined again by "@" without empty parts: "@12@@15@" gives "12@15".
std::string NormaliseItemTags(const std::string& tags);

}  // namespace zavenko
