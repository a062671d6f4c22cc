// What the unit frames of listen-and-say and reading (and recitation) set alike before their
// unit's own rows: the cells from the query, the task's and the book's lookups in the user's
// database, and the unit's title. IO thread; only reads the database.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "zavenko/tmpl/template.h"

namespace zavenko {

class ZavRunner;

struct UnitFrameIds {
  int32_t unit_id = 0;
  int32_t unit_type = 0;
};

// Sets `SHOW_ANIMAL`, the unit's query cells (`page_kit::SetUnitQueryCells`) and
// `IFLY_TRAINING_ENABLE`. In a task (a positive "objId") it reads whether the task sends its
// recordings (`OBJ_UNIT_SENDWAV`) and the unit's last result under `action_type`
// (`RESULT_SCORE`, `RESULT_UUID`); else the ready units of `neighbour_type` beside the unit in
// its lesson of the book (`PRE_GO_UNITID`, `NEXT_GO_UNITID` and their `..._HIDDEN`). Each
// lookup fails alone: the others still show. The title cells (`SetUnitTitleCells`) start
// empty and `LIST_XMLDATA` as "{}". `runner` may be null: then nothing is read.
UnitFrameIds StartUnitFrame(tmpl::Template& page, std::map<std::string, std::string>& params,
                            ZavRunner* runner, int32_t action_type, int32_t neighbour_type);

// `LESSON_NO`, `UNIT_NAME` and `DISP_TITLE` ("<lesson no> [<unit name>]").
void SetUnitTitleCells(tmpl::Template& page, const std::string& lesson_no,
                       const std::string& unit_name);

}  // namespace zavenko
