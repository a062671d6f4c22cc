// What the demo data set holds: textbooks of two grades with their lessons and units, a
// topic, a phonetic and a phonics book, the three practice libraries, a word-exercise book, a
// homework task, notices, past results, a published dubbing and the menu. Plain tables;
// demo_writer turns them into files and the seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zavdemo {

// The account a newcomer signs in with; its scores show at once (real-time evaluation).
constexpr char kDemoUser[] = "demo";
constexpr char kDemoPassword[] = "demo";
constexpr uint64_t kDemoUserId = 1001;
constexpr uint64_t kDemoSessionKey = 501001;
// Real-time evaluation (M_02) and the four oral-practice modules: parts A, B and C and the
// mock exams (M_04 to M_07).
constexpr char kDemoModules[] = "M_02@1,M_04@1,M_05@1,M_06@1,M_07@1";

// The demo's homework: due today (words and reading), overdue, a timed test and custom
// questions. The pages of the timed test and of the custom task add their units' content
// under these ids.
constexpr int kTodayTask = 9001;
constexpr int kOverdueTask = 9002;
constexpr int kTimedTestTask = 9003;
constexpr int kCustomTask = 9004;
constexpr int kTimedTestUnit = 9301;  // unit type 11, "unit_zip_dl/11/9301"
constexpr int kCustomUnit = 900401;   // unit type 10, its questions "1" and "2" in folders

// Unit types of the textbook units here: words to listen to and say, and texts to read.
constexpr int kWordsUnit = 0;
constexpr int kReadingUnit = 1;
// The first of the four unit types of a phonics lesson (14 to 17).
constexpr int kPhonicsUnit = 14;

// Kinds of book in the service's book list: textbooks, extension (topic) books, phonetic
// books and phonics books.
constexpr int kTextbook = 0;
constexpr int kExtensionBook = 1;
constexpr int kPhoneticBook = 2;
constexpr int kPhonicsBook = 3;

struct DemoItem {
  std::string content;    // what is read aloud
  std::string phonogram;  // words only
  std::string annotate;   // the Chinese gloss
};

struct DemoUnit {
  int unitId = 0;
  int unitType = kWordsUnit;
  std::string unitName;
  std::vector<DemoItem> items;
};

struct DemoLesson {
  int lessonId = 0;
  std::string lessonNo, lessonName;
  std::vector<DemoUnit> units;
};

struct DemoBook {
  int64_t bookId = 0;
  std::string bookName, gradeName;
  bool hasExercise = false;
  std::vector<DemoLesson> lessons;
  int bookType = kTextbook;
};

struct DemoLibItem {
  std::string itemId;
  // Shown, with a little formatting ("<b>") and written line-break marks ("\\n"); read
  // aloud without them.
  std::string question;
  std::vector<std::string> options;  // labelled A, B, ...
  std::string tag;                   // a tag path of the library's scheme
  std::string answer;                // the label of the right option
  std::string analysis;              // grammar items: why
  bool pictureOption = false;        // one more option: a picture of the word
};

// One library of a kind ("ListenLib", "LexiconLib", "GrammarLib") with one book of items.
struct DemoLibrary {
  std::string kind;
  int libId = 0;
  std::string libName, gradRange;
  std::vector<std::string> tags;  // the library's tag scheme (scheme id 1): "P", "P@Q", ...
  int bookId = 1;
  std::string bookName;
  std::vector<DemoLibItem> items;
};

struct DemoWordExUnit {
  int unitNo = 0;
  std::string unitName;
  std::vector<DemoItem> words;
};

struct DemoWordExBook {
  int bookId = 0;
  std::string bookName, version;
  int lessonNo = 1;
  std::string lessonName;
  std::vector<DemoWordExUnit> units;
};

struct DemoNotice {
  int msgId = 0;
  std::string title, content, sendTime;
};

