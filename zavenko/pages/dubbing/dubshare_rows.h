// What the two shared-dubbing lists read: the dubbing units of the catalogue (the unit
// filter's options), and the published dubbings that can be listed (their unit is one of the
// options and their file can be reached), with the cells of one listed row. IO thread; only
// reads. The readers throw sql::Exception.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zavenko/db/database.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

class ZavRunner;

namespace dubbing {

// Every dubbing unit of the catalogue has this unit type.
constexpr int32_t kDubbingUnitType = 131;

struct DubUnitOption {
  int32_t unitId = 0;
  std::string name, picture, package;
  bool ready = false;  // its package is unpacked
  // The picture's cache state, found once for all the unit's dubbings.
  bool picture_found = false;
  page_kit::CachedPicture cached;
};

// By unit id; of two catalogue rows with one id the first stays.
using DubUnitOptions = std::map<int32_t, DubUnitOption>;

// The catalogue's dubbing units that are not deleted, in the database's order: into
// `options`, and as the answered OPTION_INFO rows ("OP_UNIT_ID", "OP_UNIT_NAME"), one per
// catalogue row, repeated ids included.
tmpl::Loop ReadUnitOptions(sql::Database* db, ZavRunner* runner, DubUnitOptions* options);

struct SharedDubbing {
  int64_t rowId = 0;
  int32_t unitId = 0, userId = 0, publicType = 0;
  std::string publicName;  // "匿名" for an empty one
  std::string file;        // "mp3File": a web address, or a file name of "film_wav_dl"
  bool file_ready = false;
  DubUnitOption* unit = nullptr;
};

// The rows of zav_filmsharedtrack that `where` selects, in `order` (may be empty), that can be
// listed: a unit among `options`, and a web address or a file already here.
std::vector<SharedDubbing> ReadListedDubbings(sql::Database* db, ZavRunner* runner,
                                              const std::string& where, const std::string& order,
                                              DubUnitOptions* options);

// The cells of a listed row, which hands over its texts. The list of every user's dubbings
// (`all_users`) adds "UNIT_ID_PSEUDO" and "IS_ME_SHARE" (against `user_id`); the user's own
// list "REC_ID".
tmpl::VarSet DubbingCells(SharedDubbing& dubbing, bool all_users, int32_t user_id,
                          const std::string& app_dir, const std::string& server_url);

}  // namespace dubbing
}  // namespace zavenko
