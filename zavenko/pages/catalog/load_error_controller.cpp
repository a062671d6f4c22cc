// Registers the load-error page's controller, which the header holds whole.
#include "zavenko/pages/catalog/load_error_controller.h"

#include "zavenko/tmpl/page_controller_factory.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(LoadErrorController);

}  // namespace
}  // namespace zavenko
