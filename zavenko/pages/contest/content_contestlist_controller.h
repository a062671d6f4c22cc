// The stages of the current contests of one family ("content_contestlist.tpl"): those of the
// user's city first, each with its dates, picture, state, whether the user has joined it and
// whether the user may join it. Reads the user database; writes nothing.
// IO thread, one object per render.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ContentContestlistController : public PageController {
 public:
  explicit ContentContestlistController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;

  // Whether the signed-in user may take part in the stage: a contest of kind 0 with status 1,
  // open to the user's city, with a group for the user's grade. Reads the stage's
  // information from the user database; throws `sql::Exception` when it cannot.
  static bool couldJoinStage(int32_t stageId, int32_t status, const std::string& cityIds,
                             int32_t activityType);
};

}  // namespace zavenko
