// What the page controllers share: reading the query, the three ways a page ends after a
// database error, the database guard, the grade words, the young-learner and evaluation
// flags, the unit query echo, the last result of a unit, the neighbouring units of a
// lesson, cached cover pictures, unit folders, addresses and states, SQL text literals and
// JSON written into a page script. IO thread (the controllers' thread); nothing here keeps
// state or writes anything.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>

#include "zavenko/db/database.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/grade_words.h"

namespace zavenko {

class ZavRunner;

namespace page_kit {

// The decimal reading of a query value: blanks, a sign, digits up to the first other
// character; "" or no digits give 0, a number past 32 bits is clamped.
int32_t ReadDecimal(const std::string& text);

// "'" + text + "'" with every quote doubled, so that a query value can only be compared.
std::string SqlTextLiteral(const std::string& text);

// The hidden-link word, the unit-file state words and the no-result marker.
extern const char kGoHidden[];        // "go_hidden"
extern const char kUnitZipReady[];    // "already_zipfile"
extern const char kUnitZipMissing[];  // "none_zipfile"
extern const char kNoResult[];        // "noresult"
// The state word of a unit whose files are `ready` (unpacked in place) or not.
inline const char* UnitZipState(bool ready) { return ready ? kUnitZipReady : kUnitZipMissing; }

// How a page ends when its database part raises `sql::Exception`; every controller that
// reads a database ends through one of the three. Other exceptions pass through.
//
// Empty page: the render answers "" when `read` raises; else the processed page.
template <class Read>
std::string RenderOrEmptyPage(tmpl::Template& page, Read&& read) {
  try {
    read();
  } catch (const sql::Exception&) {
    return "";
  }
  page.process();
  return page.takeOutput();
}
// Partial page: an error ends `read` where it happened, what it set stays and the render
// goes on (the caller processes the page). A page reads each part that fails alone through
// its own call. False when `read` raised; the form with a marker then sets
// `no_result_marker` to kNoResult.
template <class Read>
bool ReadPartially(Read&& read) {
  try {
    read();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}
template <class Read>
bool ReadPartially(tmpl::Template& page, const char* no_result_marker, Read&& read) {
  if (ReadPartially(read)) return true;
  page[no_result_marker] = kNoResult;
  return false;
}
// No handler: the page reads only through ZavRunner calls, which catch their own errors, so
// nothing is caught here; `fill` sets the variables, then the page is processed.
template <class Fill>
std::string RenderThroughRunner(tmpl::Template& page, Fill&& fill) {
  fill();
  page.process();
  return page.takeOutput();
}

// The database `db` when it is open, else null: a page without a signed-in user renders with
// its defaults.
sql::Database* OpenOrNull(sql::Database* db);

// Grade words and keys, "一年级" ... "高三" and "g1" ... "g12" (grade_words.h).
using ::zavenko::GradeKeyOf;
using ::zavenko::GradeWordOfKey;
// The grade word of `grade` 1 to 12; "" otherwise.
std::string GradeWord(int grade);
// The grade word of a stage (3 primary 1-6, 2 junior 1-3, 1 senior 1-3) and grade; "" when
// the pair names no grade.
std::string StageGradeWord(int stage, int grade);

// `SHOW_ANIMAL`: 1 for the six primary-school grade words, else 0.
int IsPrimaryGradeName(const std::string& grade_name);
// `EVAL_STATE`: 0 when evaluation is real-time, else 1; a page that reads the query's
// "evalState" passes its text, which replaces the state by its decimal reading unless it
// is empty.
int EvalStateOf(bool real_time, const std::string& query_eval_state = "");

// The cells the outer pages of a unit's training echo from their query for their frame:
// `EVAL_STATE` (with the query's override), `_CALLER_`, `UNIT_ID`, `UNIT_TYPE`, `OBJ_ID`,
// `BOOK_TYPE`, `BOOK_ID`, `LESSON_ID` as texts and `INTEGRAL_TYPE` as a number. `runner`
// may be null (evaluation is then not real-time).
void SetUnitQueryCells(tmpl::Template& page, std::map<std::string, std::string>& params,
                       ZavRunner* runner);

// The links to the neighbours of a page's unit or item: `PRE_GO_HIDDEN`, `PRE_GO_<id_cell>`,
// `NEXT_GO_HIDDEN` and `NEXT_GO_<id_cell>`. A side whose id is below `lowest_id` (1 for
// units, whose 0 is none; 0 for items, whose -1 is none) is hidden; its id is written as given.
void SetNeighbourCells(tmpl::Template& page, const std::string& id_cell, int32_t previous,
                       int32_t next, int32_t lowest_id);

// Picture families of "activity_img_dl".
enum class PictureFamily { kNone, kBook, kBookExt, kPhonics, kTopic, kDubbing, kStage };

struct CachedPicture {
  bool has_pic = false;  // the picture is in the local folder
  std::string local;     // page address of the local copy ("../activity_img_dl/...")
  std::string web;       // the full web address, when the local copy is missing
};

// The cover of a catalogue row: `picurl` as it stands when it starts with a scheme
// ("http://", "https://"), else after the server base `server_url` with exactly one "/"
// between the two. Its file name is looked
// for in the family's folder under `app_dir`; a name that is not a plain file name is never
// looked for. An empty `picurl` or family kNone gives the empty defaults.
CachedPicture FindCachedPicture(const std::string& app_dir, PictureFamily family,
                                const std::string& picurl, const std::string& server_url);

// FindCachedPicture for the many rows of one list: the family's folder is listed once, at
// the first row, and a name it does not hold is not looked for again.
class CachedPictureFolder {
 public:
  CachedPictureFolder(std::string app_dir, PictureFamily family)
      : app_dir_(std::move(app_dir)), family_(family) {}
  CachedPicture Find(const std::string& picurl, const std::string& server_url);
  // Find into `picture`, whose texts keep their room from row to row.
  void FindInto(const std::string& picurl, const std::string& server_url, CachedPicture* picture);

 private:
  const std::string app_dir_;
  const PictureFamily family_;
  bool listed_ = false;
  std::unordered_set<std::string> names_;
  std::string name_;  // the file name looked for
};

// An unpacked unit: its folder "unit_zip_dl/<type>/<id>" under `app_dir` and the unit's
// "list.xml" in it.
std::string UnitFolderPath(const std::string& app_dir, int32_t unit_type, int32_t unit_id);
std::string UnitListPath(const std::string& app_dir, int32_t unit_type, int32_t unit_id);
// The unit folder's address relative to a page, "../unit_zip_dl/<type>/<id>/", and its
// address from anywhere, "vidavo://webapps/unit_zip_dl/<type>/<id>/" (video sources).
std::string UnitFolderAddress(int32_t unit_type, int32_t unit_id);
std::string UnitFolderAbsoluteAddress(int32_t unit_type, int32_t unit_id);
// The page address of a file of the unit: the folder's relative address and `file`; ""
// when `file` is not a safe relative path.
std::string UnitFileAddress(int32_t unit_type, int32_t unit_id, const std::string& file);

// The last result of a unit trained in a task: its uuid and score, or "" and 0, and the
// list stored with it ("sendData"; "" when NULL).
struct LastResult {
  std::string uuid;
  double score = 0;
  std::string send_data;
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
// "\u003c" so that no text inside can end the script element; "&", U+2028 and U+2029 are
// written as escapes too. `expected_size`, the size the text will about have, saves growing
// it piece by piece.
std::string JsonForScript(const rapidjson::Value& value, size_t expected_size = 0);
// Appends `text` to `out` as a JSON string escaped as JsonForScript escapes its strings, for a
// page that writes its data block as it reads it.
void AppendScriptJsonString(const std::string& text, std::string* out);
void AppendScriptJsonString(const char* text, size_t size, std::string* out);
// The same without the quotes, for a string written in parts: the parts must split it between
// whole characters.
void AppendScriptJsonStringPart(const char* text, size_t size, std::string* out);
// True when AppendScriptJsonStringPart would write `text` as it stands, byte for byte: a
// writer that gathers its pieces elsewhere may then copy the text itself.
bool IsScriptJsonPlain(const char* text, size_t size);
// Appends a number as JsonForScript writes it: an integer, or a floating value with its
// decimal part (5.0).
void AppendScriptJsonInt(int32_t value, std::string* out);
void AppendScriptJsonDouble(double value, std::string* out);
// A JSON string holding a copy of `text`, for a document built with `allocator`.
rapidjson::Value JsonString(const std::string& text, rapidjson::Document::AllocatorType& allocator);

// Member readers of a lesson-list object: 0 or "" when absent or of another type.
int32_t JsonInt(const rapidjson::Value& object, const char* name);
std::string JsonText(const rapidjson::Value& object, const char* name);

}  // namespace page_kit
}  // namespace zavenko
