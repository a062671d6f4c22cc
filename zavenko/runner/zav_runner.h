// The native side's application object: one instance per process that runs the program's
// native code (the browser process and each renderer), reached through ZavRunner::Get.
// It owns the start-up settings, session flags and tokens, the signed-in user's state, the
// unit-file map, the two database connections, the six job pools and the handle pools.
//
// Threads: the browser's UI, IO and file threads, the pool workers and the main thread at
// start-up and shutdown all call in. Every member that one thread writes while another reads
// is either atomic or guarded by the lock named beside it; getters of texts hand out copies.
// The data operations (those of the zav_records_ files and of the per-user and installation
// data) may come from any thread. Each answers its neutral result (false, 0, -1, "" or "[]")
// when its database is not open, as always in a renderer outside a RendererUserDbScope, or
// when the database layer fails; their texts in and out are the program's narrow text.
//
// The class is a map of the core's files: its declarations are grouped by the file that
// defines them, each group headed by that file's name, zav_runner.cpp first and the others
// in the order of their names. The public groups come first, then the private methods in the
// same order, then the data members. Accessors defined here in the header sit with
// zav_runner.cpp, except a getter whose setter a file defines, which sits beside it.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"
#include "zavenko/runner/zav_browser_ref.h"
#include "zavenko/runner/zav_clock_sync.h"
#include "zavenko/runner/zav_eval_params.h"
#include "zavenko/runner/zav_job_info.h"
#include "zavenko/util/critical_section_lock.h"

namespace sql {
class Database;
}  // namespace sql

namespace zavenko {

namespace engine {
template <typename T>
class RefPtr;
class JsContext;
class JsValue;
class ProcessMessage;
}  // namespace engine

// One unit known to be on disk (or, in a renderer, being downloaded).
struct UnitZipFileState {
  int32_t unitType = 0;
  int32_t unitId = 0;
  std::string folder;
  bool ready = false;
  int32_t percent = 0;
};

// Object-storage settings from the login reply; the access key stays in memory only.
struct OssInfo {
  std::string accessId;
  std::string accessKey;
  std::string bucketName;
  std::string workDir;
};

// True for the parameters that the FindEvalParams lookups answer when nothing matches
// (zav_runner_user.cpp).
bool IsDefaultEvalParams(const EvalParams& params);

// The update checker of the browser shell; the core asks it to look quietly, and the version
// handlers hand it what the server said about a newer version (it only reports one).
class UpdateChecker {
 public:
  virtual ~UpdateChecker() = default;
  // True when the checker took the version as a newer one.
  virtual bool OfferNewVersion(bool force, const std::string& version,
                               const std::string& update_url, const std::string& remark) {
    return false;
  }
  virtual void CheckUpdateWithoutUi() = 0;
};

// The password sign-in that a lost session key is recovered with. It answers true and the
// reply's session key (0 when the reply carried none) when the reply checked.
using ReloginFunction =
    std::function<bool(const std::string& server_url, const std::string& user_name,
                       const std::string& password, bool remember, uint64_t* session_key)>;

// The task function of the worker pools: it receives the job id as its argument.
using JobFunction = void (*)(void* job_id_arg);
inline int32_t JobIdFromArg(void* arg) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(arg));
}

class ZavRecording;

class ZavRunner {
 public:
  // zav_runner.cpp: construction, the registered instance, the start-up settings, the session
  // flags, the server's configuration and the new-version info.
  ZavRunner();
  ~ZavRunner();
  ZavRunner(const ZavRunner&) = delete;
  ZavRunner& operator=(const ZavRunner&) = delete;

  // The instance of this process, or null when none was constructed or it has been destroyed.
  static ZavRunner* Get();

  void SetAppDir(const std::string& dir);
  std::string GetAppDir() const;
  void SetServerUrl(const std::string& url);
  std::string GetServerUrl() const;
  void SetApiUrl(const std::string& url);
  std::string GetApiUrl() const;
  void SetClientVersion(const std::string& version);
  std::string GetClientVersion() const;
  std::string GetWebSiteUrl() const;
  // The object-storage work folder when set, else the server base address.
  std::string GetResourceUrl() const;
  std::string GetAccessToken() const;  // Never set: always empty.

  // Set by the renderer start-up; a renderer opens no database but the signed-in user's, and
  // that one only inside a RendererUserDbScope.
  void SetRendererProcess(bool renderer) { renderer_ = renderer; }
  bool IsRendererProcess() const { return renderer_; }

  bool IsNetOnLine();
  void SetNetOnLine(bool online);
  bool IsDebugMode() const { return debug_; }
  void SetDebugMode(bool on) { debug_ = on; }
  bool IsLoggedIn() const { return logged_in_; }
  void SetLoggedIn(bool on) { logged_in_ = on; }
  bool IsBookListSynced() const { return book_list_synced_; }
  void SetBookListSynced(bool on) { book_list_synced_ = on; }
  bool IsListenLibChecked() const { return listen_lib_checked_; }
  void SetListenLibChecked(bool on) { listen_lib_checked_ = on; }
  bool IsLexiconLibChecked() const { return lexicon_lib_checked_; }
  void SetLexiconLibChecked(bool on) { lexicon_lib_checked_ = on; }
  bool IsGrammarLibChecked() const { return grammar_lib_checked_; }
  void SetGrammarLibChecked(bool on) { grammar_lib_checked_ = on; }
  void SetExternalUnitSource(bool external) { external_unit_source_ = external; }
  bool IsExternalUnitSource() const { return external_unit_source_; }

