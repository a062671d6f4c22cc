// The fake service's own store of content: contests and their stages (more lists join it),
// and every form it received. Its endpoints answer from it in the service's wire format,
// written here apart from the client's parsers, so that a test which stores what the store
// serves checks the client against an independent reading of the format.
//
// Attach() registers the endpoints on a service; the store must outlive that service's
// running. All members are safe to call from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace zavtest {

class FakeService;

// The stamp that stands for the time of each answer ("now").
constexpr char kStampNow[] = "now";

struct FakeActivity {
  int stageId = 0;
  int id = 0;  // the activity
  std::string cityId, name, description, img;
  int64_t startTime = 0, endTime = 0;  // ms since 1970
  int isHome = 0, isHot = 0, activityType = 0, status = 0;
  std::string statusDesc, url, organizer;
  int belongType = -1;
  bool past = false;  // listed by the history endpoint instead of the home one
};

struct FakeStage {
  int stageId = 0;
  std::string name, actionOneTitle, actionOneUrl, actionTwoTitle, actionTwoUrl, areaTips,
      noneAreaTips;
  int showScore = 0, trainingType = 0;
  std::string resGroupList = "[]";  // JSON text sent as it is
};

struct FakeBook {
  int64_t bookId = 0;
  std::string bookName, picurl, gradeName;
  int bookType = 0;               // 0 textbook, 1 extension, 2 phonetics, 3 phonics
  std::string lessonList = "[]";  // JSON text sent as it is
  bool isDel = false;
  std::string publishName;   // sent for type 1 only
  bool hasExercise = false;  // listed by the exercise-book endpoint
};

struct FakePaper {
  int64_t paperId = 0;
  std::string paperName, gradeName, zipFile, content;
  bool isDel = false;
  int unitType = -1;  // -1: member left out
};

struct FakePartUnit {
  int64_t unitId = 0;
  int unitType = 0;
  std::string unitName, picurl, content, gradeName, zipFile;
  bool isDel = false;
  int isOpen = 0;
};

struct FakeCartoon {
  int64_t id = 0;
  int gradeId = 0, priority = 0, difficulty = 0;
  std::string name, video, bgMusic, previewImg, content, datFile, zipUrl;
  int isDel = 0, enable = 1, isNew = 0;
};

// The evaluation settings getConfig answers; the app id is sent enciphered, the two cloud
// keys as they are given here (already enciphered, as the service keeps them).
struct FakeConfig {
  std::string appId = "5f0a1b2c";
  bool taskEnable = true, activityEnable = false, trainingEnable = true, debug = false;
  std::string stSecretKey = "A1B2C3D4E5F60718", stAppKey = "0102030405060708";
  int evalTypeForCartoon = 1, evalTypeForActivity = 2, evalTypeForTask = 3, evalTypeForTraining = 4,
      evalTypeForSpecialEvent = 5;
  bool withEvalTypes = true;  // false: the five evalType members are left out
};

struct FakeKeyWord {
  int kid = 0;
  std::string keyType;  // "V" (a sentence) or "N" (a word count)
  std::string word;
  double pvValue = 0, wvValue = 0, wcValue = 0;
  std::string formula;
};

struct FakeVersion {
  std::string versionNo = "2.0.1", remark = "fixes", updateUrl = "http://127.0.0.1/setup.exe";
  int force = 0;
};

struct FakeNotice {
  int msgId = 0;
  std::string title, content;
  int type = 0;
  std::string sendTime;
};

struct FakeTask {
  int taskId = 0;
  std::string ftime, etime, remark, sendDat;
  std::string unitList = "[]";  // JSON text sent as it is
};

struct FakeTaskRemark {
  int taskId = 0;
  std::string content, createTime;
};

struct FakeTest {
  int testId = 0;
  std::string ftime, etime, remark, sendDat;
  int testLong = 0, showResult = 0;
  int testType = -1;  // -1: member left out
  std::vector<FakePaper> papers;
};

// A practice result as the result list sends it (wire type codes).
struct FakeResult {
  std::string uuid;  // empty: sent as null
  int objId = 0, unitId = 0, type = 0, actionType = 1;
  double fraction = 0;
  std::string taskTime;
  int state = -1;  // -1: member left out
};

struct FakePaperScore {
  int testId = 0, paperId = 0;
  double paperScore = 0;
  std::string partScore, reportContent, resultContent, createTime;
};

