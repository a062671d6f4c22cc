// The empty page (right_pqbkhistorydetail_controller.h).
#include "zavenko/pages/exam/right_pqbkhistorydetail_controller.h"

#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(RightPqbkhistorydetailController);

}  // namespace zavenko