  // Server configuration texts and switches.
  std::string GetXfAppId() const;
  void SetXfAppId(const std::string& id);
  bool IsXfSpeechEvaluationForTaskEnable() const { return xf_task_enable_; }
  void SetXfSpeechEvaluationForTaskEnable(bool on) { xf_task_enable_ = on; }
  bool IsXfSpeechEvaluationForActivityEnable() const { return xf_activity_enable_; }
  void SetXfSpeechEvaluationForActivityEnable(bool on) { xf_activity_enable_ = on; }
  bool IsXfSpeechEvaluationForTrainingEnable() const { return xf_training_enable_; }
  void SetXfSpeechEvaluationForTrainingEnable(bool on) { xf_training_enable_ = on; }
  bool IsAppEvaluationDebug() const { return app_eval_debug_; }
  void SetAppEvaluationDebug(bool on) { app_eval_debug_ = on; }
  bool IsMscLoggedIn() const { return msc_logged_in_; }
  void SetMscLoggedIn(bool on) { msc_logged_in_ = on; }

  // Cloud-evaluation state, kept for the cloud evaluation wrapper.
  bool IsStEvalDone() const { return st_eval_done_; }
  void SetStEvalDone(bool done) { st_eval_done_ = done; }
  std::string GetStEvalResult() const;
  void SetStEvalResult(const std::string& result);
  std::string GetStAppKey() const;
  void SetStAppKey(const std::string& key);
  std::string GetStSecretKey() const;
  void SetStSecretKey(const std::string& key);
  bool GetStEvalSwitch1() const { return st_eval_switch1_; }
  bool GetStEvalSwitch2() const { return st_eval_switch2_; }

  // New-version info of the updater set-up.
  void SetNewVersionInfo(bool has_new_version, const std::string& version_no,
                         const std::string& version_remark);
  // {"versionNo":"...","versionRemark":"..."}, compact.
  std::string GetNewVersionInfo() const;
  bool HasNewVersion() const;
  void SetUpdateChecker(UpdateChecker* checker) { update_checker_ = checker; }
  void CheckUpdateWithoutUi();
  // Hands a version the server named to the update checker; false without one. Any thread.
  bool OfferNewVersion(bool force, const std::string& version, const std::string& update_url,
                       const std::string& remark);

  // zav_eval_report.cpp: the evaluation report to the exam-lockdown window.
  // Message 110 for one scored answer; always true.
  bool SendEvalResultToExamWindow(int32_t unit_type, int32_t unit_id, const std::string& sen_id,
                                  const std::string& wav_file_name,
                                  const std::string& dat_file_name, double score, int32_t eval_type,
                                  int32_t spend_time);
  bool SendEvalResultToExamWindowEx(const std::string& unit_type, const std::string& unit_id,
                                    const std::string& sen_id, const std::string& wav_file_name,
                                    const std::string& dat_file_name, double score,
                                    int32_t eval_type, int32_t spend_time);

  // zav_mp3_decoder.cpp: MP3 files of the unit downloads to WAV files.
  // Decodes the MP3 at `mp3_path` into a 16-bit WAV at `wav_path` with the MP3's own rate and
  // channels; one decode at a time. 0 on success, -1 otherwise (no WAV is left then).
  int DecodeMp3ToWav(const std::string& mp3_path, const std::string& wav_path);

  // zav_records_dubbing.cpp: publishing a dubbing.
  // Makes the dubbing's MP3 for upload (and its copy in "film_wav_dl") and stores the user's
  // track row of the unit as ready and unpublished; false, with nothing marked, when no MP3
  // could be made.
  bool PublishDubbingData(int32_t unit_id, const std::string& public_name, int32_t public_type,
                          const std::string& mp3_file, float fraction);
  bool UpdatePublishDubbingData(int32_t unit_id, const std::string& public_name,
                                int32_t public_type);

  // zav_records_exam.cpp: exam scores and answers, and the count of exams still open.
  bool SendEvaluationScore(int32_t paper_id, double paper_score, double eval_score,
                           const std::string& eval_score_detail, const std::string& report_content);
  bool SendEvaluationScoreEx(int32_t test_id, int32_t paper_id, double paper_score,
                             double eval_score, const std::string& eval_score_detail,
                             const std::string& report_content, const std::string& result_content,
                             const std::string& answer);
  bool UpdateAnswerStr(int32_t test_id, int32_t paper_id, const std::string& answer,
                       const std::string& result_content);
  bool UpdateAnswerStrByActivity(int32_t test_id, int32_t paper_id, const std::string& answer,
                                 const std::string& result_content);
  bool UpdateAnswerStrByTask(int32_t task_id, int32_t unit_id, int32_t unit_type,
                             int32_t action_type, double paper_score, double eval_score,
                             const std::string& eval_score_detail, const std::string& answer,
                             const std::string& result_content, bool is_report_empty);
  bool AddTaskAnswerStr(int32_t task_id, int32_t unit_id, int32_t unit_type, int32_t action_type,
                        double paper_score, double eval_score, const std::string& answer);
  int32_t CheckHasPqbk();

  // zav_records_join.cpp: joined recordings.
  // Joins the listed sound files of a unit folder into the WAV `dest_file` there, in the
  // inputs' own rate and channels (all inputs must share them); made afresh on every call.
  bool JoinWavFiles(int32_t unit_id, int32_t unit_type, const std::vector<std::string>& file_list,
                    const std::string& dest_file);

