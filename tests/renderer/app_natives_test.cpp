// The `app` natives in a page of the renderer: every native's argument count and kinds,
// the answers a renderer gives from its own runner, and the log-out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/renderer/app_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/exam_window_receiver.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/reading_unit_maker.h"
#include "tests/support/wav_maker.h"
#include "zavenko/bridge/zav_app_extension.h"
#include "zavenko/bridge/zav_app_natives.h"

namespace zavenko {
namespace testing {
namespace {

// The text Run gives when a native refuses its arguments. It is compared whole, so an exception
// with other wording fails a check that expects a refusal, yet passes one that merely rules a
// refusal out.
const char kInvalid[] = "throws: Invalid method arguments";

// Each native's arguments, one letter each: i Int, d Double, b Bool, s String, f Function,
// n Function or null, x any value; "*" any arguments; letters after "?" optional.
struct Signature {
  const char* name;
  // A letter's position is the argument's position: "siiiidii" means eight arguments, a string,
  // four ints, a double and two ints. An empty text means the native takes none.
  const char* kinds;
};
// The three message natives have no row here; the coverage test adds them by hand. A native added
// to kAppNatives needs a row in this table, or that test fails.
const Signature kSignatures[] = {
    {"isNetOnLine", ""},
    {"hasNewVersion", ""},
    {"userLogout", ""},
    {"getClientVersion", ""},
    {"getLoginInfo", ""},
    {"getCurUserId", ""},
    {"getCurUserGradeName", ""},
    {"getCurUserInfo", ""},
    {"getCurUserOrderType", ""},
    {"fileIsExist", "xx"},
    {"getCurUserMsg", ""},
    {"getNewVersionInfo", ""},
    {"checkUpdateWithoutUi", ""},
    {"setWndMin", ""},
    {"setWndDestroy", ""},
    {"getTaskListNum", ""},
    {"getTaskHistoryListNum", ""},
    {"getUserMsgNum", ""},
    {"sendExamMessage", "is"},
    {"getPartAbcUnitInfo", "iiis"},
    {"setUserCurBook", "i"},
    {"getUserCurBook", ""},
    {"setUserCurBookExt", "i"},
    {"getUserCurBookExt", ""},
    {"setUserCurBookPhonics", "i"},
    {"getUserCurBookPhonics", ""},
    {"setUserCurBookExercise", "i"},
    {"getUserCurBookExercise", ""},
    {"getUserModuleMaskByMId", "s"},
    {"isRealTimeEvalMode", "*"},
    {"createUuid", "*"},
    {"saveIntegrationValue", "iiid"},
    {"saveEvalScore", "siiiidii"},
    {"saveEvalScoreEx", "siiiidiis"},
    {"savePqbkScore", "siiiidiis"},
    {"submitTask", "i"},
    {"submitActivityTask", "iii"},
    {"getNextUploadResultWav", "s"},
    {"getNextUploadResultWavJson", "is"},
    {"loadUnitTypeContentMap", ""},
    {"isUnitZipFileReady", "ii"},
    {"isDubbingFileReady", "s"},
    {"uploadWavFile", "isf"},
    {"clearUnitZipFileMap", ""},
    {"downloadUnitZipFile", "iisn"},
    {"downloadUnitZipFileEx", "iissn"},
    {"RemoveAllUzfDownloadCallback", ""},
    {"RemoveUzfDownloadCallback", "iis"},
    {"isNeedSettingMicrophone", ""},
    {"setMicrophoneVolume", "i"},
    {"changeMicrophone", "bis"},
    {"loadMicrophoneInfo", ""},
    {"setMicrophoneProcess", "bbbb"},
    {"saveMicrophoneInfo", ""},
    {"getInputLatency", "*"},
    {"startRecording", "df"},
    {"stopRecording", "s"},
    {"NewPlayList", "ss"},
    {"AddWavToPlayList", "siis"},
    {"JoinWavFiles", "iiss"},
    {"DelPlayList", "s"},
    {"DelWavFromPlayList", "i"},
    {"RenamePlayList", "ss"},
    {"ClearPlayList", "s"},
    {"PublishDubbingData", "isisd"},
    {"UpdatePublishDubbingData", "isi"},
    {"getArgToken", ""},
    {"getDovToken", ""},
    {"getSessionKey", ""},
    {"getInnerTplFmtHtml", "ii"},
    {"getInnerTplFmtHtml_L2", "iii"},
    {"getActivityInnerTplFmtHtml", "s"},
    {"getActivityInnerTplFmtHtml_L2", "si"},
    {"Base64encode", "s"},
    {"Base64decode", "s"},
    {"hitCountLstLibItem", "i"},
    {"hitCountLexLibItem", "i"},
    {"hitCountGramLibItem", "i"},
    {"isWordExUnitZipFileReady", "s"},
    {"getNeedDownloadLstLibsInfo", ""},
    {"getNeedDownloadLstItemsInfo", ""},
    {"getLstlibItemsCountForUser", ""},
    {"getNeedDownloadLexLibsInfo", ""},
    {"getNeedDownloadLexItemsInfo", ""},
    {"getLexlibItemsCountForUser", ""},
    {"getNeedDownloadGramLibsInfo", ""},
    {"getNeedDownloadGramItemsInfo", ""},
    {"getGramlibItemsCountForUser", ""},
    {"sendEvaluationScore", "iddss"},
    {"sendEvaluationScoreEx", "iiddssss"},
    {"alreadyShowAnswerTips", ""},
    {"isShowListentestTips", ""},
    {"alreadyShowListentestTips", ""},
    {"isShowTestHistoryTips", ""},
    {"alreadyShowTestHistoryTips", ""},
    {"isShowTestVoiceTips", ""},
    {"alreadyShowTestVoiceTips", ""},
    {"alreadyShowPqbkOperationTip", ""},
    {"alreadyOnceExitTest", "ii"},
    {"updateAnswerStr", "iiss"},
    {"updateAnswerStrByActivity", "iiss"},
    {"clearResourceAndRecord", ""},
    {"isShowTestingJump", "i"},
    {"alreadyTestingOnce", "i"},
    {"checkHasPqbk", ""},
    {"unreadNotice", ""},
    {"setReadNotice", "i"},
    {"setUserJoined", "ii"},
    {"hasActivity", "ii"},
    {"addTrainSpecial", "ii"},
    {"getTaskUploadStatus", "i"},
    {"getApiUrl", ""},
    {"getServerUrl", ""},
};

// Gives JavaScript source, not a value, which is why the string carries its own quotes. That
// string is not ASCII, so string arguments are tried with multi-byte text as well.
std::string GoodValue(char kind) {
  switch (kind) {
    case 'i':
      return "3";
    case 'd':
      return "2.5";
    case 'b':
      return "true";
    case 's':
      return "'名字'";
    case 'f':
      return "function(){}";
    case 'n':
      return "null";
  }
  // Reached for 'x', where the kind does not matter.
  return "'any'";
}

// Values of the wrong kind for an argument; none for 'x'.
std::vector<std::string> BadValues(char kind) {
  switch (kind) {
    case 'i':
      // 5.5 and 3e9 are ordinary numbers to JavaScript, so testing for a number is not enough: the
      // first has a fraction, the second lies above 2147483647, the largest 32-bit int.
      return {"5.5", "'3'", "true", "null", "undefined", "3e9"};
    case 'd':
      // JavaScript's own conversion would turn these into numbers ('2.5' into 2.5, false and null
      // into 0, [1] into 1). A refusal therefore shows that the native checks the kind instead of
      // converting. An int is missing from the list because it is a valid double.
      return {"'2.5'", "false", "null", "[1]"};
    case 'b':
      return {"1", "'true'", "null"};
    case 's':
      // These too have a string form, 5 becoming '5' and ['a'] becoming 'a', so a native that
      // converted its argument would wrongly accept them.
      return {"5", "null", "['a']", "{}"};
    case 'f':
      return {"null", "'function'", "{}"};
    case 'n':
      // null is the good value for this kind, but undefined is refused: a page that wants no
      // callback has to say so with null and cannot just leave the argument out.
      return {"undefined", "'f'", "0"};
  }
  // An 'x' accepts any value, so the empty result makes the caller's loop pass over it.
  return {};
}

// Builds a function body for Run: the name "f" with "1" and "'a'" gives "return app.f(1, 'a');".
// The arguments are pasted in as source, so the caller quotes strings.
std::string Call(const std::string& name, const std::vector<std::string>& args) {
  std::string call = "return app." + name + "(";
  for (size_t k = 0; k < args.size(); ++k) call += (k ? ", " : "") + args[k];
  return call + ");";
}

// A new object is made for each test, so runner, browser and folder start fresh, while the
// delegate and the extension's registry carry over from test to test.
class AppNatives : public ::testing::Test, public AppFixture {
 protected:
  // Both bases are complete before this body runs, so the temporary folder already exists when the
  // sound configuration is written into it.
  AppNatives() {
    // A machine of the test's own without sound cards, so the microphone natives touch no
    // real device or mixer.
    zavtest::UseAlsaConfig(dir.Join("asound.conf"), "pcm.!default { type hw card 7 }\n");
    // Keeps the JACK client library from starting a sound server. The setting belongs to the
    // process, so it stays in force for the tests that follow.
    setenv("JACK_NO_START_SERVER", "1", 1);
  }
};

TEST_F(AppNatives, TableCoversEveryNativeOfTheText) {
  std::set<std::string> listed;
  // insert reports false for a name already present, so a row listed twice fails here under its
  // own name.
  for (const Signature& s : kSignatures) EXPECT_TRUE(listed.insert(s.name).second) << s.name;
  std::set<std::string> text = {"sendMessage", "setMessageCallback", "removeMessageCallback"};
  for (size_t i = 0; i < kAppNativeCount; ++i) {
    if (!text.count(kAppNatives[i].name)) {
      EXPECT_EQ(1u, listed.count(kAppNatives[i].name)) << kAppNatives[i].name;
    }
  }
  // The loop finds a native that has no row. The total finds the reverse: a row whose name is not
  // in kAppNatives makes the right side one larger.
  EXPECT_EQ(kAppNativeCount, listed.size() + text.size());
}

// Every native answers a well-formed call, and refuses one argument too few and each
// argument of another kind. (The wrappers pass exactly their named parameters, so a page
// cannot hand a native more.)
TEST_F(AppNatives, EveryNativeChecksItsCountAndKinds) {
  // One page and one runner serve the whole table, so the natives run in table order and state
  // left by an earlier call can still be there for a later one.
  auto page = MainPage();
  for (const Signature& s : kSignatures) {
    const std::string kinds = s.kinds;
    if (kinds == "*") {
      // Natives marked "*" take any count, so they are tried with nothing and with three values of
      // mixed kinds, and must refuse neither.
      EXPECT_NE(kInvalid, page->Run(Call(s.name, {}))) << s.name;
      EXPECT_NE(kInvalid, page->Run(Call(s.name, {"1", "'a'", "null"}))) << s.name;
      continue;
    }
    const size_t optional = kinds.find('?');
    std::string letters = kinds;
    if (optional != std::string::npos) letters.erase(optional, 1);
    std::vector<std::string> good;
    for (char k : letters) good.push_back(GoodValue(k));

    // This rules out a refusal and nothing more; with these made-up arguments a native may well
    // answer false or an empty text.
    EXPECT_NE(kInvalid, page->Run(Call(s.name, good))) << s.name;
    if (optional != std::string::npos) {
      std::vector<std::string> shorter(good.begin(), good.begin() + optional);
      EXPECT_NE(kInvalid, page->Run(Call(s.name, shorter))) << s.name << " without optional";
    }
    // The wrapper passes on its named parameters, so an argument left out reaches the native as
    // undefined. That is a wrong kind for the other letters but a valid 'x', which is why a last
    // 'x' is exempt.
    if (!good.empty() && optional == std::string::npos && letters.back() != 'x') {
      std::vector<std::string> fewer(good.begin(), good.end() - 1);
      EXPECT_EQ(kInvalid, page->Run(Call(s.name, fewer))) << s.name << " one too few";
    }
    for (size_t k = 0; k < letters.size(); ++k) {
      for (const std::string& bad : BadValues(letters[k])) {
        // Starts again from the good call and spoils one argument, so a refusal can be put down to
        // argument k. For "iiis" that makes six bad values for each of three ints and four for the
        // string, 22 calls.
        std::vector<std::string> args = good;
        args[k] = bad;
        EXPECT_EQ(kInvalid, page->Run(Call(s.name, args)))
            << s.name << " argument " << k << "=" << bad;
      }
    }
  }
}

// Nobody is signed in here, so these are the answers a page gets before a log-in, such as -1 for
// the user id. The two decoding cases with cut answers show that Base64decode drops what follows a
// character outside the alphabet or a zero byte.
TEST_F(AppNatives, AnswersOfTheRenderer) {
  struct Case {
    const char* code;
    const char* answer;  // a regular expression over the JSON of the answer
  } cases[] = {
      {"return app.getCurUserId();", "-1"},
      {"return app.getUserMsgNum();", "0"},
      {"return app.getUserMsgNum(4);", "0"},  // the wrapper passes nothing on
      {"return app.createUuid(1, 2);", "\"[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\""},
      {"return app.Base64encode('中文 ok');", "\"5Lit5paHIG9r\""},
      {"return app.Base64decode(app.Base64encode('中文 ok'));", "\"中文 ok\""},
      {"return app.Base64decode('YWJj!ZGVm');", "\"abc\""},
      {"return app.Base64decode('YQBi');", "\"a\""},  // ends at the zero byte
      {"return app.Base64encode('');", "\"\""},
      {"return app.fileIsExist('a', {});", "0"},
      {"return app.getInputLatency(1, 2, 3).length;", "2"},
      {"return app.NewPlayList('list', '');", "\"\""},
      {"return app.saveIntegrationValue(1, 2, 3, 3);", "false"},
      {"return app.saveEvalScore('', 1, 2, 3, 4, 87.56, 0, 0);", "\"\""},
      {"return app.getClientVersion();", "\"2.0\""},
      {"return app.checkUpdateWithoutUi();", "true"},
      {"return app.sendExamMessage(5, 'x');", "true"},
      {"return app.setWndDestroy();", "1"},
      {"return app.getSessionKey();", "\"0\""},
      {"return app.stopRecording('recording#none');", "false"},
      {"return app.isRealTimeEvalMode(1, 'x');", "false"},
      // A score that is no number is refused rather than stored.
      {"return app.saveEvalScore('', 1, 2, 3, 4, NaN, 0, 0);", "throws: Invalid method arguments"},
      {"return app.saveIntegrationValue(1, 2, 3, Infinity);", "throws: Invalid method arguments"},
  };
  // Must be set before the cases run: the getClientVersion and getSessionKey rows expect exactly
  // these two values.
  runner->SetClientVersion("2.0");
  runner->SetSessionKey(0);
  auto page = MainPage();
  for (const Case& c : cases) {
    const std::string got = page->Run(c.code);
    // regex_match needs the whole answer to fit, so "-1" does not accept "-12". The quotes in the
    // patterns belong to the JSON, and tell the string "0" from the number 0.
    EXPECT_TRUE(std::regex_match(got, std::regex(c.answer))) << c.code << " gave " << got;
  }
}

TEST_F(AppNatives, FragmentsComeFromTheRenderersProgramFolder) {
  // The folders run type first, then unit, while the natives take the unit first: unit_zip_dl/1/5
  // is reached with (5, 1).
  ASSERT_TRUE(zavtest::MakeReadingUnit(dir, "unit_zip_dl/1/5"));
  ASSERT_TRUE(zavtest::MakeReadingUnit(dir, "unit_zip_dl/AcitivityRes/act1"));
  const std::string clause = zavtest::ReadingSpan("Good") + " " + zavtest::ReadingSpan("morning");
  auto page = MainPage();
  // Without the template only the single clauses answer.
  EXPECT_EQ(page->Run("return app.getInnerTplFmtHtml(5, 1);"), "\"\"");
  // These two checks have to come before the template is made. The same calls succeed further
  // down, which also shows that a failed lookup is not remembered.
  EXPECT_EQ(page->Run("return app.getActivityInnerTplFmtHtml('act1');"), "\"\"");
  zavtest::MakeReadingTemplate(dir);
  // The _L2 forms give the bare clause. The others give it set into the template, hence the marks
  // around it.
  const struct {
    const char* code;
    std::string contains;
  } cases[] = {
      {"app.getInnerTplFmtHtml_L2(5, 1, 1)", clause},
      {"app.getActivityInnerTplFmtHtml_L2('act1', 1)", clause},
      {"app.getInnerTplFmtHtml(5, 1)", "[1|" + clause + "|]"},
      {"app.getActivityInnerTplFmtHtml('act1')", "[1|" + clause + "|]"},
  };
  for (const auto& c : cases) {
    const std::string got = page->Run("return " + std::string(c.code) + ";");
    // The page receives the HTML as a string, quotes escaped by JSON.stringify.
    EXPECT_NE(got.find(std::regex_replace(c.contains, std::regex("\""), "\\\"")), std::string::npos)
        << c.code << " gave " << got;
  }
  // The path leads back to the existing act1 folder, so the empty answer comes from refusing the
  // ".." and not from a missing file.
  EXPECT_EQ(page->Run("return app.getActivityInnerTplFmtHtml_L2('../AcitivityRes/act1', 1);"),
            "\"\"");
}

// The key is far above what 32 bits hold, so a narrowing anywhere on its way would change the
// digits. The quotes in the expected answer show that the page gets it as a string.
TEST_F(AppNatives, SessionKeyKeepsAllItsDigits) {
  runner->SetSessionKey(123456789012345ULL);
  EXPECT_EQ("\"123456789012345\"", MainPage()->Run("return app.getSessionKey();"));
}

TEST_F(AppNatives, UnitDownloadsSendOnceAndAnswerKeys) {
  auto page = MainPage();
  // A null callback still starts the download; no key is kept for it.
  EXPECT_EQ("[\"\",0]", page->Run("return app.downloadUnitZipFile(1, 77, 'u/77.zip', null);"));
  // An assert, because the next lines index the first message and would read past the end of an
  // empty list.
  ASSERT_EQ(1u, browser->sent().size());
  EXPECT_EQ("JsExt.UzfDownload", browser->sent()[0]->GetName());
  EXPECT_EQ("int:1,int:77,string:u/77.zip", DescribeList(browser->sent()[0]->args()));
  // Cleared so that the check for emptiness below speaks of the next two calls alone. The download
  // of unit 77 is already under way, so they add callbacks under their own keys and send no second
  // request.
  browser->ClearSent();

  // The [0] picks the key out of the [key, percent] pair. The answer keeps its JSON quotes, so it
  // can be pasted into the later calls as a JavaScript string.
  const std::string a = page->Run("return app.downloadUnitZipFile(1, 77, 'u', function(){})[0];");
  const std::string b =
      page->Run("return app.downloadUnitZipFileEx(1, 77, 'u', 'x', function(){})[0];");
  EXPECT_TRUE(std::regex_match(a, std::regex("\"uzf_dl#[0-9a-f-]{36}\""))) << a;
  EXPECT_NE(a, b);
  EXPECT_TRUE(browser->sent().empty());
  EXPECT_EQ("true", page->Run("return app.RemoveUzfDownloadCallback(1, 77, " + a + ");"));
  // The first removal used the key up, so repeating it answers false.
  EXPECT_EQ("false", page->Run("return app.RemoveUzfDownloadCallback(1, 77, " + a + ");"));
}

TEST_F(AppNatives, ReadyUnitAnswersItsPercentAndSendsNothing) {
  // Only the mark is set and no file is made: the native goes by the runner's record. It then
  // answers 100 percent with an empty key, although a callback was passed.
  runner->MarkUnitZipFileReady(2, 5);
  EXPECT_EQ("[\"\",100]", MainPage()->Run("return app.downloadUnitZipFile(2, 5, 'p', "
                                          "function(){});"));
  EXPECT_TRUE(browser->sent().empty());
}

// The window is the browser's: the page's browser is asked, and the answers stay fixed.
TEST_F(AppNatives, WindowNativesAskThePagesBrowser) {
  auto page = MainPage();
  EXPECT_EQ("true", page->Run("return app.setWndMin();"));
  EXPECT_EQ("1", page->Run("return app.setWndDestroy();"));
  // The test browser records messages in the order sent, so minimize is at 0 and destroy at 1.
  // Both natives had answered without any reply from it.
  ASSERT_EQ(2u, browser->sent().size());
  EXPECT_EQ(kWindowMinimizeMessage, browser->sent()[0]->GetName());
  EXPECT_EQ(kWindowDestroyMessage, browser->sent()[1]->GetName());
  EXPECT_EQ(0u, browser->sent()[0]->args().GetSize());
}

// The signed-in user's records: once the browser has made the user's file, the natives read
// and write it; before a sign-in or the file, they answer as without a database and create
// nothing.
TEST_F(AppNatives, UserRecordNativesWorkOnTheSignedInUsersDatabase) {
  const std::string uuid = "3f6c0d2a-1111-4222-8333-944455556666";
  const std::string item = "1@2@3@4@5";
  // The name of an upload is the record's uuid, the user id and the entry from sendData, joined by
  // "@": here the uuid, then @42@1@2@3@4@5. The native has to build the same name from the row
  // inserted below.
  const std::string name = uuid + "@42@" + item;
  auto page = MainPage();
  // Asks four natives in one script, so a single comparison covers them. It runs before the
  // sign-in, after it but without the file, and again after the log-out, with the same answer
  // expected.
  const char kNoDatabase[] =
      "return [app.NewPlayList('l', ''), app.getTaskUploadStatus(5), "
      "app.getNextUploadResultWav(''), app.UpdatePublishDubbingData(9, 'n', 1)];";
  EXPECT_EQ("[\"\",\"[]\",\"\",false]", page->Run(kNoDatabase));
  // Signing in names the user but does not create 42.db, so the answers must not change yet.
  delegate()->ReadLoginInfo("{\"userId\":42,\"sessionKey\":1}");
  EXPECT_EQ("[\"\",\"[]\",\"\",false]", page->Run(kNoDatabase));
  struct stat st;
  EXPECT_NE(0, lstat(dir.Join("42.db").c_str(), &st)) << "a renderer made the user's file";

  {
    // db lives in this block alone, so it is gone before the raw connection opens the same file.
    sql::Database db;
    zavtest::CreateUserDb(db, dir.Join("42.db"));
  }
  zavtest::RawSqlite raw(dir.Join("42.db"));
  // objId 5 is the task that getTaskUploadStatus(5) asks about, and the 1 and 0 at the end of the
  // first row come back as its isUploaded and isUploadedWav.
  raw.Rows(
      "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
      "taskTime, isLocalOnly, isReady, sendData, state, fileNo, isUploaded, isUploadedWav) "
      "values ('" +
      uuid + "', 5, 11, 4, 2, 80, '20260101120000', 0, 1, '" + item +
      "', 0, 1, 1, 0);"
      "insert into zav_filmsharedtrack (unitId, userId, publicName, publicType, fraction, "
      "taskTime, isPublished, isReady, isDel) values (9, 42, 'old', 1, 70, 't', 1, 1, 0)");
  // Put in place so that its removal can be seen once the upload has been reported.
  dir.WriteFile("task_wav_up/" + uuid + "/" + name + ".mp3", "mp3 bytes");

  // Upload status and queue.
  EXPECT_EQ("\"[{\\\"id\\\":1,\\\"isUploaded\\\":1,\\\"isUploadedWav\\\":0}]\"",
            page->Run("return app.getTaskUploadStatus(5);"));
  // Asks again when the first answer is empty, so the check holds whether the queue hands the name
  // out on the first call or the second.
  EXPECT_EQ("\"" + name + "\"", page->Run("var n = app.getNextUploadResultWav(''); "
                                          "return n || app.getNextUploadResultWav('');"));
  // Handing the name back with 0 settles that upload and asks for the next. The record had a
  // single entry, so no name follows.
  EXPECT_EQ("\"{\\\"uploadid\\\":0,\\\"nextresultwav\\\":\\\"\\\" }\"",
            page->Run("return app.getNextUploadResultWavJson(0, '" + name + "');"));
  // One joins the columns with a bar. Nothing stands before it because the settled entry was cut
  // from sendData, and isUploadedWav has gone from 0 to 3.
  EXPECT_EQ("|3", raw.One("select sendData, isUploadedWav from zav_resultlist"));
  EXPECT_NE(0, lstat(dir.Join("task_wav_up/" + uuid + "/" + name + ".mp3").c_str(), &st));

  // Play lists.
  const std::string id = page->Run("return app.NewPlayList('名单', '');");
  ASSERT_TRUE(std::regex_match(id, std::regex("\"[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\"")))
      << id;
  // Drops the JSON quotes, leaving 36 of 38 characters. The assert above guarantees the quotes, so
  // the subtraction cannot wrap around.
  const std::string list = id.substr(1, id.size() - 2);
  EXPECT_EQ(list + "|名单", raw.One("select playListId, playListName from zav_playlist"));
  dir.WriteFile("unit_zip_dl/3/8/a.wav", "");  // makes the folders
  zavtest::MakeWav(dir.Join("unit_zip_dl/3/8/a.wav"), 16000, 1600);
  zavtest::MakeWav(dir.Join("unit_zip_dl/3/8/b.wav"), 16000, 1600);
  // The middle call steps out of the unit's folder and names a file that was not made. Its false,
  // and the one row read below, show that nothing was stored for it.
  EXPECT_EQ("[true,false,true]", page->Run("return [app.AddWavToPlayList('" + list +
                                           "', 8, 3, 'a.wav'), "
                                           "app.AddWavToPlayList('" +
                                           list +
                                           "', 8, 3, '../8/zz.wav'), "
                                           "app.RenamePlayList('" +
                                           list + "', '新名')];"));
  EXPECT_EQ("8|3|a.wav", raw.One("select unitId, type, wavUrl from zav_playwavlist"));
  EXPECT_EQ("新名", raw.One("select playListName from zav_playlist"));
  // Clearing removes the entries and deleting removes the list itself. Clearing goes first so that
  // its effect on zav_playwavlist can be seen on its own.
  EXPECT_EQ("true", page->Run("return app.ClearPlayList('" + list + "');"));
  EXPECT_EQ("0", raw.One("select count(*) from zav_playwavlist"));
  EXPECT_EQ("true", page->Run("return app.DelPlayList('" + list + "');"));
  EXPECT_EQ("0", raw.One("select count(*) from zav_playlist"));

  // Joined recordings: empty items dropped, a destination that is no plain name refused.
  EXPECT_EQ("[true,false]", page->Run("return [app.JoinWavFiles(8, 3, 'a.wav;;b.wav;', 'all.wav'), "
                                      "app.JoinWavFiles(8, 3, 'a.wav;b.wav', '../all.wav')];"));
  // Also fills st, which the size check on the next line reads.
  EXPECT_EQ(0, lstat(dir.Join("unit_zip_dl/3/8/all.wav").c_str(), &st));
  // Two recordings of 1600 samples at two bytes each are 6400 bytes, plus one 44-byte header:
  // 6444. A plain concatenation of the files would carry a second header.
  EXPECT_EQ(2 * 1600 * 2 + 44, st.st_size);

  // Dubbing publication.
  dir.WriteFile("temp/k1.wav", "");
  // The second field of 'p@k1@q@r@s' names this recording, temp/k1.wav.
  zavtest::MakeWav(dir.Join("temp/k1.wav"), 16000, 8000);
  EXPECT_EQ("[true,true]", page->Run("return [app.PublishDubbingData(9, '配音', 2, 'p@k1@q@r@s', "
                                     "88.5), app.UpdatePublishDubbingData(9, '再改', 4)];"));
  EXPECT_EQ("再改|4|0|1|p@k1@q@r@s",
            raw.One("select publicName, publicType, isPublished, isReady, sendData from "
                    "zav_filmsharedtrack"));
  // The same field holds ".." here, which is refused as a file name.
  EXPECT_EQ("false", page->Run("return app.PublishDubbingData(9, 'x', 2, 'p@..@q@r@s', 1);"));

  // The other records stay the browser's: their natives answer as without a database.
  raw.Rows("insert into zav_noticelist (msgId, title, isRead, isDel) values (1, 'a', 0, 0)");
  // The file does hold an unread notice, so 0 is not a count but the answer given without a
  // database. The next check shows that the row was not marked as read either.
  EXPECT_EQ("[0,false]", page->Run("return [app.unreadNotice(), app.setReadNotice(1)];"));
  EXPECT_EQ("0", raw.One("select isRead from zav_noticelist"));

  // Signed out: the file is closed to the page again.
  EXPECT_EQ("true", page->Run("return app.userLogout();"));
  // 42.db is still on disk with its rows; what closes it to the page is the missing user.
  EXPECT_EQ("[\"\",\"[]\",\"\",false]", page->Run(kNoDatabase));
}

// A log-out tells the exam window and leaves nothing of the user that the next page could
// read.
TEST_F(AppNatives, LogoutForgetsTheUser) {
  runner->CreateJobPools();
  // Has to listen before the log-out sends its notice. The assert ends the test at once if it
  // cannot, instead of waiting ten seconds for nothing.
  zavtest::ExamWindowReceiver window;
  ASSERT_TRUE(window.listening());
  delegate()->ReadLoginInfo(
      "{\"userId\":123,\"sessionKey\":9876543210123,\"gradeName\":\"三年级\","
      "\"userMsg\":\"hi\",\"orderType\":2,\"mm\":\"M_02@1\",\"ossInfoStr\":\"id@key@bucket\"}");
  // The two tokens are not part of the log-in text, so they are set separately to give the log-out
  // something to clear.
  runner->SetArgToken("tok");
  runner->SetDovToken("dov");
  auto page = MainPage();
  // Shows that the values had arrived; without this the blank answers after the log-out would
  // prove nothing.
  EXPECT_EQ("[123,\"9876543210123\",\"三年级\"]",
            page->Run("return [app.getCurUserId(), app.getSessionKey(), "
                      "app.getCurUserGradeName()];"));
  EXPECT_EQ("true", page->Run("return app.userLogout();"));
  // The id, order type and key fall back to -1, -1 and "0", and the texts to empty. The mask for
  // M_02, which the log-in text had listed, reads 0.
  EXPECT_EQ("[-1,\"0\",\"\",\"\",-1,\"\",\"\",0,false]",
            page->Run("return [app.getCurUserId(), app.getSessionKey(), "
                      "app.getCurUserGradeName(), app.getCurUserMsg(), app.getCurUserOrderType(), "
                      "app.getArgToken(), app.getDovToken(), app.getUserModuleMaskByMId('M_02'), "
                      "app.isRealTimeEvalMode()];"));
  // The storage details came in with the same log-in, so they have to go as well; they are read
  // from the runner directly.
  EXPECT_TRUE(runner->GetOssInfo().accessId.empty());
  auto notices = window.WaitFor(1, std::chrono::seconds(10));
  ASSERT_EQ(1u, notices.size());
  // The notice still names user 123, although the page already reads -1, so the id has to be taken
  // before it is cleared.
  const std::string text = "{\"userId\": 123}";
  // The text must be followed by a zero byte. It is added as a one-character string because
  // appending the literal "\0" would add nothing.
  EXPECT_NE(std::string::npos, notices[0].bytes.find(text + std::string(1, '\0')));
  EXPECT_EQ(2, static_cast<unsigned char>(notices[0].bytes[4]));  // message id 2
  EXPECT_FALSE(runner->IsLoggedIn());
}

}  // namespace
}  // namespace testing
}  // namespace zavenko
