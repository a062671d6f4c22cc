// The word-exercise library of the resource server: "/WordExLib/version.xml" names the
// current catalogue, "/WordExLib/bookCatalog@<version>.xml" lists every book with its
// lessons and units. The catalogue is stored in "sys.db" (`zav_wordExBookCatalog`, one row
// per book, the lessons as a JSON text) together with its version (`zav_system_ext`).
//
// Objects serve one request on their caller's thread (the browser's file thread).
#pragma once

#include <pugixml.hpp>
#include <string>

#include "zavenko/net/httpclient_abstract.h"

namespace zavenko {

extern const char kWordExLibPath[];      // "/WordExLib/"
extern const char kWordExVersionPath[];  // "/WordExLib/version.xml"

class WordExVersionRequest : public httpclient_abstract {
 public:
  // Plain GET; 2 s to connect, 4 s in all.
  explicit WordExVersionRequest(const std::string& base_url);
  std::string BuildUrl() override;
  // True when the reply was 2xx and parses as a document with xml / version.
  bool LoadXml();
  // The text of xml / version; "" without one.
  std::string GetVersion();

 private:
  pugi::xml_document xml_;
};

class WordExBookCatalogRequest : public httpclient_abstract {
 public:
  // Plain GET; 6 s to connect, 20 s in all.
  explicit WordExBookCatalogRequest(const std::string& base_url);
  void SetParam(const std::string& version) { version_ = version; }
  // base, "/WordExLib/bookCatalog@", the version and ".xml". The version is a server's text
  // placed into a path, so every byte but letters, digits, "-", ".", "_" and "~" is
  // percent-encoded: the request stays the one file of "/WordExLib/".
  std::string BuildUrl() override;
  // True when the reply was 2xx and parses as a document whose root is "xml".
  bool LoadXml();
  // Stores every book (later duplicates of a bookId win) and then the version, in one
  // transaction, so the version never names a catalogue that was not stored. False when
  // nothing was loaded, the catalogue lists no book (the stored one is kept, and fetched again
  // next time), or the database refused (nothing changed); true, changing nothing, when the
  // document's root is not "xml" or "sys.db" is not open.
  bool Parse(bool clear_first);

 private:
  std::string version_;
  pugi::xml_document xml_;
};

// The book-list sync's step for the word-exercise library: reads the version and fetches and
// stores the catalogue when the stored version differs from it (none stored, or a NULL one,
// counts as different). True when the stored catalogue is the server's current one
// afterwards (fetched or already current); false when a request or the store failed.
bool SyncWordExCatalog(const std::string& base_url);

}  // namespace zavenko
