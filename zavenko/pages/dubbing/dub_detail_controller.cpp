// The dubbing task frames (dub_detail_controller.h).
#include "zavenko/pages/dubbing/dub_detail_controller.h"

#include <map>

#include "zavenko/pages/dubbing/dubbing_data.h"
#include "zavenko/pages/dubbing/dubbing_media.h"
#include "zavenko/pages/dubbing/dubbing_music.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/training_lookups.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(DubDetailController);
ZAV_REGISTER_PAGE_CONTROLLER(DubDetailIfmController);

// A result of a dubbing is kept under this action, or under 0 for the pages that ask so.
constexpr int32_t kDubbingAction = 41;

const char* const kPassThroughs[][2] = {
    {"AOBHID", "aobjId"},       {"ATASKTYPE", "ataskType"},   {"AUNITID", "aunitId"},
    {"ATASKID", "ataskId"},     {"AUNITTYPE", "aunitType"},   {"AQUESTIONL", "aquestionl"},
    {"AQUESTIONW", "aquestionw"}, {"AZIPFILE", "azipFile"},
};
// The inner frame puts "0" for the first three when they are empty; the frame does not.
constexpr int kZeroWhenEmpty = 3;

void SetEchoes(tmpl::Template& page, std::map<std::string, std::string>& params,
               ZavRunner* runner) {
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page["OBJ_ID"] = params["objId"];
  page["BOOK_TYPE"] = params["bookType"];
  page["BOOK_ID"] = params["bookId"];
  page["LESSON_ID"] = params["lessonId"];
  page["EVAL_STATE"] =
      page_kit::EvalStateOf(runner && runner->IsRealTimeEvalMode(), params["evalState"]);
}

// A name from the unit's files as the page's script passes it on: one plain file name, or
// nothing.
std::string PlainOrEmpty(const std::string& name) {
  return IsPlainFileName(name) ? name : std::string();
}

// `RECORD_TIME` from the track `name` of the unit folder, when it is there (or the unit is of
// type 41) and its length can be read; otherwise the page's default stays.
void MeasureTrack(tmpl::Template& page, const std::string& folder, const std::string& name,
                  int32_t unit_type) {
  if (!IsPlainFileName(name)) return;
  const std::string track = JoinPath(folder, name);
  if (!PathExists(track) && unit_type != 41) return;
  const int seconds = dubbing::PlayingSeconds(track);
  if (seconds >= 0) page["RECORD_TIME"] = seconds;
}

// The unit's clip, track, picture and title from its data.json. False when the page cannot
// be shown: a track the unit does not hold and no page could play.
bool FillFromDataJson(tmpl::Template& page, const std::string& folder, int32_t unit_type,
                      int32_t unit_id) {
  const dubbing::DubbingData data = dubbing::ReadDataJson(JoinPath(folder, "data.json"));
  if (data.has_cartoon) {
    page["DATE_PLAYMP3"] = PlainOrEmpty(data.music);
    page["DATE_PLAYMP4"] = PlainOrEmpty(data.video);
    page["DATE_PLAYJPG"] = dubbing::UnitMediaAddress(unit_type, unit_id, data.picture);
    page["DATE_PLAYMP4URL"] = dubbing::UnitMediaAddress(unit_type, unit_id, data.video);
    page["DISP_TITLE"] = data.title;
    page["EVAL_DAT"] = data.eval_data;
    if (!dubbing::EnsureBackgroundMusic(folder, data.music)) return false;
    MeasureTrack(page, folder, data.music, unit_type);
  }
  if (data.has_sentences) {
    page["DATE_DUBBINGTXT"] = dubbing::DubbingTextHtml(data);
    page["EVAL_SID"] = 0;
  }
  page["JSON_MP3RECS"] = dubbing::SentenceRecordingsJson(data);
  return true;
}

void FillFromListXml(tmpl::Template& page, const std::string& folder, int32_t unit_type,
                     int32_t unit_id) {
  const dubbing::DubbingData data = dubbing::ReadListXml(JoinPath(folder, "list.xml"));
  if (!data.loaded) return;
  page["DISP_TITLE"] = data.title;
  page["DATE_PLAYMP3"] = PlainOrEmpty(data.music);
  page["DATE_PLAYMP4"] = PlainOrEmpty(data.video);
  page["DATE_PLAYJPG"] = dubbing::UnitMediaAddress(unit_type, unit_id, data.picture);
  page["DATE_PLAYMP4URL"] = dubbing::UnitMediaAddress(unit_type, unit_id, data.video);
  if (!data.has_item) return;
  page["DATE_DUBBINGTXT"] = dubbing::DubbingTextHtml(data);
  page["EVAL_DAT"] = data.eval_data;
  page["EVAL_SID"] = 0;
  MeasureTrack(page, folder, data.music, unit_type);
}

}  // namespace

std::string DubDetailController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  page["USER_NAME"] = runner ? runner->GetCurUserName() : "";
  page["_CALLER_"] = params["caller"];
  SetEchoes(page, params, runner);
  for (const auto& pass : kPassThroughs) page[pass[0]] = params[pass[1]];
  return page.process();
}

std::string DubDetailIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  // Only these two texts name the cartoon clips; "0131" is another unit's text.
  const std::string& type_text = params["unitType"];
  const bool clip = type_text == "131" || type_text == "41";
  SetEchoes(page, params, runner);

  const int32_t obj_id = page_kit::ReadDecimal(params["objId"]);
  const int32_t unit_id = page_kit::ReadDecimal(params["unitId"]);
  const int32_t unit_type = page_kit::ReadDecimal(type_text);
  const int32_t action_type =
      page_kit::ReadDecimal(params["akatonganswerType"]) == 1 ? 0 : kDubbingAction;
  page["DISP_TITLE"] = "";
  page["RECORD_TIME"] = 3;

  std::string send_dat;
  page_kit::LastResult result;
  // Each lookup fails alone; the page shows without what failed.
  if (runner && obj_id > 0) {
    page_kit::ReadPartially([&] { send_dat = TaskSendDat(runner, obj_id); });
    page_kit::ReadPartially([&] {
      if (sql::Database* db = page_kit::OpenOrNull(runner->GetUserDb()))
        result = page_kit::FindLastResult(db, obj_id, unit_id, unit_type, action_type);
    });
  }
  page["RESULT_SCORE"] = result.score;
  page["RESULT_UUID"] = result.uuid;
  page["OBJ_UNIT_SENDWAV"] = obj_id > 0 && send_dat == "Y" ? "Y" : "N";

  const std::string root = runner ? JoinPath(runner->GetAppDir(), "unit_zip_dl") : "";
  if (runner && DirectoryExists(root)) {
    const std::string folder = page_kit::UnitFolderPath(runner->GetAppDir(), unit_type, unit_id);
    if (clip) {
      if (!FillFromDataJson(page, folder, unit_type, unit_id)) return "";
    } else {
      FillFromListXml(page, folder, unit_type, unit_id);
    }
  }

  for (int i = 0; i < static_cast<int>(sizeof kPassThroughs / sizeof kPassThroughs[0]); ++i) {
    const std::string& value = params[kPassThroughs[i][1]];
    page[kPassThroughs[i][0]] = i < kZeroWhenEmpty && value.empty() ? "0" : value;
  }
  return page.process();
}

}  // namespace zavenko
