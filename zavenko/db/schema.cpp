// Definition arrays and view texts of the three databases.
#include "zavenko/db/schema.h"

namespace sql {

namespace {

FieldDef key() { return FieldDef(FieldRole::Key); }
// RecordSet and TableHandle receive an array as a bare pointer, so its length is lost on the way
// and this marker is the sole sign of where the columns stop. An array without it would be read
// past its last element.
FieldDef end() { return FieldDef(FieldRole::End); }
// A column that may hold NULL. SQLite's ALTER TABLE ADD refuses a NOT NULL column that has no
// non-null default, and TableHandle::addColumn swallows the error, so a column appended for
// databases already on disk belongs here rather than in req unless it has such a default.
FieldDef col(const char* name, FieldType type) { return FieldDef(name, type); }
// A column declared NOT NULL.
FieldDef req(const char* name, FieldType type) { return FieldDef(name, type, FieldFlags::NotNull); }

// RecordSet::readRow hands each value to the record as text together with the type named here: a
// stored integer 42 arrives as the two characters "42" with Int.
constexpr FieldType Int = FieldType::Int;
// Text is cut at its first NUL when a row is loaded, so binary data does not survive in such a
// column.
constexpr FieldType Text = FieldType::Text;
constexpr FieldType Float = FieldType::Float;
// Reads as true only for the text "1": a stored 1 is true, while 0, 2 and NULL are all false. A
// column with more than two states therefore has to be Int.
constexpr FieldType Bool = FieldType::Bool;

}  // namespace

// Position 0 is the key, so lastLoginUserId is 1 and zipLogTimeStamp is 2, matching what "select
// *" returns. Swapping two lines here would load each value under the other's name without an
// error.
const FieldDef zav_system_def[] = {
    key(),
    col("lastLoginUserId", Int),
    col("zipLogTimeStamp", Text),
    end(),
};

const FieldDef zav_system_ext_def[] = {
    key(),
    col("wordExVerMd5", Text),
    end(),
};

// bookId is an ordinary column beside the key. Nothing in this definition keeps two rows from
// sharing a bookId.
const FieldDef zav_wordExBookCatalog_def[] = {
    key(), req("bookId", Int), req("bookName", Text), col("lessonList", Text), end(),
};

// This catalog and the lexicon and grammar ones have the same columns at the same positions
// (libXml is 5 in each), so a change to one layout makes the three differ.
const FieldDef zav_listenLibCatalog_def[] = {
    key(),
    req("libId", Int),
    col("libName", Text),
    col("gradRange", Text),
    req("schemeId", Int),
    col("libXml", Text),
    col("libZip", Text),
    col("libXml_old", Text),
    col("tagScheme", Text),
    end(),
};

const FieldDef zav_lexiconLibCatalog_def[] = {
    key(),
    req("libId", Int),
    col("libName", Text),
    col("gradRange", Text),
    req("schemeId", Int),
    col("libXml", Text),
    col("libZip", Text),
    col("libXml_old", Text),
    col("tagScheme", Text),
    end(),
};

const FieldDef zav_grammarLibCatalog_def[] = {
    key(),
    req("libId", Int),
    col("libName", Text),
    col("gradRange", Text),
    req("schemeId", Int),
    col("libXml", Text),
    col("libZip", Text),
    col("libXml_old", Text),
    col("tagScheme", Text),
    end(),
};

// itemId is Text although libId and bookId are Int, so its value needs quotes in a where clause.
// hitCount may be NULL, which reads as 0 like a stored zero. The lexicon and grammar item tables
// repeat this layout.
const FieldDef zav_listenLibItem_def[] = {
    key(),
    req("libId", Int),
    req("bookId", Int),
    col("bookName", Text),
    req("itemId", Text),
    col("itemCnt", Text),
    col("itemMp3", Text),
    col("itemCnt_old", Text),
    col("itemMp3_old", Text),
    col("hitCount", Int),
    col("itemTags", Text),
    end(),
};

const FieldDef zav_lexiconLibItem_def[] = {
    key(),
    req("libId", Int),
    req("bookId", Int),
    col("bookName", Text),
    req("itemId", Text),
    col("itemCnt", Text),
    col("itemMp3", Text),
    col("itemCnt_old", Text),
    col("itemMp3_old", Text),
    col("hitCount", Int),
    col("itemTags", Text),
    end(),
};

const FieldDef zav_grammarLibItem_def[] = {
    key(),
    req("libId", Int),
    req("bookId", Int),
    col("bookName", Text),
    req("itemId", Text),
    col("itemCnt", Text),
    col("itemMp3", Text),
    col("itemCnt_old", Text),
    col("itemMp3_old", Text),
    col("hitCount", Int),
    col("itemTags", Text),
    end(),
};

// username and userNames are two separate columns, and only the first is NOT NULL. userId is also
// distinct from the row's own key, so a lookup by user has to name userId.
const FieldDef zav_user_def[] = {
    key(),
    req("userId", Int),
    req("username", Text),
    col("userNames", Text),
    col("pwd", Text),
    col("picurl", Text),
    col("gradeName", Text),
    col("area", Text),
    col("className", Text),
    col("isRememberMe", Bool),
    col("curBookId", Int),
    col("bookCatalogTimeStamp", Text),
    col("partAbcCatalogTimeStamp", Text),
    col("testCatalogTimeStamp", Text),
    col("taskListTimeStamp", Text),
    col("taskRemarkTimeStamp", Text),
    col("resultListTimeStamp", Text),
    col("evaluationTimeStamp", Text),
    col("testHistoryTimeStamp", Text),
    end(),
};

// Rows are tied to a user through userId; the key here is this table's own and need not equal the
// one in zav_user.
const FieldDef zav_user_ext_def[] = {
    key(),
    req("userId", Int),
    col("curBookExtId", Int),
    col("curBookPhonicsId", Int),
    col("filmTrackCatalogTimeStamp", Text),
    col("filmSharedTrackTimeStamp", Text),
    col("curBookExerciseId", Int),
    col("bookExerciseTimeStamp", Text),
    end(),
};

const FieldDef zav_microphoneInfo_def[] = {
    key(),
    req("userId", Int),
    col("deviceCount", Int),
    col("isDefaultDevice", Bool),
    col("deviceId", Int),
    col("deviceName", Text),
    col("deviceType", Int),
    col("deviceVolume", Int),
    col("isUseMME", Bool),
    col("isProcessAGC", Bool),
    col("isProcessEcho", Bool),
    col("isProcessNoise", Bool),
    end(),
};

const FieldDef zav_bookcatalog_def[] = {
    key(),
    req("bookId", Int),
    req("bookName", Text),
    col("picurl", Text),
    col("gradeName", Text),
    col("lessonList", Text),
    col("isDel", Bool),
    end(),
};

const FieldDef zav_phonicscatalog_def[] = {
    key(),
    req("bookId", Int),
    req("bookName", Text),
    col("picurl", Text),
    col("gradeName", Text),
    col("lessonList", Text),
    col("isDel", Bool),
    end(),
};

const FieldDef zav_phoneticcatalog_def[] = {
    key(),
    req("bookId", Int),
    req("bookName", Text),
    col("picurl", Text),
    col("gradeName", Text),
    col("lessonList", Text),
    col("isDel", Bool),
    end(),
};

// Positions 0 to 6 agree with zav_bookcatalog; publishName follows at 7, so code that reads the
// shared columns by position works on both.
const FieldDef zav_bookextcatalog_def[] = {
    key(),
    req("bookId", Int),
    req("bookName", Text),
    col("picurl", Text),
    col("gradeName", Text),
    col("lessonList", Text),
    col("isDel", Bool),
    col("publishName", Text),
    end(),
};

const FieldDef zav_bookexercise_def[] = {
    key(),
    req("bookId", Int),
    col("isDel", Bool),
    end(),
};

const FieldDef zav_partabccatalog_def[] = {
    key(),
    req("unitId", Int),
    req("unitName", Text),
    req("unitType", Int),
    col("picurl", Text),
    col("content", Text),
    col("gradeName", Text),
    col("zipFile", Text),
    col("isDel", Bool),
    col("isFilter", Int),
    end(),
};

// Both views join this table under the spelling zav_testtimeinfo, which works because SQLite
// matches table names without regard to ASCII letter case. TableHandle::exists compares the name
// with "=" and does depend on the case.
const FieldDef zav_testTimeInfo_def[] = {
    key(),
    req("testId", Int),
    req("ftime", Text),
    req("etime", Text),
    col("remark", Text),
    col("sendDat", Text),
    col("testLong", Int),
    col("isDel", Bool),
    col("testType", Int),
    col("showResult", Int),
    end(),
};

// Both views start with "eval.*", which expands to all columns of this table. Adding one at the
// end moves every joined column: ftime goes from position 9 to 10. The two view arrays below must
// then gain the same column right after testId, or their later values land in the wrong fields.
const FieldDef zav_evaluation_def[] = {
    key(),
    req("paperId", Int),
    req("unitType", Int),
    req("paperName", Text),
    col("content", Text),
    col("gradeName", Text),
    col("zipFile", Text),
    col("isDel", Bool),
    col("testId", Int),
    end(),
};

// testId may be NULL, and NULL equals nothing in SQL, so a score without it joins no row of the
// history view.
const FieldDef zav_evaluationScore_def[] = {
    key(),
    req("paperId", Int),
    req("paperScore", Float),
    req("evalScore", Float),
    col("evalScoreDetail", Text),
    col("reportContent", Text),
    col("evalTime", Text),
    col("isUploaded", Bool),
    col("isDel", Bool),
    col("testId", Int),
    col("answer", Text),
    col("resultContent", Text),
    end(),
};

// An insert that leaves a NOT NULL column NULL, such as isReady, fails in SQLite, and
// RecordSet::run turns that into an Exception. TableHandle::addRecord then throws instead of
// returning false.
const FieldDef zav_taskAnswerInfo_def[] = {
    key(),
    req("taskId", Int),
    req("unitId", Int),
    col("unitType", Int),
    col("actionType", Int),
    req("paperScore", Float),
    req("evalScore", Float),
    col("evalScoreDetail", Text),
    col("answer", Text),
    col("resultContent", Text),
    col("reportContent", Text),
    col("evalTime", Text),
    req("isReady", Bool),
    col("isUploaded", Bool),
    col("isDel", Bool),
    end(),
};

// One name and value per row. A NULL initValue reads as "", so an unset value and an empty one
// look alike unless NULL is tested for.
const FieldDef zav_initializeInfo_def[] = {
    key(),
    req("initItem", Text),
    col("initValue", Text),
    end(),
};

// Positions 0 to 8 match zav_partabccatalog, but position 9 is isOpen here and isFilter there.
const FieldDef zav_filmtrackcatalog_def[] = {
    key(),
    req("unitId", Int),
    req("unitName", Text),
    req("unitType", Int),
    col("picurl", Text),
    col("content", Text),
    col("gradeName", Text),
    col("zipFile", Text),
    col("isDel", Bool),
    col("isOpen", Int),
    end(),
};

// Not interchangeable with zav_filmtrackcatalog by position: unitType is 2 here and 3 there. isDel
// is Int here, so values other than 0 and 1 are kept apart on reading.
const FieldDef zav_filmtrackNewcatalog_def[] = {
    key(),
    req("unitId", Int),
    req("unitType", Int),
    req("name", Text),
    req("gradeId", Int),
    col("video", Text),
    col("bgMusic", Text),
    col("previewImg", Text),
    col("content", Text),
    col("datFile", Text),
    col("enable", Int),
    col("isDel", Int),
    col("priority", Int),
    col("isNew", Int),
    col("zipUrl", Text),
    col("difficulty", Int),
    end(),
};

const FieldDef zav_filmsharedtrack_def[] = {
    key(),
    req("unitId", Int),
    req("userId", Int),
    req("publicName", Text),
    req("publicType", Int),
    col("mp3File", Text),
    req("fraction", Float),
    req("taskTime", Text),
    req("isPublished", Bool),
    req("isReady", Bool),
    col("sendData", Text),
    col("isDel", Bool),
    end(),
};

const FieldDef zav_testcatalog_def[] = {
    key(),
    req("testId", Int),
    req("testName", Text),
    col("picurl", Text),
    col("gradeName", Text),
    col("unitList", Text),
    col("isDel", Bool),
    end(),
};

// There is no isDel column, so a where clause naming it fails and the query throws.
const FieldDef zav_tasklist_def[] = {
    key(),
    req("taskId", Int),
    req("ftime", Text),
    req("etime", Text),
    col("remark", Text),
    col("sendDat", Text),
    col("unitList", Text),
    req("isSubmit", Bool),
    end(),
};

const FieldDef zav_taskremark_def[] = {
    key(), req("taskId", Int), col("content", Text), col("createTime", Text), end(),
};

// isUploaded and isUploadedWav are Int, unlike the Bool isUploaded of zav_evaluationScore: a
// stored 2 stays 2 here and would read as false there.
const FieldDef zav_resultlist_def[] = {
    key(),
    req("resultUuid", Text),
    req("objId", Int),
    req("unitId", Int),
    req("type", Int),
    req("actionType", Int),
    req("fraction", Float),
    req("taskTime", Text),
    req("isLocalOnly", Bool),
    req("isReady", Bool),
    col("sendData", Text),
    req("state", Int),
    req("fileNo", Int),
    col("isUploaded", Int),
    col("isUploadedWav", Int),
    end(),
};

const FieldDef zav_playlist_def[] = {
    key(),
    req("playListId", Text),
    req("playListName", Text),
    end(),
};

// Linked to zav_playlist by the text playListId alone. No foreign key is declared, so removing a
// playlist leaves its rows here until they are removed as well.
const FieldDef zav_playwavlist_def[] = {
    key(), req("playListId", Text), req("unitId", Int), req("type", Int), req("wavUrl", Text),
    end(),
};

// Column for column the same as zav_activityhistorylist, so the two have to change together if
// rows are to stay exchangeable by position. cityId is Text among the Int ids.
const FieldDef zav_activitylist_def[] = {
    key(),
    req("stageId", Int),
    req("activityId", Int),
    req("cityId", Text),
    req("name", Text),
    col("description", Text),
    col("img", Text),
    req("startTime", Text),
    req("endTime", Text),
    req("activityType", Int),
    req("status", Int),
    col("statusDesc", Text),
    req("isHome", Bool),
    req("isHot", Bool),
    col("url", Text),
    col("organizer", Text),
    col("belongType", Int),
    col("isJoined", Bool),
    end(),
};

const FieldDef zav_activityhistorylist_def[] = {
    key(),
    req("stageId", Int),
    req("activityId", Int),
    req("cityId", Text),
    req("name", Text),
    col("description", Text),
    col("img", Text),
    req("startTime", Text),
    req("endTime", Text),
    req("activityType", Int),
    req("status", Int),
    col("statusDesc", Text),
    req("isHome", Bool),
    req("isHot", Bool),
    col("url", Text),
    col("organizer", Text),
    col("belongType", Int),
    col("isJoined", Bool),
    end(),
};

const FieldDef zav_activitystageinfo_def[] = {
    key(),
    req("stageId", Int),
    req("name", Text),
    col("actionOneTitle", Text),
    col("actionOneUrl", Text),
    col("actionTwoTitle", Text),
    col("actionTwoUrl", Text),
    col("resGroupList", Text),
    col("areaTips", Text),
    col("noneAreaTips", Text),
    col("showScore", Int),
    col("trainingType", Int),
    end(),
};

const FieldDef zav_activityhistorystageinfo_def[] = {
    key(),
    req("stageId", Int),
    req("name", Text),
    col("actionOneTitle", Text),
    col("actionOneUrl", Text),
    col("actionTwoTitle", Text),
    col("actionTwoUrl", Text),
    col("resGroupList", Text),
    col("areaTips", Text),
    col("noneAreaTips", Text),
    col("showScore", Int),
    col("trainingType", Int),
    end(),
};

const FieldDef zav_integrationvalue_def[] = {
    key(),
    req("actionType", Int),
    req("actionValue", Float),
    req("relationId", Int),
    col("isDel", Int),
    end(),
};

// relationId is at position 2 here but at 3 in zav_integrationvalue, where actionValue comes
// before it.
const FieldDef zav_integrationvaluerecord_def[] = {
    key(),
    req("actionType", Int),
    req("relationId", Int),
    req("level", Int),
    col("fraction", Float),
    col("isUploaded", Int),
    col("isDel", Int),
    end(),
};

// A NULL isRead reads as false, yet "isRead == 0" in a where clause does not match it, so a filter
// for unread rows has to allow for NULL too.
const FieldDef zav_noticelist_def[] = {
    key(),
    req("msgId", Int),
    req("title", Text),
    col("content", Text),
    col("type", Int),
    col("sendTime", Text),
    col("isRead", Bool),
    col("isDel", Bool),
    end(),
};

const FieldDef zav_uploadrecord_def[] = {
    key(),
    req("resultUuid", Text),
    req("wavItem", Text),
    col("uploadTotal", Int),
    col("uploadNow", Int),
    col("uploadSpeed", Int),
    col("uploadStatus", Int),
    col("isDel", Bool),
    end(),
};

const FieldDef zav_integralInfo_def[] = {
    key(),
    req("loginGainTime", Text),
    req("signInGainTime", Text),
    req("highScoreGainTime", Text),
    req("seriesHighScoreCount", Int),
    req("seriesHighScoreTime", Text),
    req("seriesNonZeroCount", Int),
    req("seriesNonZeroTime", Text),
    req("todayIntegralGained", Int),
    col("isDel", Bool),
    end(),
};

// remark is NOT NULL, but SQLite treats "" as a value, so an empty remark can be stored.
const FieldDef zav_integalRecord_def[] = {
    key(),
    req("type", Int),
    req("objId", Int),
    req("fraction", Float),
    req("integral", Float),
    req("createTime", Text),
    req("remark", Text),
    col("isUploaded", Int),
    col("isDel", Bool),
    end(),
};

// Describes a query result, not a table: positions 0 to 8 come from zav_evaluation, 9 to 15 from
// the joined columns in the order the SELECT lists them. The view has to be made with
// TableHandle::createView, since TableHandle::create would build a real table from these columns.
const FieldDef zav_pqbklist_view_def[] = {
    key(),
    req("paperId", Int),
    req("unitType", Int),
    req("paperName", Text),
    col("content", Text),
    col("gradeName", Text),
    col("zipFile", Text),
    col("isDel", Bool),
    col("testId", Int),
    req("ftime", Text),
    req("etime", Text),
    col("remark", Text),
    col("sendDat", Text),
    col("testLong", Int),
    col("testType", Int),
    col("showResult", Int),
    end(),
};

// Matches the other view up to testType at 14; then evalTime is 15 and evalScore 16, which puts
// showResult at 17 instead of 15. The key is that of the evaluation row, so it repeats when a
// paper has several live scores.
const FieldDef zav_pqbkhistory_view_def[] = {
    key(),
    req("paperId", Int),
    req("unitType", Int),
    req("paperName", Text),
    col("content", Text),
    col("gradeName", Text),
    col("zipFile", Text),
    col("isDel", Bool),
    col("testId", Int),
    req("ftime", Text),
    req("etime", Text),
    col("remark", Text),
    col("sendDat", Text),
    col("testLong", Int),
    col("testType", Int),
    col("evalTime", Text),
    col("evalScore", Float),
    col("showResult", Int),
    end(),
};

// The inner join drops an evaluation whose testId is NULL or has no time row, and two live time
// rows for one test would list its papers twice. isDel may be NULL in both tables, and "NULL == 0"
// is not true, so a row shows only with a stored 0. Editing this text does not alter a view
// already in a database; that takes TableHandle::recreateView.
const char zav_pqbklist_view_select[] =
    "SELECT eval.*, info.ftime, info.etime, info.remark, info.sendDat, info.testLong, "
    "info.testType, info.showResult FROM zav_evaluation AS eval INNER JOIN zav_testtimeinfo as "
    "info ON eval.testId = info.testId WHERE  eval.isDel == 0 AND info.isDel == 0 ";

// The score is joined on test and paper together, since one test can hold several papers. Each
// live score gives a row of its own: a paper scored twice appears twice, with different evalTime
// and evalScore.
const char zav_pqbkhistory_view_select[] =
    "SELECT eval.*, info.ftime, info.etime, info.remark, info.sendDat, info.testLong, "
    "info.testType, score.evalTime, score.evalScore, info.showResult  FROM zav_evaluation AS eval "
    "INNER JOIN zav_testtimeinfo as info ON eval.testId = info.testId INNER JOIN "
    "zav_evaluationScore as score ON  eval.testId = score.testId AND eval.paperId = score.paperId "
    "WHERE  eval.isDel == 0 AND info.isDel == 0 AND score.isDel == 0 ";

// Meant as the where text of openView on zav_pqbklist_view. The outer columns carry the view's
// name because a bare testId inside the subquery would mean score.testId and compare with itself.
// With papers 1 and 2 in test 7 and one live score for (7, 1), only paper 2 is left; setting that
// score's isDel to 1 brings paper 1 back.
const char zav_pqbklist_unscored_where[] =
    "NOT EXISTS (SELECT 1 FROM zav_evaluationScore AS score WHERE score.isDel == 0 AND "
    "score.testId == zav_pqbklist_view.testId AND score.paperId == zav_pqbklist_view.paperId)";

}  // namespace sql
