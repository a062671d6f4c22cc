// The book-list sync's walk over one resource library kind: its catalogue, then the item
// file of every library whose applied item file is out of date. Runs on the caller's thread
// (the browser's file thread), one request after the other.
#pragma once

#include <string>

#include "zavenko/net/lib_catalog_requests.h"

namespace zavenko {

// Fetches and reconciles the kind's catalogue, then, for every row whose libXml_old is not
// empty and differs from libXml, fetches and parses that item file and, once it is stored,
// records it as applied (libXml_old := libXml). A library whose item file fails stays
// marked and is tried again next time. True when the catalogue and every such item file
// were stored.
bool SyncLibraryCatalog(const LibKind& kind, const std::string& base_url);

}  // namespace zavenko