  // zav_records_mp3.cpp: a result's recordings as MP3 files for the upload queue.
  // Turns a result's listed recordings into MP3 files under "task_wav_up/<resultUuid>" and
  // stores the list; false when `flag` is 0, the UUID is not a plain name, a recording does
  // not encode or the row is not found and updated.
  bool TaskWavSave(std::string result_uuid, int flag, const std::string& item_list);

  // zav_records_partabc.cpp: the oral test's part units and mock tests as JSON.
  std::string GetPartAbcUnitInfo(int32_t obj_id, int32_t unit_id, int32_t unit_type,
                                 const std::string& grade_key);
  std::string GetTestUnitInfo(int32_t obj_id, int32_t test_id, const std::string& grade_key);

  // zav_records_playlist.cpp: play lists of unit sound files.
  // False for bad arguments, a closed database or a failed write, which then leaves nothing
  // half done.
  bool NewPlayList(const std::string& play_list_id, const std::string& play_list_name,
                   const std::string& cloned_play_list_id);
  // `wav_url` becomes its file name; the file must be in the unit's folder.
  bool AddWavToPlayList(const std::string& play_list_id, int32_t unit_id, int32_t unit_type,
                        std::string& wav_url, bool keep_existing);
  bool DelWavFromPlayList(int32_t key_id);
  bool RenamePlayList(const std::string& play_list_id, const std::string& play_list_name);
  bool DelPlayList(const std::string& play_list_id);
  bool ClearPlayList(const std::string& play_list_id);

  // zav_records_results.cpp: result rows of scored answers and their recordings.
  // "pending_wav/<name>.wav" when that file exists, else "temp/<name>.wav"; "" for a name
  // that is not a plain file name.
  std::string GetRecordingPath(const std::string& name);
  std::string SaveEvalScore(const std::string& result_uuid, int32_t obj_id, int32_t unit_id,
                            int32_t unit_type, int32_t action_type, double score, int32_t state,
                            int32_t file_no);
  std::string SaveEvalScoreEx(const std::string& result_uuid, int32_t obj_id, int32_t unit_id,
                              int32_t unit_type, int32_t action_type, double score, int32_t state,
                              int32_t file_no, const std::string& send_data);
  std::string SavePqbkScore(const std::string& result_uuid, int32_t obj_id, int32_t unit_id,
                            int32_t unit_type, int32_t action_type, double score, int32_t state,
                            int32_t file_no, const std::string& send_data);

  // zav_records_submit.cpp: task and activity submission.
  bool SubmitTask(int32_t task_id);
  bool SubmitActivityTask(int32_t activity_id, int32_t stage_id, int32_t res_group_id);

  // zav_records_unitmap.cpp: the unit content map, the book-name map and the lesson map.
  struct UnitContentInfo {
    std::string unitName;
    std::string content;
  };
  struct LessonInfo {
    std::string bookName;
    std::string lessonName;
  };
  bool LoadUnitTypeContentMap();
  bool GetBookName(int32_t book_id, std::string& name);
  bool GetLessonInfo(int32_t lesson_id, std::string& book_name, std::string& lesson_name);
  bool GetUnitInfo(int32_t unit_id, int32_t unit_type, std::string& unit_name,
                   std::string& content);
  std::string GetTaskRemark(int32_t task_id);

  // zav_records_upload.cpp: the upload queue of result WAV names.
  // Rebuilds the upload map from the database; always true.
  bool LoadResultWavList();
  // Finishes `pre_finished` (a result WAV name, or "") and answers the next name, or "".
  std::string GetNextUploadResultWav(const std::string& pre_finished);
  // The same, answering {"uploadid":<id>,"nextresultwav":"<name>" }.
  std::string GetNextUploadResultWavJson(int32_t upload_id, const std::string& pre_finished);
  bool HasUploadJobs();
  // Empties the upload map (shutdown).
  void ClearUploadMap();

  // zav_records_upload_status.cpp: upload progress and the upload state of a task's results.
  // The progress summary into `out`; true when it was computed and the map holds an entry.
  bool HasUploadJobsJson(std::string& out);
  // [{"id":..,"isUploaded":..,"isUploadedWav":..},...] of the task's results.
  std::string GetTaskUploadStatus(int32_t task_id);

  // zav_records_videomix.cpp: the user's recording mixed into a unit's video.
  // Mixes the user's recording over a dubbing unit's (types 13, 131, 41) or an activity
  // resource's background music into its video; the served address of the new video in
  // "temp", or "" when any input is missing or the encoder did not finish it. The three
  // names are taken as file names; missing ones are read from the unit data.
  std::string PrepareMixedMp3ToMp4(int32_t unit_id, int32_t unit_type, std::string& recording,
                                   std::string& background, std::string& video);
  std::string PrepareActivityMixedMp3ToMp4(int32_t unused, const std::string& file_id,
                                           std::string& recording, std::string& background,
                                           std::string& video);

  // zav_runner_books.cpp: the signed-in account's four current book choices.
  bool SetUserCurBook(int32_t book_id);
  int32_t GetUserCurBook();
  bool SetUserCurBookExt(int32_t book_id);
  int32_t GetUserCurBookExt();
  bool SetUserCurBookPhonics(int32_t book_id);
  int32_t GetUserCurBookPhonics();
  bool SetUserCurBookExercise(int32_t book_id);
  int32_t GetUserCurBookExercise();

