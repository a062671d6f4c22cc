// Inner fragments of the reading pop-up: a unit's or an activity's sentences as HTML, handed
// to the clause formatter. Any thread; each call reads its files afresh and keeps nothing.
#include <sys/stat.h>

#include "zavenko/runner/zav_records_clauses.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace {

constexpr char kFragmentTemplate[] = "pop_reading_ifm_inner.fmt";

// The fragment template of the program's pages, or "" when it is not a regular file (a
// missing template gives an empty fragment, never a formatter run without one).
std::string FragmentTemplatePath(const std::string& app_dir) {
  const std::string path = JoinPath(JoinPath(app_dir, kPagesFolder), kFragmentTemplate);
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
  return path;
}

}  // namespace

std::string ZavRunner::GetInnerTplFmtHtml(int32_t unit_id, int32_t unit_type) {
  const std::string app_dir = GetAppDir();
  const std::string template_path = FragmentTemplatePath(app_dir);
  if (template_path.empty()) return std::string();
  return GetUnitItemClauses(template_path, app_dir, unit_id, unit_type);
}

std::string ZavRunner::GetInnerTplFmtHtml_L2(int32_t unit_id, int32_t clause_id,
                                             int32_t unit_type) {
  return GetUnitItemText(GetAppDir(), unit_id, clause_id, unit_type);
}

// The file id is a page's text: the formatter joins it onto the activity folder only when it
// is a plain name.
std::string ZavRunner::GetActivityInnerTplFmtHtml(const std::string& file_id) {
  if (!IsPlainFileName(file_id)) return std::string();
  const std::string app_dir = GetAppDir();
  const std::string template_path = FragmentTemplatePath(app_dir);
  if (template_path.empty()) return std::string();
  return GetActivityItemClauses(template_path, app_dir, file_id);
}

std::string ZavRunner::GetActivityInnerTplFmtHtml_L2(const std::string& file_id,
                                                     int32_t clause_id) {
  if (!IsPlainFileName(file_id)) return std::string();
  return GetActivityItemText(GetAppDir(), file_id, clause_id);
}

}  // namespace zavenko
