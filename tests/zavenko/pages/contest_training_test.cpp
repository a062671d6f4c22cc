// The training home of a contest stage and its group frame over a real user database: who may
// train a stage (open, of the user's city, with a group of the user's grade), the frame's
// resources with their names, file ids, package state and stored scores, the group's submit
// state, and how both end without a user or after a database error.
#include <gtest/gtest.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"

namespace zavtest {
namespace {

// The page tests compare whole rendered strings, so these templates print variables between bars
// and each loop row in brackets. For example, "0|5|1|外地" reads as no training, stage 5, group flag
// set, then the tip, with no group rows after it.
const char kHomeTemplate[] =
    "<TMPL_VAR HAS_TRAINING>|<TMPL_VAR CUR_STAGE_ID>|<TMPL_VAR HAS_USER_RESGROUP>|"
    "<TMPL_VAR STAGE_TIPS><TMPL_LOOP STAGE_RESGROUP>[<TMPL_VAR RESGROUP_ID>|<TMPL_VAR "
    "URL_IFM>]</TMPL_LOOP>";
// The second field packs three flags without separators, in the order need, can, has submit: "110"
// means the group needs a submit, can be submitted and has not been. GROUP_NORESULT sits directly
// before the rows, so "noresult" and resource rows share one field.
const char kFrameTemplate[] =
    "<TMPL_VAR REC_ID>|<TMPL_VAR NEED_SUBMIT><TMPL_VAR CAN_SUBMIT><TMPL_VAR HAS_SUBMIT>|"
    "<TMPL_VAR STAGE_ID>|<TMPL_VAR ACTIVITY_ID>|<TMPL_VAR RESGROUP_ID>|<TMPL_VAR "
    "RESGROUP_NAME>|<TMPL_VAR SHOW_SCORE>|<TMPL_VAR GROUP_NORESULT><TMPL_LOOP UNIT_INFO>[<TMPL_VAR "
    "UNIT_ID>|<TMPL_VAR UNIT_NAME>|<TMPL_VAR UNIT_FILE_ID>|<TMPL_VAR UNIT_ZIP_STATUS>|<TMPL_VAR "
    "UNIT_DISP_SCORE0>|<TMPL_VAR UNIT_DEFEN_STATUS>]</TMPL_LOOP>";
// Only the picture and kind cells of each resource.
const char kPictureTemplate[] =
    "<TMPL_LOOP UNIT_INFO>[<TMPL_VAR UNIT_HAS_PIC>|<TMPL_VAR UNIT_IMG_LOCAL>|<TMPL_VAR "
    "UNIT_IMG_WEB>|<TMPL_VAR UNIT_RES_TYPE>|<TMPL_VAR UNIT_TRAININGTYPE>|<TMPL_VAR "
    "UNIT_UPLOAD_AUDIO>|<TMPL_VAR UNIT_SHOW_SCORE>|<TMPL_VAR UNIT_TYPE>|<TMPL_VAR "
    "UNIT_ZIPFILE>]</TMPL_LOOP>";

// The length must be given because the bytes contain zeros: built from the bare literal, the
// string would end after its first eight bytes.
const std::string kPngBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// The helpers write rows straight into the user database, and Home and Frame then render the two
// pages from them. A test therefore has to insert its rows before it renders.
class ContestTraining : public PageFixture {
 protected:
  // City 103 and this grade are what the rows are matched against: the city with an activity's
  // cityId, the grade with a group's gradeIds, where it corresponds to "g3".
  void SetUp() override {
    SignIn();
    runner_.SetCurUserCityId("103");
    runner_.SetCurUserGradeName("三年级");
  }
  // The arguments run activity then stage, while the inserted columns begin with stageId. The
  // default status 1 and type 0 are the values that let a stage be trained; the home test changes
  // each in turn.
  void AddActivity(int activity, int stage, const std::string& city, int status = 1,
                   int activity_type = 0) {
    ExecUser(
        "insert into zav_activitylist (stageId, activityId, cityId, name, description, img, "
        "startTime, endTime, activityType, status, statusDesc, isHome, isHot, url, "
        "organizer, belongType, isJoined) values (" +
        std::to_string(stage) + ", " + std::to_string(activity) + ", " + Quoted(city) +
        ", 'S', '', '', '', '', " + std::to_string(activity_type) + ", " + std::to_string(status) +
        ", '', 0, 0, '', '', 0, 0)");
  }
  // The two tips differ so that a page shows which one was chosen: the first for a user of the
  // stage's city, the second for anyone else. The markup in the first shows that the home page
  // puts it out unescaped.
  void AddInfo(int stage, const std::string& groups, int show_score = 1, int training_type = 0) {
    ExecUser(
        "insert into zav_activitystageinfo (stageId, name, resGroupList, areaTips, "
        "noneAreaTips, showScore, trainingType) values (" +
        std::to_string(stage) + ", 'n', " + Quoted(groups) + ", '本市<b>', '外地', " +
        std::to_string(show_score) + ", " + std::to_string(training_type) + ")");
  }
  // A contest result is keyed through columns with other names: objId is the negated stage, type
  // the group and actionType the resource. AddResult(5, 7, 8, 60, true) stores objId -5, type 7,
  // actionType 8.
  void AddResult(int stage, int group, int res, double fraction, bool ready) {
    ExecUser(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values ('u', " +
        std::to_string(-stage) + ", 1, " + std::to_string(group) + ", " + std::to_string(res) +
        ", " + std::to_string(fraction) + ", '', 0, " + (ready ? "1" : "0") + ", 1, 0)");
  }
  std::string Home(const std::string& query) {
    return Render("main_trainingZvds.tpl", kHomeTemplate, query);
  }
  // Passing another template renders the same page with other cells, as the picture check does.
  std::string Frame(const std::string& query, const char* tpl = kFrameTemplate) {
    return Render("main_trainingZvds_ifm.tpl", tpl, query);
  }
};

// Of these three groups, 7 and 9 carry "g3" and are the two listed. Group 8 stays out: its "all"
// does not stand for every grade, unlike "all" in a stage's cityId.
const char kTwoGroups[] =
    R"([{"id":7,"name":"A","gradeIds":"g3","resList":[]},{"id":8,"name":"B","gradeIds":"g1,,all"},)"
    R"({"id":9,"name":"C","gradeIds":"g4,g3","resList":[]}])";

// The third field separates two reasons for an empty list. It is 0 when the groups were read and
// none fits the grade, an empty array included, and 1 when the text is no JSON array. A city
// counts only as a whole list entry, so "1031" does not admit city 103.
TEST_F(ContestTraining, HomeListsTheGroupsOfTheUsersGradeOnAnOpenStageOfTheUsersCity) {
  const struct {
    const char* name;
    std::string city;
    int status, activity_type;
    std::string groups, grade;
    std::string page;
  } cases[] = {
      {"every city", "all", 1, 0, kTwoGroups, "三年级",
       "1|5|1|本市<b>[7|main_trainingZvds_ifm.tpl?activityId=4&stageId=5&groupId=7]"
       "[9|main_trainingZvds_ifm.tpl?activityId=4&stageId=5&groupId=9]"},
      {"listed city", "101,103", 1, 0, kTwoGroups, "三年级",
       "1|5|1|本市<b>[7|main_trainingZvds_ifm.tpl?activityId=4&stageId=5&groupId=7]"
       "[9|main_trainingZvds_ifm.tpl?activityId=4&stageId=5&groupId=9]"},
      {"other city", "101,102", 1, 0, kTwoGroups, "三年级", "0|5|1|外地"},
      {"a city only by its prefix", "1031", 1, 0, kTwoGroups, "三年级", "0|5|1|外地"},
      {"closed stage", "all", 2, 0, kTwoGroups, "三年级", "0|5|1|本市<b>"},
      {"another kind of contest", "all", 1, 1, kTwoGroups, "三年级", "0|5|1|本市<b>"},
      {"no group of the grade", "all", 1, 0, kTwoGroups, "五年级", "0|5|0|本市<b>"},
      {"grade with a trailing blank", "all", 1, 0, kTwoGroups, "三年级 ", "0|5|0|本市<b>"},
      {"empty group array", "all", 1, 0, "[]", "三年级", "0|5|0|本市<b>"},
      {"groups not JSON", "all", 1, 0, "[{\"id\":", "三年级", "0|5|1|本市<b>"},
      {"groups no array", "all", 1, 0, "{\"id\":7}", "三年级", "0|5|1|本市<b>"},
  };
  // Every case reuses activity 4 and stage 5, so the rows of the case before must go first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExecUser("delete from zav_activitylist; delete from zav_activitystageinfo");
    AddActivity(4, 5, c.city, c.status, c.activity_type);
    AddInfo(5, c.groups);
    runner_.SetCurUserGradeName(c.grade);
    EXPECT_EQ(Home("activityId=4&stageId=5"), c.page);
  }  // Groups nested a million deep read as no JSON, without recursing once per level.
  ExecUser("delete from zav_activitylist; delete from zav_activitystageinfo");
  AddActivity(4, 5, "all", 1, 0);
  // None of the brackets is closed, so the expected page is the one of the "groups not JSON" case.
  AddInfo(5, std::string(1000000, '['));
  runner_.SetCurUserGradeName("三年级");
  EXPECT_EQ(Home("activityId=4&stageId=5"), "0|5|1|本市<b>");
}

TEST_F(ContestTraining, HomeWithoutARecordANegativeIdOrADatabaseError) {
  AddActivity(4, 5, "all");
  AddInfo(5, kTwoGroups);
  // No stage 0: no groups, nothing said against the user's grade.
  EXPECT_EQ(Home("activityId=4"), "0|0|1|");
  // A negative id gives an empty page, whereas the missing id above counts as 0 and still renders.
  EXPECT_EQ(Home("activityId=4&stageId=-1"), "");
  EXPECT_EQ(Home("activityId=-4&stageId=5"), "");
  // The stage's ids enter the frame address as numbers only.
  EXPECT_EQ(Home("activityId=4x&stageId=5%27"),
            "1|5|1|本市<b>[7|main_trainingZvds_ifm.tpl?activityId=4&stageId=5&groupId=7]"
            "[9|main_trainingZvds_ifm.tpl?activityId=4&stageId=5&groupId=9]");
  // Without a user the page still renders with the stage id, but has neither tip nor groups.
  runner_.SetCurUserId(-1);
  EXPECT_EQ(Home("activityId=4&stageId=5"), "0|5|1|");
  SignIn();
  // Signing in again comes first, so that the empty page is due to the dropped table: without a
  // user the page was not empty.
  ExecUser("drop table zav_activitystageinfo");
  EXPECT_EQ(Home("activityId=4&stageId=5"), "");
}

// Group 7 occurs twice and the first entry wins. Its resources cover the odd inputs: id "x"
// becomes -1, and negative ids get a fixed name and count as unpacked with no folder written. The
// file id is the last path part without ".zip" in either case, so "pack/t.ZIP" gives "t" and
// "pack/.." gives nothing.
TEST_F(ContestTraining, FrameShowsTheGroupsResourcesWithTheirPackageStateAndFirstStoredScores) {
  AddInfo(5, R"([{"id":6,"name":"Other","uploadAudio":1,"resList":[{"id":7}]},)"
             R"({"id":7,"name":"朗读<i>组</i>","uploadAudio":1,"resList":[)"
             R"({"id":7,"resName":"Read","resPath":"zip/activity/unit12.zip"},)"
             R"({"id":8,"resName":"","resPath":"pack/t.ZIP"},)"
             R"({"id":"x","resName":"Sync","resPath":"y.zip"},)"
             R"({"id":-2,"resName":"Neg","resPath":""},)"
             R"({"id":9,"resName":"Up","resPath":"pack/.."},)"
             R"({"id":10,"resName":"<script>","resPath":"a b.x y"}]},)"
             R"({"id":7,"name":"Second","uploadAudio":0,"resList":[]}])");
  // The marker file is what makes unit12 count as unpacked; the folder t has content but no marker
  // and does not.
  dir_.WriteFile("unit_zip_dl/AcitivityRes/unit12/__zav__", "");
  dir_.WriteFile("unit_zip_dl/AcitivityRes/t/list.xml", "<xml/>");
  // Two rows for one resource: the page shows 80.0, from the row stored first.
  AddResult(5, 7, 7, 80, false);
  AddResult(5, 7, 7, 90, false);
  AddResult(5, 6, 8, 70, false);  // another group
  const std::string rows =
      "[7|Read|unit12|already_zipfile|80.0|][8|[未命名]|t|none_zipfile||none_defen]"
      "[-1|[同步训练]|y|already_zipfile||none_defen][-2|[同步训练]||already_zipfile||none_defen]"
      "[9|Up||none_zipfile||none_defen][10|<script>|a b.x y|none_zipfile||none_defen]";
  EXPECT_EQ(Frame("activityId=4&stageId=5&groupId=7"), "1|110|5|4|7|朗读<i>组</i>|1|" + rows);
  // Once a row of the group is ready it is submitted: no resource shows its score.
  AddResult(5, 7, 8, 60, true);
  // The one ready row belongs to resource 8, yet resource 7 loses its 80.0 too, and the 60 is not
  // shown either. The last of the three flags turns to 1.
  EXPECT_EQ(
      Frame("activityId=4&stageId=5&groupId=7"),
      "1|111|5|4|7|朗读<i>组</i>|1|"
      "[7|Read|unit12|already_zipfile||none_defen][8|[未命名]|t|none_zipfile||none_defen]"
      "[-1|[同步训练]|y|already_zipfile||none_defen][-2|[同步训练]||already_zipfile||none_defen]"
      "[9|Up||none_zipfile||none_defen][10|<script>|a b.x y|none_zipfile||none_defen]");
}

// The stored 80 must not appear, since the group takes no uploads. Unlike in the test above, the
// marker alone is not enough for this stage of training type 1: unit12 lacks allSen.dat and counts
// as not unpacked, while s has both files.
TEST_F(ContestTraining, FrameOfAGroupWithoutUploadsReadsNoResultsAndAPackageNeedsItsSentences) {
  AddInfo(
      5,
      R"([{"id":7,"name":"G","uploadAudio":0,"resList":[)"
      R"({"id":7,"resName":"R","resPath":"pack/unit12.zip","resImg":"img/r.png","resType":53},)"
      R"({"id":8,"resName":"S","resPath":"s.zip","resImg":"https://cdn.example/s.png","resType":"x"}]}])",
      0, 1);
  dir_.WriteFile("unit_zip_dl/AcitivityRes/unit12/__zav__", "");
  dir_.WriteFile("unit_zip_dl/AcitivityRes/s/__zav__", "");
  dir_.WriteFile("unit_zip_dl/AcitivityRes/s/allSen.dat", "");
  // Whether a picture exists is judged by content: r.png begins with PNG bytes and gives 1, s.png
  // holds plain text and gives 0, though its local path is still printed.
  dir_.WriteFile("activity_img_dl/r.png", kPngBytes);
  dir_.WriteFile("activity_img_dl/s.png", "not a picture");
  AddResult(5, 7, 7, 80, false);
  EXPECT_EQ(
      Frame("activityId=4&stageId=5&groupId=7"),
      "1|000|5|4|7|G|0|[7|R|unit12|none_zipfile||none_defen][8|S|s|already_zipfile||none_defen]");
  // The web cell is filled only for the resource whose image is a web address, and the type "x"
  // reads as 0. The last cell keeps the whole package path, unlike the file id.
  EXPECT_EQ(Frame("activityId=4&stageId=5&groupId=7", kPictureTemplate),
            "[1|../activity_img_dl/r.png||53|1|0|0|1|pack/unit12.zip]"
            "[0|../activity_img_dl/s.png|https://cdn.example/s.png|0|1|0|0|1|s.zip]");
}

TEST_F(ContestTraining, FrameWithoutItsGroupItsRecordOrItsDatabase) {
  AddInfo(5, R"([{"id":7,"name":"G","uploadAudio":1,"resList":[{"id":1,"resPath":"a.zip"}]}])");
  // A group the stage does not have: the loop is there, empty.
  EXPECT_EQ(Frame("activityId=4&stageId=5&groupId=70"), "1|000|5|4|70||1|noresult");
  // Stage 6 has no record, so the first field and the score flag are 0; the ids come from the
  // query alone.
  EXPECT_EQ(Frame("activityId=4&stageId=6&groupId=7"), "0|000|6|4|7||0|noresult");
  ExecUser("update zav_activitystageinfo set resGroupList = '<xml/>'");
  // Unreadable groups end like an unknown group: the record is still found, but no name is set.
  EXPECT_EQ(Frame("activityId=4&stageId=5&groupId=7"), "1|000|5|4|7||1|noresult");
  // The results fail after the group was found: what was set stays, the resources do not show.
  ExecUser(
      "update zav_activitystageinfo set resGroupList = " +
      Quoted(R"([{"id":7,"name":"G","uploadAudio":1,"resList":[{"id":1,"resPath":"a.zip"}]}])"));
  // The new table lacks the columns, so the query itself fails. The page then shows neither rows
  // nor "noresult", and the can-submit flag stays 0.
  ExecUser("drop table zav_resultlist; create table zav_resultlist (x)");
  EXPECT_EQ(Frame("activityId=4&stageId=5&groupId=7"), "1|100|5|4|7|G|1|");
  // With no user, the frame looks as it does for a stage without a record.
  runner_.SetCurUserId(-1);
  EXPECT_EQ(Frame("activityId=4&stageId=5&groupId=7"), "0|000|5|4|7||0|noresult");
}

}  // namespace
}  // namespace zavtest