  // zav_runner_browser_startup.cpp: the browser process's start-up, in the library
  // zav_runner_browser, which the browser program links.
  // On the main thread, after SetArgToken and the settings and before the first window. The
  // local steps (folders, the unit map from disk, the pools) are done on return; the pings
  // and the unit-change request follow among the network checks.
  void Initialize(const std::string& token);

  // zav_runner_clear.cpp: a clean start for the signed-in user.
  // Empties the user's records and the shared catalogues and deletes the downloaded units,
  // images and waiting recordings; unit downloads are held off and awaited first. True only
  // when everything was cleared.
  bool ClearResourceAndRecord();

  // zav_runner_clock.cpp: hand-over tokens, the clock check and the server time.
  // Holds `token` as the hand-over token and drops the dov token at once, then checks the
  // clock against the time server (up to three short tries) among the network checks, so
  // neither the start-up's window nor a hand-over's sender waits for the time server.
  void SetArgToken(const std::string& token);
  std::string GetArgToken() const;
  void ClearArgToken();
  void SetDovToken(const std::string& token);
  std::string GetDovToken() const;
  void ClearDovToken();
  // Only the first plausible value (IsPlausibleServerTime) counts for the life of the process.
  void SetServerTime(int64_t seconds);
  int64_t GetServerTime();
  static int32_t NextRequestCounter();
  // Where the clock check asks and what it does with a clock that is off. The default
  // setter only logs: the operating system's time service keeps the machine clock.
  void SetTimeServer(const TimeServer& server);
  void SetClockSetter(ClockSetter setter);

  // zav_runner_db.cpp: the two database connections.
  // While one is alive on a thread, a renderer's data operations on that thread reach the
  // signed-in user's database: the natives of play lists, dubbing and the upload queue,
  // which the pages have no other way to. The file is used as the browser left it (never
  // created or migrated here), and SQLite waits out the browser's locks (the busy time-out).
  // Scopes nest; they change nothing in the browser process.
  class RendererUserDbScope {
   public:
    RendererUserDbScope();
    ~RendererUserDbScope();
    RendererUserDbScope(const RendererUserDbScope&) = delete;
    RendererUserDbScope& operator=(const RendererUserDbScope&) = delete;

   private:
    const bool previous_;
  };
  // Never null; opened and brought up to date on first use in the browser process. In a
  // renderer "sys.db" stays closed, and so does the user's file outside a
  // RendererUserDbScope.
  sql::Database* GetSysDb();
  sql::Database* GetUserDb();
  // Closes both connections (shutdown).
  void CloseDatabases();

  // zav_runner_exam.cpp: exam-window messages.
  // Any thread: the message is queued on the exam-message pool and sent by one of its
  // workers; it is lost when the pool refuses it or no exam window listens.
  void SendExamMessage(int32_t msg_id, const std::string& text);

  // zav_runner_flags.cpp: one-time flags of the start page and the contests, and notices.
  bool IsShowPrizeNewIcon();
  bool AlreadyShowPrizeNewIcon();
  bool IsUserJoined(int32_t activity_id, int32_t stage_id);
  bool SetUserJoined(int32_t activity_id, int32_t stage_id);
  // Every joined stage at once, for a page that lists many: IsUserJoined(a, s) is whether
  // the set holds JoinedStageKey(a, s). Empty where IsUserJoined answers false.
  std::set<std::string> GetJoinedStageKeys();
  static std::string JoinedStageKey(int32_t activity_id, int32_t stage_id);
  // The same set as (activity, stage) pairs, for a list that looks up hundreds of stages
  // without a key made for each: IsUserJoined(a, s) is whether it holds (a, s).
  std::set<std::pair<int32_t, int32_t>> GetJoinedStages();
  int32_t GetUnreadNoticeCount();
  bool SetReadNotice(int32_t msg_id);

  // zav_runner_fragments.cpp: inner fragments of the reading pop-up.
  // A unit's (or an activity resource's) clauses through the page fragment template
  // "rorivivozu/pop_reading_ifm_inner.fmt", "" when that template is missing; the _L2 forms
  // answer one clause's word spans and need no template. A file id that is not a plain name
  // answers "".
  std::string GetInnerTplFmtHtml(int32_t unit_id, int32_t unit_type);
  std::string GetInnerTplFmtHtml_L2(int32_t unit_id, int32_t clause_id, int32_t unit_type);
  std::string GetActivityInnerTplFmtHtml(const std::string& file_id);
  std::string GetActivityInnerTplFmtHtml_L2(const std::string& file_id, int32_t clause_id);

  // zav_runner_integration.cpp: integration values.
  bool SaveIntegrationValue(int32_t action_type, int32_t relation_id, int32_t level,
                            double fraction);
  double GetIntegrationValue(int32_t action_type, int32_t relation_id);
  double GetPendingIntegrationValue(int32_t action_type, int32_t relation_id);

  // zav_runner_library.cpp: the three resource libraries.
  // Library lists are compact JSON arrays; counts are ready items of the user's grade.
  std::string GetNeedDownloadLstLibsInfo();
  std::string GetNeedDownloadLstItemsInfo();
  int32_t GetLstlibItemsCountForUser();
  bool HitCountLstLibItem(int32_t item_key);
  std::string GetNeedDownloadLexLibsInfo();
  std::string GetNeedDownloadLexItemsInfo();
  int32_t GetLexlibItemsCountForUser();
  bool HitCountLexLibItem(int32_t item_key);
  std::string GetNeedDownloadGramLibsInfo();
  std::string GetNeedDownloadGramItemsInfo();
  int32_t GetGramlibItemsCountForUser();
  bool HitCountGramLibItem(int32_t item_key);
  // `folder` is a relative path below "unit_zip_dl" made of plain names; others answer false.
  bool IsWordExUnitZipFileReady(const std::string& folder);

