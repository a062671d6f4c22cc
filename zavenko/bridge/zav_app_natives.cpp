// The `app` natives that answer from this renderer's own runner and recorder. One table
// holds each native's argument kinds and body, so the check a page meets and the call it
// makes sit on one line.
//
// Kinds, one letter per argument: i Int (a number that is a 32-bit integer), d Double (any
// number), b Bool, u a string passed as UTF-8, a a string passed as narrow text, f a
// function, n a function or null, x any value. "*" accepts any arguments and ignores them;
// letters after "?" may be left out.
//
// The renderer's runner opens no database, so the operations on records answer their
// no-database values here and the browser's requests serve the same data. The play lists,
// the dubbing and the upload queue, which pages reach only through these natives, are the
// exception: they work on the signed-in user's database inside a RendererUserDbScope.
#include "zavenko/bridge/zav_app_natives.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/process_message.h"
#include "zavenko/audio/zav_recording.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/base64.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

using engine::Browser;
using engine::JsContext;
using engine::JsValue;
using engine::JsValueList;
using engine::RefPtr;
using UserDb = ZavRunner::RendererUserDbScope;

// The definition behind the header's extern declaration: code that uses this name has to link this
// file, unlike code that uses the two window message names, which are constexpr in the header.
const char kLogoutMessage[] = "Process.Logout";

