// What the level-2 frames of a unit's training (one word of listen-and-say, one clause of
// reading, one clause of a contest reading) set alike: the frame's head from its query and
// the unit's list, and the links to the items before and after its own. IO thread; writes
// only the page's variables.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

class ZavRunner;

// The frame's item (`item_id`, read from the query) of unit `unit_id` of `unit_type`, and the
// unit's list once read.
struct LevelTwoFrame {
  int32_t item_id = 0;
  int32_t unit_id = 0;
  int32_t unit_type = 0;
  UnitList list;
};

// Sets `SHOW_ANIMAL`, `EVAL_STATE` (with the query's override), `UNIT_ID`, `UNIT_TYPE`,
// `IFLY_TRAINING_ENABLE`, `<kind>_ID` from the query's `id_param`, the links to the items
// before and after hidden (`PRE_GO_<kind>ID`, `NEXT_GO_<kind>ID` of -1), and `LESSON_NO` and
// `UNIT_NAME`: empty, or the list's once it is read. Answers whether the unit's list was read into
// `frame->list`; `runner` may be null (then it is not).
bool StartLevelTwoFrame(tmpl::Template& page, std::map<std::string, std::string>& params,
                        ZavRunner* runner, const std::string& kind, const char* id_param,
                        LevelTwoFrame* frame);

// The item of id `id` in `items` and its neighbours: the last other item ahead of it, and
// the one right after it (when `closing_item_is_neighbour` is false, not the list's last).
// An id of -1 is no neighbour; `found` is null without such an item.
struct ItemNeighbours {
  const UnitListItem* found = nullptr;
  int32_t previous = -1;
  int32_t next = -1;
};
ItemNeighbours FindItemNeighbours(const std::vector<UnitListItem>& items, int32_t id,
                                  bool closing_item_is_neighbour = true);

}  // namespace zavenko