  // zav_runner_logins.cpp: remembered logins, the last signed-in account and the current user.
  std::string GetLoginInfo();
  void SetLastLoginUserId(int32_t user_id);
  void SetCurUserId(int32_t user_id);
  int32_t GetCurUserId() const { return cur_user_id_; }
  std::string GetCurUserInfo();
  void ClearCurUserPassword();

  // zav_runner_menu.cpp: the menu text, known contest stages and special-training counts.
  bool GetMenuString(std::string* text);
  void SetMenuString(const std::string& text);
  bool HasActivity(int32_t activity_id, int32_t stage_id, bool* same_city);
  int32_t AddTrainSpecial(int32_t unit_id, int32_t done_count);

  // zav_runner_payload.cpp: payload files of large page texts.
  // Writes the payload as UTF-8 to "temp/<uuid>.data" and answers the UUID, or "" when the
  // file could not be written completely (nothing is left behind then).
  std::string SavePayloadToTempFile(const std::u16string& payload);
  // The payload saved under `uuid`; empty for a missing file or a name that is not a UUID.
  std::u16string LoadPayloadFromTempFile(const std::string& uuid);

  // zav_runner_pools.cpp: the six job pools, their job records, the handle pools and the
  // network checks.
  // Creates the general handle pool of 4 and the six job pools in their fixed order. Their
  // threads and handles start with their first use; a pool whose start fails refuses the
  // job or handle asked for.
  void CreateJobPools();

  // Process-wide, unique across the six pools; the first id is 1.
  static int32_t NextJobId();

  CURL* AcquireCurlHandle();
  bool ReleaseCurlHandle(CURL* handle);

  bool PostWavUploadJob(const std::string& msg_name, BrowserRef browser, JobFunction job,
                        int32_t user_id, const std::string& uuid,
                        const std::u16string& recording_name, const std::string& file_path,
                        int32_t upload_id);
  UploadJobInfo* GetWavUploadJob(int32_t job_id);
  void RemoveWavUploadJob(int32_t job_id);
  CURL* AcquireWavUploadCurl();
  bool ReleaseWavUploadCurl(CURL* handle);
  void StopWavUploadPool();

  bool PostUnitDownloadJob(const std::string& msg_name, BrowserRef browser, JobFunction job,
                           int32_t number1, int32_t number2, const std::string& text1,
                           const std::string& text2);
  JobInfo* GetUnitDownloadJob(int32_t job_id);
  void RemoveUnitDownloadJob(int32_t job_id);
  CURL* AcquireUnitDownloadCurl();
  bool ReleaseUnitDownloadCurl(CURL* handle);
  void StopUnitDownloadPool();

  bool PostEvalJob(const std::string& msg_name, BrowserRef browser, JobFunction job,
                   int32_t number1, int32_t number2, const std::string& text1,
                   const std::string& text2);
  JobInfo* GetEvalJob(int32_t job_id);
  void RemoveEvalJob(int32_t job_id);
  void StopEvalPool();

  bool PostRecordJob(const std::string& msg_name, BrowserRef browser, JobFunction job,
                     const std::string& callback_key, int32_t browser_id, double seconds);
  RecordJobInfo* GetRecordJob(int32_t job_id);
  void RemoveRecordJob(int32_t job_id);
  void StopRecordPool();

  bool PostExamMsgJob(const std::string& msg_name, BrowserRef browser, JobFunction job,
                      int32_t message_id, const std::string& text);
  ExamMsgJobInfo* GetExamMsgJob(int32_t job_id);
  void RemoveExamMsgJob(int32_t job_id);
  void StopExamMsgPool();

  bool PostIfcDownloadJob(JobFunction job, int32_t number, const std::string& url);
  IfcJobInfo* GetIfcDownloadJob(int32_t job_id);
  void RemoveIfcDownloadJob(int32_t job_id);
  CURL* AcquireIfcDownloadCurl();
  bool ReleaseIfcDownloadCurl(CURL* handle);
  void StopIfcDownloadPool();
  // Refuses new interface-cache jobs and waits up to `timeout_ms` for the filed ones to end;
  // false (and nothing held) when they did not. Each true needs one resume.
  bool HoldIfcDownloads(int64_t timeout_ms);
  void ResumeIfcDownloads();

  // Stops and frees the general handle pool.
  void FreeGeneralCurlPool();

  // Returns once the network checks posted so far have ended (Shutdown drops those still
  // queued instead).
  void WaitForNetChecks();

