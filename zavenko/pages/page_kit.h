// What the catalogue and training page controllers share: reading the query, the database
// guard, the grade words, the young-learner and evaluation flags, the last result of a unit,
// the neighbouring units of a lesson, cached cover pictures, unit-file addresses and states,
// SQL text literals and JSON written into a page script. IO thread (the controllers' thread);
// nothing here keeps state or writes anything.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

#include "zavenko/db/database.h"

namespace zavenko {

class ZavRunner;

namespace page_kit {

// The decimal reading of a query value: blanks, a sign, digits up to the first other
// character; "" or no digits give 0, a number past 32 bits is clamped.
int32_t ReadDecimal(const std::string& text);

// "'" + text + "'" with every quote doubled, so that a query value can only be compared.
std::string SqlTextLiteral(const std::string& text);

// Grades 1 to 12: "一年级" ... "高三" for "g1" ... "g12" (exact, case-sensitive); "" otherwise.
std::string GradeWordOfKey(const std::string& key);
// The grade word of `grade` 1 to 12; "" otherwise.
std::string GradeWord(int grade);
// The grade word of a stage (3 primary 1-6, 2 junior 1-3, 1 senior 1-3) and grade; "" when
// the pair names no grade.
std::string StageGradeWord(int stage, int grade);

// `SHOW_ANIMAL`: 1 for the six primary-school grade words, else 0.
int ShowAnimal(const std::string& grade_name);
// `EVAL_STATE`: 0 when evaluation is real-time, else 1.
inline int EvalState(bool real_time) { return real_time ? 0 : 1; }

// The hidden-link word and the unit-file state words.
extern const char kGoHidden[];        // "go_hidden"
extern const char kUnitZipReady[];    // "already_zipfile"
extern const char kUnitZipMissing[];  // "none_zipfile"
extern const char kNoResult[];        // "noresult"
inline const char* UnitZipStatus(bool ready) { return ready ? kUnitZipReady : kUnitZipMissing; }

// The database `db` when it is open, else null: a page without a signed-in user renders with
// its defaults.
sql::Database* OpenOrNull(sql::Database* db);

// How a page ends when its database part raises `sql::Exception`: each page names one.
//   empty page:   RunDatabasePart is false and the render answers "";
//   partial page: the template is processed with what was set before the error (and the
//                 page's no-result marker set to kNoResult);
//   no handler:   the page reads only through ZavRunner calls, which catch their own errors.
// True when `part` ran to its end, false when it raised `sql::Exception`.
template <class Part>
bool RunDatabasePart(Part&& part) {
  try {
    part();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

// Picture families of "activity_img_dl".
enum class PictureFamily { kNone, kBook, kBookExt, kPhonics, kTopic, kDubbing, kStage };

struct CachedPicture {
  bool has_pic = false;  // the picture is in the local folder
  std::string local;     // page address of the local copy ("../activity_img_dl/...")
  std::string web;       // the full web address, when the local copy is missing
};

// The cover of a catalogue row: `picurl` as it stands when it already names a scheme
// ("http://", "https://"), else after the server base `server_url`. Its file name is looked
// for in the family's folder under `app_dir`; a name that is not a plain file name is never
// looked for. An empty `picurl` or family kNone gives the empty defaults.
CachedPicture FindCachedPicture(const std::string& app_dir, PictureFamily family,
                                const std::string& picurl, const std::string& server_url);

// The page address of a file of an unpacked unit: "../unit_zip_dl/<type>/<id>/<file>"; ""
// when `file` is not a safe relative path.
std::string UnitFileAddress(int32_t unit_type, int32_t unit_id, const std::string& file);
// The unit's folder under `app_dir`.
std::string UnitFolder(const std::string& app_dir, int32_t unit_type, int32_t unit_id);

// The last result of a unit trained in a task: its uuid and score, or "" and 0.
struct LastResult {
  std::string uuid;
  double score = 0;
};
// Reads `zav_resultlist` of the per-user database. Throws `sql::Exception`.
LastResult FindLastResult(sql::Database* user_db, int32_t obj_id, int32_t unit_id,
                          int32_t unit_type, int32_t action_type);

// The previous and next unit of `unit_id` in its lesson whose files are ready (0 when none).
struct Neighbours {
  int32_t previous = 0;
  int32_t next = 0;
};
// `lesson_list` is the lessonList JSON; `lesson_id` 0 means the first lesson; units of other
// unit types are skipped; a neighbour whose files `runner` does not hold ready stays 0.
Neighbours FindNeighbours(const std::string& lesson_list, int32_t lesson_id, int32_t unit_id,
                          int32_t unit_type, ZavRunner* runner);

// A JSON text to be written inside <script type="application/json">: every "<" becomes
// "\u003c" so that no text inside can end the script element.
std::string JsonForScript(const rapidjson::Value& value);

// Member readers of a lesson-list object: 0 or "" when absent or of another type.
int32_t JsonInt(const rapidjson::Value& object, const char* name);
std::string JsonText(const rapidjson::Value& object, const char* name);

}  // namespace page_kit
}  // namespace zavenko
