// The contest dubbing frames (zvds_dubbing_controller.h).
#include "zavenko/pages/dubbing/zvds_dubbing_controller.h"

#include <map>

#include "zavenko/pages/dubbing/dubbing_data.h"
#include "zavenko/pages/dubbing/dubbing_media.h"
#include "zavenko/pages/dubbing/dubbing_music.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(PopZvdsdubbingController);
ZAV_REGISTER_PAGE_CONTROLLER(PopZvdsdubbingIfmController);

struct ContestIds {
  int32_t stage, activity;
};

ContestIds SetContestEchoes(tmpl::Template& page, std::map<std::string, std::string>& params) {
  const ContestIds ids = {page_kit::ReadDecimal(params["stageId"]),
                          page_kit::ReadDecimal(params["activityId"])};
  page["_CALLER_"] = params["caller"];
  page["STAGE_ID"] = ids.stage;
  page["ACTIVITY_ID"] = ids.activity;
  page["RES_GROUP_ID"] = page_kit::ReadDecimal(params["resGroupId"]);
  page["RES_ID"] = page_kit::ReadDecimal(params["resId"]);
  page["FILE_ID"] = params["fileId"];
  page["UPLOAD_AUDIO"] = page_kit::ReadDecimal(params["uploadAudio"]);
  page["SHOW_SCORE"] = page_kit::ReadDecimal(params["showScore"]);
  return ids;
}

}  // namespace

std::string PopZvdsdubbingController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  SetContestEchoes(page, params);
  return page.process();
}

std::string PopZvdsdubbingIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  const ContestIds ids = SetContestEchoes(page, params);
  page["RESULT_SCORE"] = 0;
  page["RESULT_UUID"] = "";
  page["DISP_TITLE"] = "";
  page["RECORD_TIME"] = 3;
  page["STAGE_IS_JOINED"] = runner && runner->IsUserJoined(ids.activity, ids.stage);
  if (!runner || !DirectoryExists(JoinPath(runner->GetAppDir(), "unit_zip_dl")))
    return page.process();

  // A file id that could name another folder reads nothing: the page shows no clip.
  const std::string& file_id = params["fileId"];
  const std::string folder = dubbing::ActivityFolderPath(runner->GetAppDir(), file_id);
  const dubbing::DubbingData data =
      folder.empty() ? dubbing::DubbingData() : dubbing::ReadDataJson(JoinPath(folder, "data.json"));
  if (data.has_cartoon) {
    // The script passes these names on to the video mix: plain file names only.
    page["DATE_PLAYMP3"] = IsPlainFileName(data.music) ? data.music : "";
    page["DATE_PLAYMP4"] = IsPlainFileName(data.video) ? data.video : "";
    page["DATE_PLAYJPG"] = dubbing::ActivityMediaAddress(file_id, data.picture);
    page["DATE_PLAYMP4URL"] = dubbing::ActivityMediaAddress(file_id, data.video);
    page["DISP_TITLE"] = data.title;
    page["EVAL_DAT"] = data.eval_data;
    if (IsPlainFileName(data.music)) {
      const int seconds = dubbing::PlayingSeconds(JoinPath(folder, data.music));
      if (seconds >= 0) page["RECORD_TIME"] = seconds;
    }
  }
  if (data.has_sentences) {
    page["DATE_DUBBINGTXT"] = dubbing::DubbingTextHtml(data);
    page["EVAL_SID"] = 0;
  }
  page["JSON_MP3RECS"] = dubbing::SentenceRecordingsJson(data);
  return page.process();
}

}  // namespace zavenko