  // zav_runner_relays.cpp: the renderer's relays of long-running page work.
  // The page callbacks of unit downloads, recording uploads and recordings made in this
  // renderer, kept by callback key and browser id and called inside their own context.
  // RENDERER thread only, except DispatchRecordingMessage (any thread).
  std::string DownloadUnitZipFile(int32_t unit_type, int32_t unit_id,
                                  const std::string& remote_path, const std::string& extra,
                                  int32_t browser_id,
                                  const engine::RefPtr<engine::JsContext>& context,
                                  const engine::RefPtr<engine::JsValue>& function,
                                  int32_t* percent);
  void OnUzfDownloadMessage(const engine::RefPtr<engine::ProcessMessage>& message);
  bool RemoveUzfDownloadCallback(int32_t unit_type, int32_t unit_id, const std::string& key,
                                 int32_t browser_id);
  bool RemoveAllUzfDownloadCallback(const engine::RefPtr<engine::JsContext>& context);
  std::string UploadWavFile(int32_t upload_id, const std::string& recording_name,
                            int32_t browser_id, const engine::RefPtr<engine::JsContext>& context,
                            const engine::RefPtr<engine::JsValue>& function);
  void OnWavUploadMessage(const engine::RefPtr<engine::ProcessMessage>& message);
  bool RemoveWavUploadCallbacks(const engine::RefPtr<engine::JsContext>& context);
  std::string StartRecording(double seconds, int32_t browser_id,
                             const engine::RefPtr<engine::JsContext>& context,
                             const engine::RefPtr<engine::JsValue>& function);
  bool StopRecording(const std::string& key, int32_t browser_id);
  void OnRecordingMessage(const std::string& key, int32_t browser_id,
                          const engine::RefPtr<engine::ProcessMessage>& message);
  bool RemoveRecordingCallbacks(const engine::RefPtr<engine::JsContext>& context);
  void DispatchRecordingMessage(const engine::RefPtr<engine::ProcessMessage>& message);

  // zav_runner_render.cpp: the page rendering entry.
  // The HTML of the template's controller for `query`; "" when the file is missing or no
  // controller serves its name. Exceptions of the controller reach the caller.
  std::string RenderTplPage(const std::string& template_path, const std::string& query);

  // zav_runner_startup.cpp: the renderer's start-up and both processes' shutdowns.
  // The renderer's pair runs in the renderer application object's constructor and
  // destructor, Shutdown on the browser's main thread after the engine has stopped. A
  // renderer never opens the databases, pings or checks the clock; its local steps (folders,
  // the unit map from disk, the pools) are done on return.
  void InitializeRenderer(const std::string& token);
  void Shutdown();
  void ShutdownRenderer();
  // The vendor evaluation layer's log-out; Shutdown calls it only while the MSC flag is set.
  void SetMscLogoutFunction(std::function<void()> logout);

  // zav_runner_sync.cpp: sync time stamps of the installation and the signed-in user.
  std::string GetZipLogTimeStamp();
  void SetZipLogTimeStamp(const std::string& stamp);
  std::string GetBookCatalogTimeStamp();
  void SetBookCatalogTimeStamp(const std::string& stamp);
  std::string GetBookExerciseTimeStamp();
  void SetBookExerciseTimeStamp(const std::string& stamp);
  std::string GetPartAbcCatalogTimeStamp();
  void SetPartAbcCatalogTimeStamp(const std::string& stamp);
  std::string GetEvaluationTimeStamp();
  void SetEvaluationTimeStamp(const std::string& stamp);
  std::string GetTestCatalogTimeStamp();
  void SetTestCatalogTimeStamp(const std::string& stamp);
  std::string GetTestHistoryTimeStamp();
  void SetTestHistoryTimeStamp(const std::string& stamp);
  std::string GetFilmTrackCatalogTimeStamp();
  void SetFilmTrackCatalogTimeStamp(const std::string& stamp);
  std::string GetFilmSharedTrackTimeStamp();
  void SetFilmSharedTrackTimeStamp(const std::string& stamp);
  std::string GetTaskListTimeStamp();
  void SetTaskListTimeStamp(const std::string& stamp);
  std::string GetTaskRemarkTimeStamp();
  void SetTaskRemarkTimeStamp(const std::string& stamp);
  std::string GetResultListTimeStamp();
  void SetResultListTimeStamp(const std::string& stamp);

  // zav_runner_taskcount.cpp: counts of open tasks and of one day's practice.
  int32_t GetTaskListNum();
  int32_t GetTaskHistoryListNum();
  bool GetTaskListNums(int32_t* current, int32_t* history);
  // `day` is eight digits (YYYYMMDD); any other text answers false.
  bool GetDayAverageScore(int32_t* count, double* average, const std::string& day);

  // zav_runner_tips.cpp: one-time tips of the exam and listening-test pages, and exam flags.
  bool AlreadyShowAnswerTips();
  bool IsShowListentestTips();
  bool AlreadyShowListentestTips();
  bool IsShowTestHistoryTips();
  bool AlreadyShowTestHistoryTips();
  bool IsShowTestVoiceTips();
  bool AlreadyShowTestVoiceTips();
  bool AlreadyShowPqbkOperationTip();
  bool AlreadyOnceExitTest(int32_t test_id, int32_t paper_id);
  bool IsShowTestingJump(int32_t test_id);
  bool AlreadyTestingOnce(int32_t test_id);

  // zav_runner_unitmap.cpp: the unit-file map.
  bool IsUnitZipFileReady(int32_t unit_type, int32_t unit_id);
  void MarkUnitZipFileReady(int32_t unit_type, int32_t unit_id);
  void ClearUnitZipFileMap();
  bool IsDubbingFileReady(const std::string& address);
  // The name a dubbing's address has in the dubbing folder; "" when it names none.
  static std::string DubbingFileName(const std::string& address);
  // Fills the map from the unit folders on disk; nothing when the unit folder is missing.
  void ScanUnitZipFiles();
  // A copy of the entry, or false when the map has none.
  bool GetUnitZipFileState(int32_t unit_type, int32_t unit_id, UnitZipFileState* state);