// A practice result the service already holds for the demo user (listed back by its result
// list), as the service codes it: unit type 0 and action 1 are listen-and-say of words.
struct DemoResult {
  std::string uuid;
  int unitId = 0, type = 0, actionType = 1;
  double fraction = 0;
  std::string taskTime;
};

// A unit of a task that is no textbook unit (a timed test, custom questions): what the task's
// unit list says of it. Its content comes with the page that shows it.
struct DemoTaskUnit {
  int unitId = 0, unitType = 0, actionType = 0;
  std::string unitName, content, zipFile;
  std::string objId;  // a question's id, for question units
};

// The times are the fake's day-relative texts ("today@235900", "today-3@080000"), so that the
// demo's tasks are due today or overdue on whatever day it runs.
struct DemoTask {
  int taskId = 0;
  std::string ftime, etime, remark;
  std::vector<int> unitIds;  // units of the textbooks
  std::vector<DemoTaskUnit> otherUnits;
};

// A custom homework unit (unit type 10): questions whose material is a text, a picture and
// a recording, answered by fill-in, choice and true/false answers. It unpacks as "data.xml"
// and one folder per question with its "question.xml" and material.
constexpr int kCustomUnitType = 10;

struct DemoCustomAnswer {
  std::string answerId, title;
  int answerType = 0;  // 0 fill in, 1 single choice, 2 multiple choice, 3 T/F, 4 right/wrong
  std::string key;     // choices: the letters ("A", "A,C"), packed in Base64 as the service does
  std::string tip, score;
};

struct DemoCustomQuestion {
  std::string questionId, score;
  std::string text;  // the text material, with a little formatting ("<b>")
  bool picture = false;
  std::string spoken;  // a recording of this text, when not empty
  std::vector<DemoCustomAnswer> answers;
};

// The custom homework task (9004) lists it as its one unit: unit type 10, action type 0 and
// the zip file "/zip/10/<unitId>.zip".
struct DemoCustomUnit {
  int unitId = 0;
  std::string unitName;
  std::vector<DemoCustomQuestion> questions;
};

// A cartoon dubbing clip: a short video, its background track and the lines to dub.
struct DemoCartoonLine {
  std::string role, content, startTime, endTime, duration;
};

struct DemoCartoon {
  int id = 0;
  int gradeId = 3;
  int seconds = 4;
  std::string name, content;
  std::vector<DemoCartoonLine> lines;
  // The download brings only the WAV of the background track ("bgMusic" still names the
  // MP3, which the dubbing page makes once).
  bool wavOnly = false;
};

// A timed homework test: its sound is every item read in turn; each item expects one
// recording of `seconds` after it, scored against the item's text.
struct DemoTestItem {
  std::string itemId, text;
  double score = 0;
  int seconds = 5;
};

struct DemoTestSection {
  std::string secId, secName;
  std::vector<DemoTestItem> items;
};

struct DemoTestLevel {
  std::string level;
  std::vector<std::string> proposals;
};

struct DemoTimedTest {
  int taskId = 0, unitId = 0, unitType = 0;
  std::string unitName, requirement;
  std::vector<DemoTestSection> sections;
  std::vector<DemoTestLevel> levels;
};

// An oral test unit of the oral-practice catalogue (part A, B or C: unit types 4, 5, 6):
// like a timed test, one sound with every item read in turn and a recording slot after each,
// played as the unit's video; it unpacks with its entry paths.
struct DemoOralTest {
  int unitId = 0, unitType = 0;
  std::string unitName, gradeName, area;
  std::vector<DemoTestSection> sections;
};

// A mock exam of oral practice: one unit of each part (types 4, 5 and 6), whose content the
// part catalogue's units bring. The service lists no mock exams to the program, so the demo
// set-up writes this row straight into the demo user's database (demo_user_rows.h).
struct DemoMockExamUnit {
  int unitId = 0, unitType = 0;
  std::string zipFile;
};

