// The table of template names and their controller classes, and the lookup over it.
// Every creator starts null; a controller fills in its own when it registers, and until a
// class is written its pages render empty.
#include "zavenko/tmpl/page_controller_factory.h"

#include <string.h>

#include "zavenko/util/file_util.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

namespace {

// Written only by registrations during static initialisation; read-only afterwards.
std::vector<PageControllerEntry>& MutablePageControllerTable() {
  // clang-format off
  static std::vector<PageControllerEntry> table = {
    {"MainAfterloginController", nullptr, {"main_afterlogin.tpl"}},
    {"MainCenterController", nullptr, {"main_center.tpl"}},
    {"PartAListController", nullptr, {"partA_list.tpl"}},
    {"PartBListController", nullptr, {"partB_list.tpl"}},
    {"PartCListController", nullptr, {"partC_list.tpl"}},
    {"SimulationListController", nullptr, {"simulation_list.tpl"}},
    {"RightResultController", nullptr, {"right_result.tpl"}},
    {"MainTrainingSpecialController", nullptr, {"main_trainingSpecial.tpl"}},
    {"MainTrainingUnitController", nullptr, {"main_trainingUnit.tpl"}},
    {"MainTrainingController", nullptr, {"main_training.tpl"}},
    {"MainTrainingIfmController", nullptr, {"main_training_ifm.tpl"}},
    {"MainTrainingExtIfmController", nullptr, {"main_trainingExt_ifm.tpl"}},
    {"TodohomeworkListController", nullptr, {"todohomework_list.tpl"}},
    {"TodayhomeworkListController", nullptr, {"todayhomework_list.tpl"}},
    {"HomeworkDetailController", nullptr, {"homework_detail.tpl"}},
    {"HistoryhomeworkListController", nullptr, {"historyhomework_list.tpl"}},
    {"OverduehomeworkListController", nullptr, {"overduehomework_list.tpl"}},
    {"OverduehomeworkReworkController", nullptr, {"overduehomework_rework.tpl"}},
    {"HomeworkDetailBuzController", nullptr, {"homework_detail_buz.tpl"}},
    {"PopSelectbookController", nullptr, {"pop_selectbook.tpl", "pop_selectbookExt.tpl", "pop_selectbookPhonics.tpl"}},
    {"PopSelectbookIfmController", nullptr, {"pop_selectbook_ifm.tpl"}},
    {"PopSelectbookExtIfmController", nullptr, {"pop_selectbookExt_ifm.tpl"}},
    {"ListenandsayController", nullptr, {"listenandsay.tpl", "pop_listenandsay.tpl"}},
    {"ListenandsayIfmController", nullptr, {"listenandsay_ifm.tpl", "pop_listenandsay_ifm.tpl"}},
    {"ListenandsayLevel2Controller", nullptr, {"listenandsay_level2.tpl", "pop_listenandsay_level2.tpl"}},
    {"ListenandsayLevel2IfmController", nullptr, {"listenandsay_level2_ifm.tpl", "pop_listenandsay_level2_ifm.tpl"}},
    {"DictationController", nullptr, {"dictation.tpl", "pop_dictation.tpl", "recite.tpl", "pop_recite.tpl"}},
    {"DictationIfmController", nullptr, {"dictation_ifm.tpl", "pop_dictation_ifm.tpl"}},
    {"DictationLevel2Controller", nullptr, {"dictation_level2.tpl", "pop_dictation_level2.tpl"}},
    {"ReadingController", nullptr, {"reading.tpl", "pop_reading.tpl"}},
    {"ReadingIfmController", nullptr, {"reading_ifm.tpl", "pop_reading_ifm.tpl"}},
    {"ReadingLevel2Controller", nullptr, {"reading_level2.tpl", "pop_reading_level2.tpl"}},
    {"ReadingLevel2IfmController", nullptr, {"reading_level2_ifm.tpl", "pop_reading_level2_ifm.tpl"}},
    {"ReciteIfmController", nullptr, {"recite_ifm.tpl", "pop_recite_ifm.tpl"}},
    {"PopTasktestLevel2Controller", nullptr, {"pop_tasktest_level2.tpl"}},
    {"PopTasktestAnswerController", nullptr, {"pop_tasktest_answer.tpl"}},
    {"PopCustomjobController", nullptr, {"pop_customjob.tpl"}},
    {"PopCustomjobIfmController", nullptr, {"pop_customjob_ifm.tpl"}},
    {"RightPartAController", nullptr, {"right_partA.tpl"}},
    {"RightPartBController", nullptr, {"right_partB.tpl"}},
    {"RightPartCController", nullptr, {"right_partC.tpl"}},
    {"RightSimulationController", nullptr, {"right_simulation.tpl"}},
    {"MainTopicController", nullptr, {"main_topic.tpl"}},
    {"MainTopicIfmController", nullptr, {"main_topic_ifm.tpl"}},
    {"MainPhoneticController", nullptr, {"main_phonetic.tpl"}},
    {"MainPhoneticIfmController", nullptr, {"main_phonetic_ifm.tpl"}},
    {"PopPhoneticController", nullptr, {"pop_phonetic.tpl"}},
    {"PopPhoneticIfmController", nullptr, {"pop_phonetic_ifm.tpl"}},
    {"PopPhoneticLevel2Controller", nullptr, {"pop_phonetic_level2.tpl"}},
    {"PopPhoneticLevel2IfmController", nullptr, {"pop_phonetic_level2_ifm.tpl"}},
    {"RightPlaylistController", nullptr, {"right_playlist.tpl"}},
    {"PopPlaylistController", nullptr, {"pop_playlist.tpl"}},
    {"RightSelectmaterialController", nullptr, {"right_selectmaterial.tpl"}},
    {"RightSelectmaterialExtController", nullptr, {"right_selectmaterialExt.tpl"}},
    {"RightSelectmaterialExerciseController", nullptr, {"right_selectmaterialExercise.tpl"}},
    {"DubListController", nullptr, {"dub_list.tpl"}},
    {"DubDetailController", nullptr, {"pop_dubbing.tpl", "dub_detail.tpl", "pop_zydubbing.tpl"}},
    {"DubDetailIfmController", nullptr, {"pop_dubbing_ifm.tpl", "dub_detail_ifm.tpl", "pop_zydubbing_ifm.tpl"}},
    {"MyDubshareListController", nullptr, {"my_dubshare_list.tpl"}},
    {"DubshareListController", nullptr, {"dubshare_list.tpl"}},
    {"DubsharePlayController", nullptr, {"pop_dubbing_watch.tpl", "dubshare_play.tpl"}},
    {"RightSelectmaterialPhonicsController", nullptr, {"right_selectmaterialPhonics.tpl"}},
    {"PopSelectbookPhonicsIfmController", nullptr, {"pop_selectbookPhonics_ifm.tpl"}},
    {"MainPhonicsController", nullptr, {"main_phonics.tpl"}},
    {"MainPhonicsIfmController", nullptr, {"main_phonics_ifm.tpl"}},
    {"PhonicsVideoController", nullptr, {"pop_phonics_video.tpl", "phonics_video.tpl"}},
    {"PhonicsCardController", nullptr, {"pop_phonics_card.tpl", "phonics_card.tpl"}},
    {"PhonicsCardIfmController", nullptr, {"pop_phonics_card_ifm.tpl", "phonics_card_ifm.tpl"}},
    {"PhonicsGameController", nullptr, {"pop_phonics_game.tpl", "phonics_game.tpl"}},
    {"PhonicsGameIfmController", nullptr, {"pop_phonics_game_ifm.tpl", "phonics_game_ifm.tpl"}},
    {"PhonicsSentenceController", nullptr, {"pop_phonics_sentence.tpl", "phonics_sentence.tpl"}},
    {"PhonicsSentenceIfmController", nullptr, {"pop_phonics_sentence_ifm.tpl", "phonics_sentence_ifm.tpl"}},
    {"OraltestListController", nullptr, {"oraltest_list.tpl"}},
    {"PopOraltestController", nullptr, {"pop_oraltest.tpl"}},
    {"PopOraltestLevel2Controller", nullptr, {"pop_oraltest_level2.tpl"}},
    {"RightPqbklistController", nullptr, {"right_pqbklist.tpl"}},
    {"RightPqbklistdetailController", nullptr, {"right_pqbklistdetail.tpl"}},
    {"RightPqbkhistoryController", nullptr, {"right_pqbkhistory.tpl"}},
    {"RightPqbkhistorydetailController", nullptr, {"right_pqbkhistorydetail.tpl"}},
    {"RightPqbktestingController", nullptr, {"right_pqbktesting.tpl"}},
    {"PopPqbkLevel2Controller", nullptr, {"pop_pqbk_level2.tpl"}},
    {"PopPqbkTestingController", nullptr, {"pop_pqbk_testing.tpl"}},
    {"PopPqbkAnswerController", nullptr, {"pop_pqbk_answer.tpl"}},
    {"PopPqbkReportController", nullptr, {"pop_pqbk_report.tpl"}},
    {"ListenlibListController", nullptr, {"listenlib_list.tpl"}},
    {"ListenlibListIfmController", nullptr, {"listenlib_list_ifm.tpl"}},
    {"PopListentestController", nullptr, {"pop_listentest.tpl"}},
    {"WordexlistController", nullptr, {"wordexlist.tpl"}},
    {"LexionlibListController", nullptr, {"lexionlib_list.tpl"}},
    {"LexionlibListIfmController", nullptr, {"lexionlib_list_ifm.tpl"}},
    {"PopLexiontestController", nullptr, {"pop_lexiontest.tpl"}},
    {"GrammarlibListController", nullptr, {"grammarlib_list.tpl"}},
    {"GrammarlibListIfmController", nullptr, {"grammarlib_list_ifm.tpl"}},
    {"PopGrammartestController", nullptr, {"pop_grammartest.tpl"}},
    {"ContentContestlistController", nullptr, {"content_contestlist.tpl"}},
    {"ContentContestdetailController", nullptr, {"content_contestdetail.tpl"}},
    {"ContentContestlistHistoryController", nullptr, {"content_contestlist_history.tpl"}},
    {"ContentContestdetailHistoryController", nullptr, {"content_contestdetail_history.tpl"}},
    {"MainTrainingZvdsController", nullptr, {"main_trainingZvds.tpl"}},
    {"MainTrainingZvdsIfmController", nullptr, {"main_trainingZvds_ifm.tpl"}},
    {"PopZvdstestLevel2Controller", nullptr, {"pop_zvdstest_level2.tpl"}},
    {"PopZvdstestAnswerController", nullptr, {"pop_zvdstest_answer.tpl"}},
    {"PopZvdsdubbingController", nullptr, {"pop_zvdsdubbing.tpl"}},
    {"PopZvdsdubbingIfmController", nullptr, {"pop_zvdsdubbing_ifm.tpl"}},
    {"ZvdsreadingController", nullptr, {"pop_zvdsreading.tpl", "zvdsreading.tpl"}},
    {"ZvdsreadingIfmController", nullptr, {"pop_zvdsreading_ifm.tpl", "zvdsreading_ifm.tpl"}},
    {"ZvdsreadingLevel2Controller", nullptr, {"pop_zvdsreading_level2.tpl", "zvdsreading_level2.tpl"}},
    {"ZvdsreadingLevel2IfmController", nullptr, {"pop_zvdsreading_level2_ifm.tpl", "zvdsreading_level2_ifm.tpl"}},
    {"MainMsgcentreController", nullptr, {"main_msgcentre.tpl"}},
    {"LoadErrorController", nullptr, {"load_error.tpl", "load_error_sso.tpl"}},
    {"UploadInfoController", nullptr, {"upload_info.tpl"}},
  };
  // clang-format on
  return table;
}

}  // namespace

