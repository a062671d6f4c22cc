// The program's own pages, known in one place. A page opens them as "http://webapps/..."
// and they run under "vidavo://webapps/..." (the program's scheme, served from the program
// folder). Scheme and host ignore letter case, as in every address.
#pragma once

#include <string>

namespace zavenko {
namespace engine {

constexpr char kProgramPagePrefix[] = "http://webapps/";
constexpr char kProgramServedPrefix[] = "vidavo://webapps/";
// Web pages that came with a downloaded unit run under a scheme of their own, one origin per
// unit, never under the program's: none of the program's natives reach them, and the
// program's scheme keeps them out of its pages.
constexpr char kDownloadedPageScheme[] = "vidavo-unit";

// Either form of a program page address.
bool IsProgramPage(const std::string& url);
// Only the served form: the address of a document that really is the program's.
bool IsServedProgramPage(const std::string& url);
// An address of the downloaded pages' scheme.
bool IsDownloadedPage(const std::string& url);
// "http://webapps/x" -> "vidavo://webapps/x"; anything else unchanged.
std::string ToServedAddress(const std::string& url);
// "vidavo://webapps/x" -> "http://webapps/x"; anything else unchanged.
std::string ToPageAddress(const std::string& url);

}  // namespace engine
}  // namespace zavenko
