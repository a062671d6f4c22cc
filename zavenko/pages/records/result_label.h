// The two texts a listed practice result shows: the label naming the unit and the kind of
// practice, and the content (the unit's text, the book and lesson, the book of a special
// training). Shared by the results page and the upload page. IO thread; reads only the
// core's unit map, which locks itself.
#pragma once

#include <cstdint>
#include <string>

namespace zavenko {

class ZavRunner;

struct ResultLabel {
  std::string label;
  std::string content;
};

// The texts of a result of unit `unit_id` of `unit_type` with `action_type`; `state` is the
// book id of a special training. `runner` may be null: the unit is then unknown.
ResultLabel LabelOfResult(ZavRunner* runner, int32_t unit_id, int32_t unit_type,
                          int32_t action_type, int32_t state);

}  // namespace zavenko
