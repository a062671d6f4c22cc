// The factory of the page road: the full path of a ".tpl" file in, a new controller for
// it out (or null: no such file, or a name no controller serves). The table of names
// lives in page_controller_factory.cpp, in one place and in the order names are compared.
// Controllers live in the page library above this one and register their creators in the
// table from their own files (ZAV_REGISTER_PAGE_CONTROLLER), during static
// initialisation, before any page is rendered; the program links the page library whole so
// that every registration runs.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

using PageControllerCreator = std::unique_ptr<PageController> (*)(const std::string& path);

// The creator a table entry names for its class:
//   {"MainCenterController", &MakePageController<MainCenterController>, {...}}
template <class Controller>
std::unique_ptr<PageController> MakePageController(const std::string& path) {
  return std::make_unique<Controller>(path);
}

struct PageControllerEntry {
  const char* className;
  // Null while the class is not written yet: its names give null, an empty page.
  PageControllerCreator create;
  // The template file names the class serves; unused slots are null.
  std::array<const char*, 4> fileNames;
};

// Every template name of the program's pages and the controller class serving it.
const std::vector<PageControllerEntry>& PageControllerTable();

// The first entry of `table` that lists `fileName`, compared exactly (letter case
// counts); null when none does.
const PageControllerEntry* FindPageControllerEntry(const std::vector<PageControllerEntry>& table,
                                                   const std::string& fileName);

// A new controller for the template at `templatePath`, from `table`; null when the path
// does not exist, its file name is not listed or its class is not written yet. The file
// itself is not opened here.
std::unique_ptr<PageController> CreatePageControllerFrom(
    const std::vector<PageControllerEntry>& table, const std::string& templatePath);

// The same over PageControllerTable(); what the render entry calls.
std::unique_ptr<PageController> createPageController(const std::string& templatePath);

// Gives the table entry of `className` its creator. False, changing nothing, when the
// table has no such class or the class has its creator already. Called only during static
// initialisation, through the macro below.
bool RegisterPageController(const char* className, PageControllerCreator create);

}  // namespace zavenko

// In a controller's own .cpp, at namespace scope: the factory creates `Class` for the
// names its table entry lists.
#define ZAV_REGISTER_PAGE_CONTROLLER(Class)                  \
  static const bool zav_page_controller_registered_##Class = \
      ::zavenko::RegisterPageController(#Class, &::zavenko::MakePageController<Class>)

namespace zavenko {}  // namespace zavenko