struct DemoMockExam {
  int testId = 0;
  std::string testName, gradeName, picurl;
  std::vector<DemoMockExamUnit> units;
};

// A contest stage open to the demo city ("1"). Its times are the fake's day-relative texts
// ("today-10@080000"). A current stage has its stage information: the training home as its
// first action, a web page as its second, and one resource group for grades 3 and 4 with a
// reading, a test and a dubbing resource (their content comes with the pages that train them).
struct DemoContestResource {
  int id = 0;
  std::string resName, resPath;
  int resType = 0;
};

struct DemoContestStage {
  int activityId = 0, stageId = 0, groupId = 0;
  std::string name, description, organizer, statusDesc, startTime, endTime;
  bool past = false, hot = false;
  // Joined by the demo user: joins are kept only in the user's own database (userdb rows).
  bool joined = false;
  std::string actionTwoTitle, actionTwoUrl;
  std::vector<DemoContestResource> resources;
};

// A clip of the dubbing catalogue (unit type 131): its package "zip/131/<id>.zip" and its
// cover "pic/cartoons/<id>.png" on the resource server.
struct DemoCatalogueClip {
  int id = 0;
  int difficulty = 1;  // 1 grades 1-3, 2 grades 4-6, 3 grades 7-9, 4 grades 10-12
  std::string name;
  int isNew = 0;
};

// A dubbing another user shared: its video "tracks/<file>" on the resource server.
struct DemoSharedDubbing {
  int64_t userId = 0;
  int unitId = 0;
  std::string publicName, file, taskTime;
  double fraction = 0;
};
// An exam of the demo user: a test (its window in the fake's day-relative texts) with one
// paper, whose unit is "unit_zip_dl/<unitType>/<testId>" (packed as
// "zip/<unitType>/<testId>.zip"); a scored exam comes with its score on the service.
struct DemoExam {
  int testId = 0, paperId = 0, unitType = 8, testLong = 0;
  std::string paperName, remark, ftime, etime;
  bool scored = false;
  double score = 0;
  std::string scoreTime, report;
};
constexpr int kOpenExamTest = 9501;    // paper 9601, open all day every day the demo runs
constexpr int kScoredExamTest = 9502;  // paper 9602, scored

struct DemoSet {
  std::string userNames, gradeName;
  std::vector<DemoBook> books;
  std::vector<DemoLibrary> libraries;
  DemoWordExBook wordEx;
  std::vector<DemoNotice> notices;
  std::vector<DemoResult> results;
  // Units whose first result the service turns away (busy), so that it waits for upload.
  std::vector<int> refuseFirstResultOf;
  std::vector<DemoTask> tasks;
  DemoCustomUnit customUnit;
  DemoCartoon cartoon;
  std::string trackText;  // the published dubbing, read aloud
  std::string menu;
  std::string stamp;
  DemoTimedTest timedTest;              // the unit of the timed test task
  std::vector<DemoOralTest> oralTests;  // the oral-practice catalogue's part units
  // The exam papers' units, of unit type 8, each in the folder of its test id.
  std::vector<DemoTimedTest> examPapers;
  std::vector<DemoMockExam> mockExams;
  // Two stages open to join and a past one, ids 9801 on;
  // their resources 9811 on.
  std::vector<DemoContestStage> contests;
  // The content of the contests' test resource 9812 (zip/activity/9812.zip): a short test
  // whose whole schedule runs in under a minute.
  DemoTimedTest contestTest;
  // The reading resource of the contests' group (zip/activity/9811.zip): its clauses, the
  // last one closing the text.
  std::vector<DemoItem> contestReading;
  std::vector<DemoCartoon> dubbingClips;  // the dubbing catalogue's clips (zip/131/<id>.zip)
  std::vector<DemoCatalogueClip> catalogueClips;
  std::vector<DemoSharedDubbing> sharedDubbings;
  std::vector<DemoExam> exams;
};

const DemoSet& Demo();

}  // namespace zavdemo