namespace {

// Reads arguments by position for a native's body. Apart from IntOrZero, the readers go straight
// to v[k] with no test for a short list or an empty reference, so they may be used only after
// ArgumentsHold has matched the list against the native's kinds. The list is held by reference and
// not copied: an Args must not outlive the call it was made for, and RunAppNative builds it as a
// temporary for just that long.
struct Args {
  const JsValueList& v;
  int32_t I(size_t k) const { return v[k]->GetIntValue(); }
  double D(size_t k) const { return v[k]->GetDoubleValue(); }
  bool B(size_t k) const { return v[k]->GetBoolValue(); }
  std::string U(size_t k) const { return v[k]->GetStringValue(); }
  // Starts from the same script string as U and converts it to narrow text, which is the whole
  // difference between kinds 'a' and 'u'. KindHolds treats the two letters alike, so nothing
  // notices a body that reads an 'a' argument with U or the reverse; keep letter and reader in
  // step by hand.
  std::string A(size_t k) const { return Utf8ToAnsi(v[k]->GetStringValue()); }
  // A value that is not an Int counts as 0.
  int32_t IntOrZero(size_t k) const { return v[k] && v[k]->IsInt() ? v[k]->GetIntValue() : 0; }
};

using Answer = RefPtr<JsValue>;
// Answers false to refuse the call (a value the check cannot see, such as a score that is
// not a finite number).
using Body = bool (*)(ZavRunner& r, const Args& a, Answer& out);

// One row of kNatives. The body is a plain function pointer, so a lambda used here can capture
// nothing and works only from its three parameters. The name and the kinds point at string
// literals, so a row owns nothing that has to be freed.
struct Native {
  const char* name;
  const char* kinds;
  Body body;
};

Answer Bool(bool v) { return JsValue::CreateBool(v); }
Answer Int(int32_t v) { return JsValue::CreateInt(v); }
// Script strings are created from UTF-8, so each text has to be wrapped by its own encoding: TextU
// passes it on as it is, TextA first converts it from narrow text. Picking the wrong one spoils
// Chinese text while plain ASCII still looks right, so test such a change with non-ASCII data.
Answer TextU(const std::string& v) { return JsValue::CreateString(v); }
Answer TextA(const std::string& v) { return JsValue::CreateString(AnsiToUtf8(v)); }

// Tests one argument against one letter. Every kind but 'x' refuses an empty reference, which is
// what lets the bodies use their arguments without a test. An unknown letter matches nothing, so a
// mistyped kinds string makes its native refuse each call that passes an argument at that
// position.
bool KindHolds(char kind, const RefPtr<JsValue>& v) {
  switch (kind) {
    case 'i':
      return v && v->IsInt();
    case 'd':
      return v && v->IsDouble();
    case 'b':
      return v && v->IsBool();
    case 'u':
    case 'a':
      return v && v->IsString();
    case 'f':
      return v && v->IsFunction();
    case 'n':
      // Two nulls are told apart here: `v` tests the C++ reference, IsNull the script value. Only
      // the script null is accepted as "no callback", and the page still has to pass it, since
      // this kind does not make the argument optional.
      return v && (v->IsFunction() || v->IsNull());
    case 'x':
      // Holds even for an empty reference, so a body must not read such an argument with I, D, B,
      // U or A. fileIsExist uses IntOrZero for this reason.
      return true;
  }
  return false;
}

// Splits the kinds into their letters and the place where the optional part begins, then demands a
// count within those bounds and a match at each position given. For "iian" exactly four arguments
// pass, for "?i" none or one. An empty kinds string admits only an empty list.
bool ArgumentsHold(const char* kinds, const JsValueList& args) {
  // The wildcard counts only as the whole string. A star among other letters would be taken as a
  // letter of its own, which KindHolds refuses.
  if (std::strcmp(kinds, "*") == 0) return true;
  // Holds the number of required letters plus one, so that 0 is left to mean that no question mark
  // was seen.
  size_t required = 0;
  std::string letters;
  for (const char* p = kinds; *p; ++p) {
    if (*p == '?')
      required = letters.size() + 1;  // marks where the optional part begins
    else
      letters += *p;
  }
  // For "?i" the mark is met before any letter: required is 1 and the minimum 0. Without the added
  // one this would look like a string with no mark, and the Int would become compulsory. For "iia"
  // required stays 0 and the minimum is 3.
  const size_t min_count = required ? required - 1 : letters.size();
  // Surplus arguments are refused, not ignored. The upper bound also keeps letters[k] in the loop
  // below within the string.
  if (args.size() < min_count || args.size() > letters.size()) return false;
  // Only the arguments actually passed are looked at. A body with optional letters must therefore
  // test the list's size before it reads one of them; getUserMsgNum, the one row with a "?", reads
  // none.
  for (size_t k = 0; k < args.size(); ++k)
    if (!KindHolds(letters[k], args[k])) return false;
  return true;
}

// Scores are kept to one decimal, cut toward zero (87.56 is stored as 87.5). A value that
// is not a finite number is no score at all.
bool Score(double v, double* out) {
  // NaN and both infinities stop here with `*out` untouched, and the calling native then refuses
  // the whole call. Below, negative values move toward zero too: -3.27 becomes -32.7, then -32,
  // then -3.2.
  if (!std::isfinite(v)) return false;
  *out = std::trunc(v * 10.0) / 10.0;
  return true;
}

// The context of the script that is running now, so it has a meaning only while a page's call is
// being served. The download, upload and recording natives take it once and hand the same one to
// BrowserId and to the runner, so that the callback and the browser id belong together.
RefPtr<JsContext> Context() { return JsContext::GetCurrentContext(); }
int32_t BrowserId(const RefPtr<JsContext>& context) {
  RefPtr<Browser> browser = context ? context->GetBrowser() : nullptr;
  // The id goes to the runner with the callback when a download, an upload or a recording starts,
  // and again when a recording is stopped or one download callback is removed. Both ends have to
  // take it from here to name the same browser. -1 stands for no context or no browser.
  return browser ? browser->GetIdentifier() : -1;
}

// May be null. Each row that uses the recorder tests for that and answers a fallback instead of
// refusing: true for isNeedSettingMicrophone, empty text for loadMicrophoneInfo, zeros for
// getInputLatency and false for the others.
ZavRecording* Recorder() { return ZavRecording::Get(); }

// The window belongs to the browser process: the page's browser is asked to act on it. A
// context without a browser skips the step; the answer stays the same.
void AskBrowserWindow(const char* name) {
  RefPtr<JsContext> context = Context();
  RefPtr<Browser> browser = context ? context->GetBrowser() : nullptr;
  if (browser) browser->SendProcessMessage(engine::ProcessMessage::Create(name));
}

// Shapes the answer of both download natives as a two-element array, the key first and the percent
// second, such as ["k1", 40]. Pages read it by position, so the order is part of the contract. The
// percent comes from an out parameter that the callers set to 0 beforehand, so it is 0 unless the
// runner writes it.
Answer DownloadAnswer(const std::string& key, int32_t percent) {
  Answer array = JsValue::CreateArray(2);
  array->SetValue(0, TextA(key));
  array->SetValue(1, Int(percent));
  return array;
}

// The shared body of the three natives that store a score; `which` picks the runner's operation: 0
// for SaveEvalScore, 1 for SaveEvalScoreEx, anything else for SavePqbkScore. The first eight
// arguments are laid out alike, with the score at index 5. Cases 1 and 2 also read index 8, which
// is there only because their rows carry a ninth letter, so a row with eight letters may pass
// nothing but 0.
bool SaveScore(ZavRunner& r, const Args& a, Answer& out, int which) {
  double score = 0;
  // Comes before every runner call, so a refused score stores nothing.
  if (!Score(a.D(5), &score)) return false;
  std::string uuid;
  if (which == 0)
    uuid = r.SaveEvalScore(a.U(0), a.I(1), a.I(2), a.I(3), a.I(4), score, a.I(6), a.I(7));
  else if (which == 1)
    uuid = r.SaveEvalScoreEx(a.U(0), a.I(1), a.I(2), a.I(3), a.I(4), score, a.I(6), a.I(7), a.U(8));
  else
    uuid = r.SavePqbkScore(a.U(0), a.I(1), a.I(2), a.I(3), a.I(4), score, a.I(6), a.I(7), a.U(8));
  // The page gets the id exactly as the runner returned it; an empty one is answered as empty text
  // and does not turn into a refusal.
  out = TextU(uuid);
  return true;
}

// Builds a row whose body ends by returning true; the rows that can refuse a score are written out
// in full instead. The body is variadic because the preprocessor splits at commas that only braces
// enclose, as in `int low = 0, high = 0`, and __VA_ARGS__ puts such pieces together again. The
// semicolon after it lets a body be a single expression, several statements or a braced block.
#define NATIVE(name, kinds, ...)                                        \
  {                                                                     \
    name, kinds, [](ZavRunner& r, const Args& a, Answer& out) -> bool { \
      __VA_ARGS__;                                                      \
      return true;                                                      \
    }                                                                   \
  }

// Find takes the first row whose name matches exactly, letter case included, so a second row of
// the same name would never run. In each row the letters must agree with the body's readers:
// "aiia" permits A(0), I(1), I(2) and A(3), and index 4 would lie past the list. userLogout builds
// its message before it clears the user, because the clearing sets the id to -1 and the message
// has to carry the real one.
const Native kNatives[] = {
    // User, session and version.
    NATIVE("isNetOnLine", "", out = Bool(r.IsNetOnLine())),
    NATIVE("hasNewVersion", "", out = Bool(r.HasNewVersion())),
    NATIVE("getNewVersionInfo", "", out = TextA(r.GetNewVersionInfo())),
    NATIVE("checkUpdateWithoutUi", "", r.CheckUpdateWithoutUi(); out = Bool(true)),
    NATIVE("getClientVersion", "", out = TextA(r.GetClientVersion())),
    NATIVE("getLoginInfo", "", out = TextA(r.GetLoginInfo())),
    NATIVE("getCurUserId", "", out = Int(r.GetCurUserId())),
    NATIVE("getCurUserGradeName", "", out = TextA(r.GetCurUserGradeName())),
    NATIVE("getCurUserInfo", "", out = TextA(r.GetCurUserInfo())),
    NATIVE("getCurUserOrderType", "", out = Int(r.GetCurUserOrderType())),
    NATIVE("getCurUserMsg", "", out = TextA(r.GetCurUserMsg())),
    NATIVE("getUserModuleMaskByMId", "u", out = Int(r.GetUserModuleMaskByMId(a.U(0)))),
    NATIVE("isRealTimeEvalMode", "*", out = Bool(r.IsRealTimeEvalMode())),
    NATIVE("getArgToken", "", out = TextA(r.GetArgToken())),
    NATIVE("getDovToken", "", out = TextA(r.GetDovToken())),
    // The key does not fit a 32-bit script integer: its decimal digits are answered.
    NATIVE("getSessionKey", "",
           out = TextU(std::to_string(static_cast<int64_t>(r.GetSessionKey())))),
    NATIVE("getApiUrl", "", out = TextA(r.GetApiUrl())),
    NATIVE("getServerUrl", "", out = TextA(r.GetServerUrl())),
    NATIVE("getTaskListNum", "", out = Int(r.GetTaskListNum())),
    NATIVE("getTaskHistoryListNum", "", out = Int(r.GetTaskHistoryListNum())),
    NATIVE("unreadNotice", "", out = Int(r.GetUnreadNoticeCount())),
    NATIVE("setReadNotice", "i", out = Bool(r.SetReadNotice(a.I(0)))),
    // The page's wrapper passes no argument; one Int, which nothing reads, is accepted too.
    NATIVE("getUserMsgNum", "?i", out = Int(0)),
    NATIVE("userLogout", "", {
      r.SendExamMessage(2, "{\"userId\": " + std::to_string(r.GetCurUserId()) + "}");
      ClearSignedInUser(&r);
      out = Bool(true);
    }),
    // Window.
    NATIVE("setWndMin", "", AskBrowserWindow(kWindowMinimizeMessage); out = Bool(true)),
    NATIVE("setWndDestroy", "", AskBrowserWindow(kWindowDestroyMessage); out = Int(1)),

    // Book choices.
    NATIVE("setUserCurBook", "i", out = Bool(r.SetUserCurBook(a.I(0)))),
    NATIVE("getUserCurBook", "", out = Int(r.GetUserCurBook())),
    NATIVE("setUserCurBookExt", "i", out = Bool(r.SetUserCurBookExt(a.I(0)))),
    NATIVE("getUserCurBookExt", "", out = Int(r.GetUserCurBookExt())),
    NATIVE("setUserCurBookPhonics", "i", out = Bool(r.SetUserCurBookPhonics(a.I(0)))),
    NATIVE("getUserCurBookPhonics", "", out = Int(r.GetUserCurBookPhonics())),
    NATIVE("setUserCurBookExercise", "i", out = Bool(r.SetUserCurBookExercise(a.I(0)))),
    NATIVE("getUserCurBookExercise", "", out = Int(r.GetUserCurBookExercise())),

    // Tips and one-time flags.
    NATIVE("alreadyShowAnswerTips", "", out = Bool(r.AlreadyShowAnswerTips())),
    NATIVE("isShowListentestTips", "", out = Bool(r.IsShowListentestTips())),
    NATIVE("alreadyShowListentestTips", "", out = Bool(r.AlreadyShowListentestTips())),
    NATIVE("isShowTestHistoryTips", "", out = Bool(r.IsShowTestHistoryTips())),
    NATIVE("alreadyShowTestHistoryTips", "", out = Bool(r.AlreadyShowTestHistoryTips())),
    NATIVE("isShowTestVoiceTips", "", out = Bool(r.IsShowTestVoiceTips())),
    NATIVE("alreadyShowTestVoiceTips", "", out = Bool(r.AlreadyShowTestVoiceTips())),
    NATIVE("alreadyShowPqbkOperationTip", "", out = Bool(r.AlreadyShowPqbkOperationTip())),
    NATIVE("alreadyOnceExitTest", "ii", out = Bool(r.AlreadyOnceExitTest(a.I(0), a.I(1)))),
    NATIVE("isShowTestingJump", "i", out = Bool(r.IsShowTestingJump(a.I(0)))),
    NATIVE("alreadyTestingOnce", "i", out = Bool(r.AlreadyTestingOnce(a.I(0)))),
    NATIVE("checkHasPqbk", "", out = Int(r.CheckHasPqbk())),
    NATIVE("setUserJoined", "ii", out = Bool(r.SetUserJoined(a.I(0), a.I(1)))),
    NATIVE("hasActivity", "ii", {
      bool same_city = false;
      out = Bool(r.HasActivity(a.I(0), a.I(1), &same_city));
    }),
    NATIVE("addTrainSpecial", "ii", out = Int(r.AddTrainSpecial(a.I(0), a.I(1)))),

    // Scores, exams and tasks.
    {"saveIntegrationValue", "iiid",
     [](ZavRunner& r, const Args& a, Answer& out) {
       // Only the fourth argument is a score and is cut to one decimal, so 2.37 is passed on as
       // 2.3; the three Ints go through unchanged.
       double fraction = 0;
       if (!Score(a.D(3), &fraction)) return false;
       out = Bool(r.SaveIntegrationValue(a.I(0), a.I(1), a.I(2), fraction));
       return true;
     }},
    {"saveEvalScore", "uiiiidii",
     [](ZavRunner& r, const Args& a, Answer& out) { return SaveScore(r, a, out, 0); }},
    {"saveEvalScoreEx", "uiiiidiiu",
     [](ZavRunner& r, const Args& a, Answer& out) { return SaveScore(r, a, out, 1); }},
    {"savePqbkScore", "uiiiidiiu",
     [](ZavRunner& r, const Args& a, Answer& out) { return SaveScore(r, a, out, 2); }},
    NATIVE("submitTask", "i", out = Bool(r.SubmitTask(a.I(0)))),
    NATIVE("submitActivityTask", "iii",
           out = Bool(r.SubmitActivityTask(a.I(0), a.I(1), a.I(2)))),
    {"sendEvaluationScore", "idduu",
     [](ZavRunner& r, const Args& a, Answer& out) {
       // Both scores have to pass before anything is sent, so one bad value refuses the call as a
       // whole and a half-valid pair never reaches the runner.
       double paper = 0, eval = 0;
       if (!Score(a.D(1), &paper) || !Score(a.D(2), &eval)) return false;
       out = Bool(r.SendEvaluationScore(a.I(0), paper, eval, a.U(3), a.U(4)));
       return true;
     }},
    {"sendEvaluationScoreEx", "iidduuuu",
     [](ZavRunner& r, const Args& a, Answer& out) {
       // The same rule as in sendEvaluationScore, but a second Int comes first here, which moves
       // the scores to indexes 2 and 3 and the texts to 4 through 7.
       double paper = 0, eval = 0;
       if (!Score(a.D(2), &paper) || !Score(a.D(3), &eval)) return false;
       out = Bool(r.SendEvaluationScoreEx(a.I(0), a.I(1), paper, eval, a.U(4), a.U(5), a.U(6),
                                          a.U(7)));
       return true;
     }},
    NATIVE("updateAnswerStr", "iiuu", out = Bool(r.UpdateAnswerStr(a.I(0), a.I(1), a.U(2), a.U(3)))),
    NATIVE("updateAnswerStrByActivity", "iiuu",
           out = Bool(r.UpdateAnswerStrByActivity(a.I(0), a.I(1), a.U(2), a.U(3)))),
    NATIVE("sendExamMessage", "iu", r.SendExamMessage(a.I(0), a.U(1)); out = Bool(true)),
    NATIVE("clearResourceAndRecord", "", out = Bool(r.ClearResourceAndRecord())),
    NATIVE("loadUnitTypeContentMap", "", out = Bool(r.LoadUnitTypeContentMap())),
    NATIVE("getPartAbcUnitInfo", "iiia", {
      // Unit type 7 is a mock test, which answers with its parts.
      out = TextA(a.I(2) == 7 ? r.GetTestUnitInfo(a.I(0), a.I(1), a.A(3))
                              : r.GetPartAbcUnitInfo(a.I(0), a.I(1), a.I(2), a.A(3)));
    }),

    // Utilities.
    NATIVE("createUuid", "*", out = TextU(NewUuidText())),
    NATIVE("Base64encode", "a", {
      const std::string bytes = a.A(0);
      std::vector<char> buffer(static_cast<size_t>(Base64encodeLength(static_cast<int>(bytes.size()))) + 1, 0);
      Base64encode(buffer.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                   static_cast<int>(bytes.size()));
      out = TextU(buffer.data());
    }),
    NATIVE("Base64decode", "a", {
      const std::string text = a.A(0);
      std::vector<unsigned char> buffer(static_cast<size_t>(Base64decodeLength(text.c_str())) + 1, 0);
      const int n = Base64decode(buffer.data(), text.c_str());
      // The decoded bytes are text up to their first zero byte.
      std::string decoded(reinterpret_cast<const char*>(buffer.data()), n > 0 ? static_cast<size_t>(n) : 0);
      out = TextA(decoded.substr(0, decoded.find('\0')));
    }),

    // Units and transfers.
    NATIVE("fileIsExist", "xx", out = Int(r.FileIsExist(a.IntOrZero(0), a.IntOrZero(1)))),
    NATIVE("isUnitZipFileReady", "ii", out = Bool(r.IsUnitZipFileReady(a.I(0), a.I(1)))),
    NATIVE("isDubbingFileReady", "u", out = Bool(r.IsDubbingFileReady(a.U(0)))),
    NATIVE("isWordExUnitZipFileReady", "u", out = Int(r.IsWordExUnitZipFileReady(a.U(0)) ? 1 : 0)),
    NATIVE("clearUnitZipFileMap", "", r.ClearUnitZipFileMap(); out = Bool(true)),
    NATIVE("downloadUnitZipFile", "iian", {
      RefPtr<JsContext> context = Context();
      int32_t percent = 0;
      const std::string key = r.DownloadUnitZipFile(a.I(0), a.I(1), a.A(2), std::string(),
                                                    BrowserId(context), context, a.v[3], &percent);
      out = DownloadAnswer(key, percent);
    }),
    NATIVE("downloadUnitZipFileEx", "iiaan", {
      RefPtr<JsContext> context = Context();
      int32_t percent = 0;
      const std::string key = r.DownloadUnitZipFile(a.I(0), a.I(1), a.A(2), a.A(3),
                                                    BrowserId(context), context, a.v[4], &percent);
      out = DownloadAnswer(key, percent);
    }),
    NATIVE("RemoveUzfDownloadCallback", "iiu",
           out = Bool(r.RemoveUzfDownloadCallback(a.I(0), a.I(1), a.U(2), BrowserId(Context())))),
    NATIVE("RemoveAllUzfDownloadCallback", "",
           out = Bool(r.RemoveAllUzfDownloadCallback(Context()))),
    NATIVE("uploadWavFile", "iuf", {
      RefPtr<JsContext> context = Context();
      out = TextU(r.UploadWavFile(a.I(0), a.U(1), BrowserId(context), context, a.v[2]));
    }),
    NATIVE("getNextUploadResultWav", "u", UserDb db; out = TextU(r.GetNextUploadResultWav(a.U(0)))),
    NATIVE("getNextUploadResultWavJson", "iu", UserDb db;
           out = TextU(r.GetNextUploadResultWavJson(a.I(0), a.U(1)))),
    NATIVE("getTaskUploadStatus", "i", UserDb db; out = TextA(r.GetTaskUploadStatus(a.I(0)))),

    // Microphone and recording.
    NATIVE("isNeedSettingMicrophone", "",
           out = Bool(Recorder() ? Recorder()->IsNeedSettingMicrophone() : true)),
    NATIVE("setMicrophoneVolume", "i",
           out = Bool(Recorder() && Recorder()->SetMicrophoneVolume(a.I(0)))),
    NATIVE("changeMicrophone", "bia",
           out = Bool(Recorder() && Recorder()->ChangeMicrophone(a.B(0), a.I(1), a.A(2)))),
    NATIVE("loadMicrophoneInfo", "",
           out = TextA(Recorder() ? Recorder()->LoadMicrophoneInfo() : std::string())),
    NATIVE("setMicrophoneProcess", "bbbb",
           out = Bool(Recorder() && Recorder()->SetMicrophoneProcess(a.B(0), a.B(1), a.B(2), a.B(3)))),
    NATIVE("saveMicrophoneInfo", "", out = Bool(Recorder() && Recorder()->SaveMicrophoneInfo())),
    NATIVE("getInputLatency", "*", {
      // Both start at 0 because the recorder fills them by reference and is skipped when there is
      // none; the page then gets [0, 0], still a two-element array with the low value first.
      int low = 0, high = 0;
      if (ZavRecording* recorder = Recorder()) recorder->GetInputLatency(low, high);
      Answer array = JsValue::CreateArray(2);
      array->SetValue(0, Int(low));
      array->SetValue(1, Int(high));
      out = array;
    }),
    NATIVE("startRecording", "df", {
      RefPtr<JsContext> context = Context();
      out = TextA(r.StartRecording(a.D(0), BrowserId(context), context, a.v[1]));
    }),
    NATIVE("stopRecording", "u", out = Bool(r.StopRecording(a.U(0), BrowserId(Context())))),

    // Play lists and dubbing.
    NATIVE("NewPlayList", "aa", {
      UserDb db;
      // A list that cannot be stored has no id to answer.
      const std::string id = NewUuidText();
      out = TextU(r.NewPlayList(id, a.A(0), a.A(1)) ? id : std::string());
    }),
    NATIVE("AddWavToPlayList", "aiia", {
      UserDb db;
      std::string wav_url = a.A(3);
      out = Bool(r.AddWavToPlayList(a.A(0), a.I(1), a.I(2), wav_url, false));
    }),
    NATIVE("RenamePlayList", "aa", UserDb db; out = Bool(r.RenamePlayList(a.A(0), a.A(1)))),
    NATIVE("ClearPlayList", "a", UserDb db; out = Bool(r.ClearPlayList(a.A(0)))),
    NATIVE("DelPlayList", "a", UserDb db; out = Bool(r.DelPlayList(a.A(0)))),
    NATIVE("DelWavFromPlayList", "i", UserDb db; out = Bool(r.DelWavFromPlayList(a.I(0)))),
    NATIVE("JoinWavFiles", "iiaa",
           out = Bool(r.JoinWavFiles(a.I(0), a.I(1), SplitString(a.A(2), ";", false), a.A(3)))),
    {"PublishDubbingData", "iaiud",
     [](ZavRunner& r, const Args& a, Answer& out) {
       // Checked before the database scope opens, so a refused score never touches the user's
       // database.
       double fraction = 0;
       if (!Score(a.D(4), &fraction)) return false;
       // Never used by name, yet it must stay: the scope has to be open before the runner is
       // called and lasts until the lambda returns, which covers the whole operation. The other
       // rows that declare a UserDb rely on the same order.
       UserDb db;
       // The cut to one decimal is done in double and only its result is narrowed to float; 9.87
       // becomes 9.8 and then the float nearest to it.
       out = Bool(r.PublishDubbingData(a.I(0), a.A(1), a.I(2), a.U(3), static_cast<float>(fraction)));
       return true;
     }},
    NATIVE("UpdatePublishDubbingData", "iai", UserDb db;
           out = Bool(r.UpdatePublishDubbingData(a.I(0), a.A(1), a.I(2)))),

    // Libraries.
    NATIVE("hitCountLstLibItem", "i", out = Bool(r.HitCountLstLibItem(a.I(0)))),
    NATIVE("hitCountLexLibItem", "i", out = Bool(r.HitCountLexLibItem(a.I(0)))),
    NATIVE("hitCountGramLibItem", "i", out = Bool(r.HitCountGramLibItem(a.I(0)))),
    NATIVE("getNeedDownloadLstLibsInfo", "", out = TextA(r.GetNeedDownloadLstLibsInfo())),
    NATIVE("getNeedDownloadLstItemsInfo", "", out = TextA(r.GetNeedDownloadLstItemsInfo())),
    NATIVE("getLstlibItemsCountForUser", "", out = Int(r.GetLstlibItemsCountForUser())),
    NATIVE("getNeedDownloadLexLibsInfo", "", out = TextA(r.GetNeedDownloadLexLibsInfo())),
    NATIVE("getNeedDownloadLexItemsInfo", "", out = TextA(r.GetNeedDownloadLexItemsInfo())),
    NATIVE("getLexlibItemsCountForUser", "", out = Int(r.GetLexlibItemsCountForUser())),
    NATIVE("getNeedDownloadGramLibsInfo", "", out = TextA(r.GetNeedDownloadGramLibsInfo())),
    NATIVE("getNeedDownloadGramItemsInfo", "", out = TextA(r.GetNeedDownloadGramItemsInfo())),
    NATIVE("getGramlibItemsCountForUser", "", out = Int(r.GetGramlibItemsCountForUser())),

    // Text fragments of units and activities.
    NATIVE("getInnerTplFmtHtml", "ii", out = TextA(r.GetInnerTplFmtHtml(a.I(0), a.I(1)))),
    NATIVE("getInnerTplFmtHtml_L2", "iii",
           out = TextA(r.GetInnerTplFmtHtml_L2(a.I(0), a.I(1), a.I(2)))),
    NATIVE("getActivityInnerTplFmtHtml", "a", out = TextA(r.GetActivityInnerTplFmtHtml(a.A(0)))),
    NATIVE("getActivityInnerTplFmtHtml_L2", "ai",
           out = TextA(r.GetActivityInnerTplFmtHtml_L2(a.A(0), a.I(1)))),
};

#undef NATIVE

// The pointer leads into the static table, so it stays valid and is not to be freed; null means
// the name is unknown. IsAppNative and RunAppNative both ask here and so cannot disagree on which
// names exist. The scan is linear, and its cost grows with the table.
const Native* Find(const std::string& name) {
  for (const Native& n : kNatives)
    if (name == n.name) return &n;
  return nullptr;
}

}  // namespace

