// The one place where the page server calls the render entry of the application core: a
// ".tpl" file and the query text become HTML. Called on the IO thread; may throw what the
// controller or the template engine throws.
#pragma once

#include <functional>
#include <string>

namespace zavenko {

std::string RenderTplPageEntry(const std::string& tpl_path, const std::string& query);

// Whether the render entry has a controller for the template at `tpl_path`: a template the
// factory makes none for is a page this version does not have. A test's own renderer serves
// every template.
bool HasTplPageController(const std::string& tpl_path);

// Replaces the render entry (tests render through a controller of their own); an empty
// function restores the program's.
using TplRenderer =
    std::function<std::string(const std::string& tpl_path, const std::string& query)>;
void SetTplRendererForTesting(TplRenderer renderer);

}  // namespace zavenko
