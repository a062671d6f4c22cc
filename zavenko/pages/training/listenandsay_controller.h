// The outer page of the listen-and-say training of one unit ("listenandsay.tpl",
// "pop_listenandsay.tpl"): the unit's query values for its frame and the user's play lists,
// so that a recording can be added to one. IO thread; only reads.
#pragma once

#include <map>
#include <string>

#include "zavenko/tmpl/page_controller.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

class ListenandsayController : public PageController {
 public:
  explicit ListenandsayController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

// `EVAL_STATE`: the evaluation state of the client, or the decimal reading of "evalState"
// when the query holds one. The listen-and-say pages share it.
int QueryEvalState(std::map<std::string, std::string>& params);

// The cells both outer listen-and-say pages echo from their query for their frame:
// `EVAL_STATE`, `_CALLER_`, the unit, book and lesson ids and `INTEGRAL_TYPE`.
void SetUnitQueryCells(tmpl::Template& page, std::map<std::string, std::string>& params);

}  // namespace zavenko