// True says only that the name has a row. RunAppNative can still answer false for it when there is
// no runner, the arguments do not fit or the body refuses a score.
bool IsAppNative(const std::string& name) { return Find(name) != nullptr; }

// Finds the row, checks the arguments and runs the body on the runner. For getUserMsgNum with the
// kinds "?i", the list [5] passes and answers 0, while ["5"] fails the check because a string is
// not an Int, and so does [5, 6] because it is too long.
bool RunAppNative(const std::string& name, const JsValueList& args, RefPtr<JsValue>& retval) {
  const Native* native = Find(name);
  ZavRunner* runner = ZavRunner::Get();
  // The order counts: `||` stops at the first failure, so the kinds are read only from a row that
  // was found, and no argument is looked at without a runner.
  if (!native || !runner || !ArgumentsHold(native->kinds, args)) return false;
  // The body writes to a local answer, and `retval` takes it over only after the body has returned
  // true, so a refusal inside the body leaves the caller's value as it was.
  Answer out;
  if (!native->body(*runner, Args{args}, out)) return false;
  retval = out;
  return true;
}

// Resets the runner's sign-in state field by field, while the runner itself stays in use; a null
// runner is accepted and nothing happens. A caller that still needs the user's id has to read it
// first. Any new field filled at sign-in needs its reset here as well, or it would survive into
// the next user's session.
void ClearSignedInUser(ZavRunner* runner) {
  if (!runner) return;
  runner->SetLoggedIn(false);
  runner->ClearArgToken();
  runner->ClearDovToken();
  // The empty state is not the same for all fields: the id and the order type go to -1, the
  // session key to 0 and the texts to empty strings. Code that tests for a missing user must
  // therefore not expect an id of 0.
  runner->SetCurUserId(-1);
  runner->SetSessionKey(0);
  runner->SetCurUserGradeName("");
  runner->SetCurUserName("");
  runner->SetCurUserArea("");
  runner->SetCurUserCityId("");
  runner->SetCurUserMsg("");
  runner->SetCurUserOrderType(-1);
  runner->ClearUserModules();
  runner->SetOssInfo("", "", "", "");
  runner->SetReloginCredentials("", "", false);
}

}  // namespace zavenko