  // zav_runner_user.cpp: the signed-in user's state.
  // The cached key; when it is 0 and the client is online, signs in again first.
  uint64_t GetSessionKey();
  void SetSessionKey(uint64_t key);
  void SetLoginUuid(const std::string& uuid);
  std::string GetLoginUuid() const;
  void SetLoginSign(const std::string& sign);
  std::string GetLoginSign() const;
  void SetCurUserGradeName(const std::string& text);
  std::string GetCurUserGradeName() const;
  void SetCurUserName(const std::string& text);
  std::string GetCurUserName() const;
  void SetCurUserArea(const std::string& text);
  std::string GetCurUserArea() const;
  void SetCurUserCityId(const std::string& text);
  std::string GetCurUserCityId() const;
  void SetCurUserMsg(const std::string& text);
  std::string GetCurUserMsg() const;
  void SetCurUserOrderType(int32_t type);
  int32_t GetCurUserOrderType() const;
  int FileIsExist(int32_t unit_type, int32_t unit_id);
  void SetOssInfo(const std::string& access_id, const std::string& access_key,
                  const std::string& bucket_name, const std::string& work_dir);
  OssInfo GetOssInfo() const;
  // Credentials the session key is recovered with; filled by the login handlers. While the
  // name is empty no re-login is sent.
  void SetReloginCredentials(const std::string& user_name, const std::string& password,
                             bool remember);
  void SetReloginFunction(ReloginFunction relogin);
  bool SetUserModuleList(const std::vector<std::string>& items);
  int32_t GetUserModuleMaskByMId(const std::string& module_id) const;
  void ClearUserModules();
  bool IsRealTimeEvalMode() const;
  void AddEvalParamsByText(std::string& text, float pv_value, float wv_value, float wc_value,
                           const std::string& formula);
  void AddEvalParamsByWordCount(int32_t count, float pv_value, float wv_value, float wc_value,
                                const std::string& formula);
  EvalParams FindEvalParamsByText(std::string& text) const;
  EvalParams FindEvalParamsByWordCount(int32_t count) const;
  void ClearEvalParams();

 private:
  // zav_integral.cpp: the points engine.
  static std::shared_ptr<class ZavIntegral> MakeIntegral(ZavRunner* runner);

  // zav_records_results.cpp
  // Moves the listed recordings from "temp" to "pending_wav"; false when one could not move.
  bool KeepPendingRecordings(const std::string& send_data);

  // zav_records_upload.cpp
  // Finishes one upload: its file, its row and its accounting rows; the key, or "".
  std::string FinishUpload(const std::string& pre_finished, int32_t upload_id,
                           std::string* remaining);
  // Finishes `pre_finished` and picks the next name, with its accounting row's id when
  // `next_id` is given.
  std::string NextUpload(const std::string& pre_finished, int32_t upload_id, int32_t* next_id);
  // upload_files_lock_ held also against the program's other processes (renderers change
  // the same folder): the outermost holder on this process takes an exclusive lock on
  // "task_wav_up.lock" beside it. Re-entrant on one thread, as the lock is.
  class UploadFilesLock {
   public:
    explicit UploadFilesLock(ZavRunner* runner);
    ~UploadFilesLock();
    UploadFilesLock(const UploadFilesLock&) = delete;
    UploadFilesLock& operator=(const UploadFilesLock&) = delete;

   private:
    ZavRunner* runner_;
  };

  // zav_records_videomix.cpp
  std::string MixVideo(const std::string& folder, bool rebuild_background,
                       const std::string& extension, std::string& recording,
                       std::string& background, std::string& video);

  // zav_runner_browser_startup.cpp
  void CheckServer(bool units_on_disk);

  // zav_runner_clock.cpp
  void CheckClock();

  // zav_runner_db.cpp
  void CloseUserDb();

  // zav_runner_pools.cpp (the pool types are in zav_runner_pools.h)
  template <typename Record>
  struct JobPool;
  struct Pools;
  void CreateGeneralCurlPool();
  // The network checks' queue (Pools::net_checks).
  class NetChecks;
  void PostNetCheck(std::function<void()> task);
  bool NetChecksStopping() const;
  void StopNetChecks();
  // Refuses new unit downloads and waits up to `timeout_ms` for the queued and running ones
  // to end, so that a clearing finds none; false (and nothing held) when they did not. Each
  // true needs one resume.
  bool HoldUnitDownloads(int64_t timeout_ms);
  void ResumeUnitDownloads();

  // zav_runner_relays.cpp
  struct RendererRelays;
  RendererRelays& Relays();

  // zav_runner_startup.cpp
  using RecorderPtr = std::unique_ptr<ZavRecording, void (*)(ZavRecording*)>;
  static RecorderPtr MakeRecorder();
  void PrepareProgramFolders();
  void StopJobPools();

  // zav_runner_sync.cpp
  std::string ReadUserStamp(bool ext_table, const char* column);
  void WriteUserStamp(bool ext_table, const char* column, const std::string& stamp);

  // Data members. Their order is their construction order, and the destructor stops the
  // workers before any of them goes.
  std::shared_ptr<class ZavIntegral> integral_{MakeIntegral(this)};  // the points engine
  CriticalSectionLock mp3_decode_lock_;                              // held for a whole decode
  // The three content maps; guarded by content_map_lock_.
  mutable CriticalSectionLock content_map_lock_;
  std::map<std::pair<int32_t, int32_t>, UnitContentInfo> unit_content_map_;
  std::map<int32_t, std::string> book_name_map_;
  std::map<int32_t, LessonInfo> lesson_map_;