const std::vector<PageControllerEntry>& PageControllerTable() {
  return MutablePageControllerTable();
}

bool RegisterPageController(const char* className, PageControllerCreator create) {
  if (!className || !create) return false;
  for (PageControllerEntry& entry : MutablePageControllerTable()) {
    if (strcmp(entry.className, className) != 0) continue;
    if (entry.create) return false;
    entry.create = create;
    return true;
  }
  return false;
}

const PageControllerEntry* FindPageControllerEntry(const std::vector<PageControllerEntry>& table,
                                                   const std::string& fileName) {
  for (const PageControllerEntry& entry : table) {
    for (const char* name : entry.fileNames) {
      if (name && fileName == name) return &entry;
    }
  }
  return nullptr;
}

std::unique_ptr<PageController> CreatePageControllerFrom(
    const std::vector<PageControllerEntry>& table, const std::string& templatePath) {
  if (!PathExists(templatePath)) return nullptr;
  const PageControllerEntry* entry = FindPageControllerEntry(table, GetFileName(templatePath));
  if (!entry || !entry->create) return nullptr;
  return entry->create(templatePath);
}

std::unique_ptr<PageController> createPageController(const std::string& templatePath) {
  return CreatePageControllerFrom(PageControllerTable(), templatePath);
}

}  // namespace zavenko