// A published dubbing.
struct FakeSharedTrack {
  int64_t userId = 0;
  int unitId = 0, publicType = 0;
  double fraction = 0;
  int isDel = -1;  // -1: member left out; else sent as a boolean
  std::string publicName, mp3File, taskTime;
};

// One form the service accepted: its route and its fields, decoded.
struct FakeSubmission {
  std::string route;
  std::map<std::string, std::string> fields;
};

class FakeStore {
 public:
  void Attach(FakeService& service);

  void AddActivity(const FakeActivity& activity);
  void AddStage(const FakeStage& stage);
  std::vector<FakeActivity> Activities() const;
  std::vector<FakeStage> Stages() const;

  void AddBook(const FakeBook& book);
  std::vector<FakeBook> Books() const;
  void AddPaper(const FakePaper& paper);
  std::vector<FakePaper> Papers() const;
  void AddPartUnit(const FakePartUnit& unit);
  std::vector<FakePartUnit> PartUnits() const;
  void AddCartoon(const FakeCartoon& cartoon);
  std::vector<FakeCartoon> Cartoons() const;

  // Entries per page of the paged lists (at least 1; default 20) and the stamp they hand out.
  void SetPageSize(int size);
  int PageSize() const;
  // The "timestamp" of every list; kStampNow stamps each answer with its local time.
  void SetStamp(const std::string& stamp);
  std::string Stamp() const;

  void SetConfig(const FakeConfig& config);
  FakeConfig Config() const;
  void AddKeyWord(const FakeKeyWord& keyword);
  std::vector<FakeKeyWord> KeyWords() const;
  void SetMenu(const std::string& menu);  // the text inside "<menu>", sent as CDATA
  std::string Menu() const;
  void SetVersion(const FakeVersion& version);
  FakeVersion Version() const;
  // The "data" array of a book's special training list, as JSON text.
  void SetSpecialTraining(int book_id, const std::string& data_json);
  std::string SpecialTraining(int book_id) const;

  void AddNotice(const FakeNotice& notice);
  std::vector<FakeNotice> Notices() const;
  // Points the service holds for a relation of an action type.
  void SetPoints(int action_type, int relation_id, double value);
  std::map<std::pair<int, int>, double> Points() const;

  void AddTask(const FakeTask& task);
  std::vector<FakeTask> Tasks() const;
  void AddTaskRemark(const FakeTaskRemark& remark);
  std::vector<FakeTaskRemark> TaskRemarks() const;
  void AddTest(const FakeTest& test);
  std::vector<FakeTest> Tests() const;

  // Results and dubbings, also those the client submitted.
  void AddResult(const FakeResult& result);
  std::vector<FakeResult> Results() const;
  // The first practice result sent for `unit_id` is turned away as a busy service would;
  // the next one is taken.
  void RefuseFirstResultOf(int unit_id);
  // True, once, when a result of `unit_id` is to be turned away.
  bool TakeRefusal(int unit_id);
  void AddPaperScore(const FakePaperScore& score);
  std::vector<FakePaperScore> PaperScores() const;
  void AddSharedTrack(const FakeSharedTrack& track);
  std::vector<FakeSharedTrack> SharedTracks() const;

  // Forms and records the service accepted (posted forms, read marks, points records).
  std::vector<FakeSubmission> Submissions() const;
  void AddSubmission(FakeSubmission submission);

 private:
  mutable std::mutex mutex_;  // guards everything below
  std::vector<FakeActivity> activities_;
  std::vector<FakeStage> stages_;
  std::vector<FakeBook> books_;
  std::vector<FakePaper> papers_;
  std::vector<FakePartUnit> part_units_;
  std::vector<FakeCartoon> cartoons_;
  std::vector<FakeSubmission> submissions_;
  std::vector<FakeNotice> notices_;
  std::vector<FakeTask> tasks_;
  std::vector<FakeTaskRemark> task_remarks_;
  std::vector<FakeTest> tests_;
  std::vector<FakeResult> results_;
  std::set<int> refused_units_;
  std::vector<FakePaperScore> paper_scores_;
  std::vector<FakeSharedTrack> shared_tracks_;
  std::map<std::pair<int, int>, double> points_;
  FakeConfig config_;
  std::vector<FakeKeyWord> keywords_;
  std::string menu_ = "<item id=\"1\">Books</item>";
  FakeVersion version_;
  std::map<int, std::string> special_training_;
  int page_size_ = 20;
  std::string stamp_ = "20260101080000";
};

}  // namespace zavtest