  // Tokens and the access token; guarded by token_lock_.
  mutable CriticalSectionLock token_lock_;
  std::string access_token_;
  std::string arg_token_;
  std::string dov_token_;

  // Login UUID and sign; guarded by login_lock_.
  mutable CriticalSectionLock login_lock_;
  std::string login_uuid_;
  std::string login_sign_;

  std::atomic<bool> external_unit_source_{false};

  // Unit-file map; guarded by unit_map_lock_.
  CriticalSectionLock unit_map_lock_;
  std::map<std::pair<int32_t, int32_t>, UnitZipFileState> unit_zip_files_;

  // Start-up settings: written before other threads use the instance.
  std::string server_url_;
  std::string api_url_;
  std::string client_version_;
  std::string app_dir_;

  CriticalSectionLock online_lock_;
  bool online_ = false;  // Guarded by online_lock_.
  std::atomic<bool> debug_{false};

  // Cloud-evaluation texts and the configuration texts; guarded by config_lock_.
  mutable CriticalSectionLock config_lock_;
  std::atomic<bool> st_eval_done_{false};
  std::string st_eval_result_;
  bool st_eval_switch1_ = false;
  bool st_eval_switch2_ = false;
  std::string st_app_key_;
  std::string st_secret_key_;
  std::string xf_app_id_;
  bool has_new_version_ = false;
  std::string version_no_;
  std::string version_remark_;

  std::atomic<bool> renderer_{false};

  // Object-storage settings; guarded by oss_lock_.
  mutable CriticalSectionLock oss_lock_;
  OssInfo oss_info_;

  std::atomic<bool> xf_task_enable_{false};
  std::atomic<bool> xf_activity_enable_{false};
  std::atomic<bool> xf_training_enable_{false};
  std::atomic<bool> app_eval_debug_{false};
  std::atomic<bool> msc_logged_in_{false};

  std::atomic<int32_t> cur_user_id_{-1};

  CriticalSectionLock session_key_lock_;
  uint64_t session_key_ = ~0ULL;  // Guarded by session_key_lock_.

  mutable CriticalSectionLock profile_lock_;  // Guards the five texts and the order type.
  std::string grade_name_;
  std::string user_name_;
  std::string area_;
  std::string city_id_;
  int32_t order_type_ = -1;
  std::string user_msg_;

  // Module masks; guarded by modules_lock_.
  mutable CriticalSectionLock modules_lock_;
  std::map<std::string, int32_t> modules_;

  // Re-login credentials and the sign-in seam; guarded by relogin_lock_.
  mutable CriticalSectionLock relogin_lock_;
  std::string relogin_user_;
  std::string relogin_password_;
  bool relogin_remember_ = false;
  ReloginFunction relogin_;

  std::atomic<bool> logged_in_{false};
  std::atomic<bool> book_list_synced_{false};
  std::atomic<bool> listen_lib_checked_{false};
  std::atomic<bool> lexicon_lib_checked_{false};
  std::atomic<bool> grammar_lib_checked_{false};

  // Held while a connection is opened and migrated, and while one is closed, so each opening
  // migrates once. Statements never take it: the database layer's own guard keeps them off
  // a closing connection, and a thread in a transaction must be able to reach its
  // connection while another waits to close it.
  CriticalSectionLock db_lock_;
  std::unique_ptr<sql::Database> sys_db_;
  // The current user's object, null until first asked for. Each user id has an object of its
  // own, kept while the runner lives, so that an operation holding one user's object across
  // a switch finds it closed and never reaches the next user's file. Changed under db_lock_.
  std::atomic<sql::Database*> user_db_{nullptr};
  std::map<int32_t, std::unique_ptr<sql::Database>> user_dbs_;  // guarded by db_lock_
  // Set before an open and cleared after its migration, so that no other thread takes a
  // connection that is open but not yet up to date. Written under db_lock_.
  std::atomic<bool> sys_db_migrating_{false};
  std::atomic<bool> user_db_migrating_{false};

  std::unique_ptr<Pools> pools_;

  // Scoring parameters; guarded by eval_params_lock_.
  mutable CriticalSectionLock eval_params_lock_;
  std::map<std::string, EvalParams> eval_params_by_text_;
  std::map<int32_t, EvalParams> eval_params_by_count_;

  UpdateChecker* update_checker_ = nullptr;

  CriticalSectionLock server_time_lock_;
  int64_t server_time_ = 0;  // Guarded by server_time_lock_.
  int64_t local_time_at_server_time_ = 0;

  // Clock check; written before other threads use the instance.
  TimeServer time_server_;
  ClockSetter clock_setter_;

  // Renderer-side relays.
  std::shared_ptr<RendererRelays> relays_;  // made on first use, RENDERER thread

  std::function<void()> msc_logout_;  // written before start-up
  // The process's recorder, made and destroyed with the singleton.
  RecorderPtr recorder_{MakeRecorder()};

  // Upload key -> items still to send, served in key order; guarded by upload_lock_.
  CriticalSectionLock upload_lock_;
  std::map<std::string, std::string> upload_map_;
  // Held by every change to the files under "task_wav_up", so a result's folder is never
  // emptied and refilled while a finished upload deletes from it.
  CriticalSectionLock upload_files_lock_;
  int upload_files_depth_ = 0;          // guarded by upload_files_lock_
  platform::UniqueFd upload_files_fd_;  // guarded by upload_files_lock_; open while depth > 0
  // Held for a whole video mix: the mixer deletes the previous output before it starts.
  CriticalSectionLock video_mix_lock_;
};

}  // namespace zavenko
