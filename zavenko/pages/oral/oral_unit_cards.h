// The unit cards of the oral-practice catalogue ("zav_partabccatalog"): one loop row per
// catalogue row a WHERE text selects, with its name, picture, package address and whether
// its files are unpacked. IO thread (the controllers' thread); only reads.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/db/database.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

class ZavRunner;

namespace oral_cards {

// What the cards of one list share.
struct CardsOf {
  int32_t unit_type = 0;         // written into every card and asked for the unpack state
  std::string package_base;      // the resource address without its last character
  std::string default_picture;   // a page picture for a row without one
  bool with_open_flag = false;   // whether a card carries "UNIT_IS_OPEN"
};

// The resource address with its last character dropped, whatever it is; "" stays "".
std::string PackageBase(ZavRunner* runner);

// The WHERE text of every unit of `unit_type` that is not deleted.
std::string UnitsOfType(int32_t unit_type);
// The same, of the area `area` only (compared as an SQL text value).
std::string UnitsOfTypeInArea(int32_t unit_type, const std::string& area);

// The cards of the rows `where` selects, in the order the database returns them: "UNIT_TYPE",
// "UNIT_ID", "UNIT_NAME", "UNIT_PIC", "UNIT_ZIPFILE", "UNIT_ZIP_STATUS" and, when asked for,
// "UNIT_IS_OPEN". Throws `sql::Exception`.
tmpl::Loop ReadCards(sql::Database* db, const std::string& where, const CardsOf& cards,
                     ZavRunner* runner);

// What a list page shows when its catalogue could not be read.
extern const char kListUnreadable[];

}  // namespace oral_cards
}  // namespace zavenko
