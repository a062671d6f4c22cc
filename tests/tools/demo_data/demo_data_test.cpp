// The demo data set as `make run` serves it, made by the real generator in a temporary
// folder: every unit the seeded book lists name is on the resource tree and opens with the
// client's unzip, list and form-file readers; the library, word-exercise and dubbing files
// parse and point at files that exist; the demo account signs in and the client's own requests
// sync the seeded books and task into a real database; and the generator only runs again when
// its output is out of date.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/process_runner.h"
#include "tests/fake_service/fake_seed.h"
#include "tests/zavenko/net/list_test_fixture.h"
#include "zavenko/eval/form_file.h"
#include "zavenko/net/book_catalog_requests.h"
#include "zavenko/net/check_user_login_request.h"
#include "zavenko/net/task_test_requests.h"
#include "zavenko/pages/oral/oral_test_unit.h"
#include "zavenko/pages/oral/simulation_list_controller.h"
#include "zavenko/pages/timed_test.h"
#include "zavenko/runner/zav_records_clauses.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/unzip.h"

namespace zavtest {
namespace {

namespace fs = std::filesystem;
using namespace zavenko;

constexpr char kResourceUrl[] = "http://127.0.0.1:18081/";

bool RunGenerator(const std::string& out, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> argv = {ZAV_DEMO_DATA_PROGRAM, "--out", out};
  argv.insert(argv.end(), extra.begin(), extra.end());
  const platform::ProcessResult r = platform::RunProcess(argv, "", 120000);
  return r.outcome == platform::ProcessResult::Outcome::kExited && r.exit_code == 0;
}

// Every regular file below `root`, by relative path, with its bytes.
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), root).string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// The engine words the spans of a formatted text stand for: the sum of their "dcn" counts.
size_t EngineWordsCovered(const std::string& spans) {
  size_t words = 0;
  const std::string mark = "dcn=\"";
  for (size_t at = spans.find(mark); at != std::string::npos; at = spans.find(mark, at + 1))
    words += std::strtoul(spans.c_str() + at + mark.size(), nullptr, 10);
  return words;
}

// The number of word spans of a formatted text.
size_t SpanCount(const std::string& spans) {
  size_t count = 0;
  for (size_t at = spans.find("<span dcn="); at != std::string::npos;
       at = spans.find("<span dcn=", at + 1))
    ++count;
  return count;
}

// The words of a shown text: runs of letters (an apostrophe inside a word belongs to it).
size_t ShownWords(const std::string& text) {
  size_t words = 0;
  bool in_word = false;
  for (char c : text) {
    const bool letter = std::isalpha(static_cast<unsigned char>(c)) || (in_word && c == '\'');
    if (letter && !in_word) ++words;
    in_word = letter;
  }
  return words;
}

int64_t ModifiedNs(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

class DemoData : public ListTest {
 protected:
  static void SetUpTestSuite() {
    demo_ = new TempDir;
    generated_ = RunGenerator(demo_->Join("out"));
  }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }

  void SetUp() override {
    ListTest::SetUp();
    ASSERT_TRUE(generated_);
    std::string error;
    ASSERT_TRUE(LoadFakeSeed(demo_->Join("out/seed.json"), store_, &accounts_, &error)) << error;
  }

  static std::string Res(const std::string& relative) {
    return demo_->Join("out/resources/" + relative);
  }
  // The file of the resource tree that a resource server address names.
  static std::string FileOfUrl(const std::string& url) {
    EXPECT_EQ(url.rfind(kResourceUrl, 0), 0u) << url;
    return Res(url.substr(std::strlen(kResourceUrl)));
  }
  static bool IsFile(const std::string& path) { return fs::is_regular_file(path); }

  // Unpacks a textbook unit as the client's download does (flat, into its unit folder, every
  // MP3 made into a WAV of its name) and checks its list and form file with the client's
  // readers. Adds the unit's id to `ids`.
  void CheckTextbookUnit(const rapidjson::Value& unit, std::set<int>* ids) {
    ASSERT_TRUE(unit.IsObject());
    const int id = unit["unitId"].GetInt(), type = unit["unitType"].GetInt();
    const std::string zip = unit["zipFile"].GetString();
    SCOPED_TRACE(zip);
    ids->insert(id);
    if (type >= 14 && type <= 17) return CheckPhonicsUnit(id, type, zip);
    EXPECT_TRUE(IsFile(FileOfUrl(unit["picurl"].GetString())));
    // Book pages put the resource base without its last "/" before the zip path.
    ASSERT_EQ(zip.rfind('/', 0), 0u);
    const std::string folder =
        "unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(id) + "/";
    fs::create_directories(dir_.Join(folder));
    ASSERT_EQ(UnzipToFolderFlat(Res(zip.substr(1)), dir_.Join(folder)), 0);

    pugi::xml_document list;
    ASSERT_TRUE(list.load_file(dir_.Join(folder + "list.xml").c_str()));
    const pugi::xml_node xml = list.child("xml");
    EXPECT_STRNE(xml.child_value("lessonNo"), "");
    EXPECT_STRNE(xml.child_value("unitName"), "");
    std::vector<FormSentence> sentences;
    ASSERT_TRUE(ReadFormFile(dir_.Join(folder + xml.child_value("data")), &sentences));
    size_t n = 0;
    for (pugi::xml_node item : xml.child("items").children("item")) {
      const std::string content = item.child_value("content"), play = item.child_value("playUrl");
      SCOPED_TRACE(content);
      ASSERT_EQ(item.child("itemId").text().as_int(-1), static_cast<int>(n));
      ASSERT_LT(n, sentences.size());
      EXPECT_STRNE(item.child_value("annotate"), "");
      ASSERT_GT(play.size(), 4u);
      ASSERT_EQ(play.substr(play.size() - 4), ".wav");
      const std::string mp3 = folder + play.substr(0, play.size() - 4) + ".mp3";
      ASSERT_EQ(runner_->DecodeMp3ToWav(dir_.Join(mp3), dir_.Join(folder + play)), 0);
      EXPECT_GT(fs::file_size(dir_.Join(folder + play)), 8000u);  // a quarter second at least
      // The pages' own formatter aligns the shown text with the form's sentence: every shown
      // word has its span, and the spans cover every word the engine scores.
      const std::string spans = type == 1 ? GetUnitItemText(dir_.path(), id, static_cast<int>(n), 1)
                                          : FormatWordSpans(content, "", sentences[n].text, "");
      EXPECT_EQ(EngineWordsCovered(spans), sentences[n].words.size()) << spans;
      EXPECT_EQ(SpanCount(spans), ShownWords(content)) << spans;
      if (type != 1) {
        EXPECT_STRNE(item.child_value("phonogram"), "");
        EXPECT_TRUE(IsFile(dir_.Join(folder + item.child_value("picUrl"))));
      }
      ++n;
    }
    EXPECT_GT(n, 0u);
    EXPECT_EQ(n, sentences.size());
  }

  // A phonics unit: its list names the unit and holds items, or for a video unit the video,
  // and every file an item names is in the archive.
  void CheckPhonicsUnit(int id, int type, const std::string& zip) {
    const std::string folder =
        "unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(id) + "/";
    fs::create_directories(dir_.Join(folder));
    ASSERT_EQ(UnzipToFolderFlat(Res(zip.substr(1)), dir_.Join(folder)), 0);
    pugi::xml_document list;
    ASSERT_TRUE(list.load_file(dir_.Join(folder + "list.xml").c_str()));
    const pugi::xml_node xml = list.child("xml");
    EXPECT_STRNE(xml.child_value("unitName"), "");
    if (type == 17) {
      EXPECT_TRUE(IsFile(dir_.Join(folder + xml.child_value("playUrl"))));
      return;
    }
    size_t n = 0;
    for (pugi::xml_node item : xml.child("items").children("item")) {
      const std::string image = item.child_value("image"), play = item.child_value("playUrl");
      if (!image.empty()) EXPECT_TRUE(IsFile(dir_.Join(folder + image))) << image;
      if (!play.empty()) EXPECT_TRUE(IsFile(dir_.Join(folder + play))) << play;
      ++n;
    }
    EXPECT_GT(n, 0u);
  }

  static TempDir* demo_;
  static bool generated_;
  std::vector<FakeAccount> accounts_;
};

// Today's date as eight digits of local time.
std::string Today() {
  time_t now = time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

TempDir* DemoData::demo_ = nullptr;
bool DemoData::generated_ = false;

TEST_F(DemoData, EveryUnitTheBooksAndTasksNameOpensWithTheClientsReaders) {
  std::set<std::string> grades;
  std::set<int> units;
  ASSERT_FALSE(store_.Books().empty());
  for (const FakeBook& book : store_.Books()) {
    SCOPED_TRACE(book.bookName);
    grades.insert(book.gradeName);
    EXPECT_TRUE(IsFile(FileOfUrl(book.picurl)));
    rapidjson::Document lessons;
    ASSERT_TRUE(ParseJsonText(book.lessonList, lessons));
    ASSERT_TRUE(lessons.IsArray());
    for (const auto& lesson : lessons.GetArray()) {
      ASSERT_TRUE(lesson["unitList"].IsArray());
      for (const auto& unit : lesson["unitList"].GetArray()) CheckTextbookUnit(unit, &units);
    }
  }
  EXPECT_EQ(grades.size(), 2u);

  // The four homework tasks: due today, overdue, a timed test and custom questions. Their
  // textbook units are the books' own; the others name the unit folder their pages read.
  ASSERT_EQ(store_.Tasks().size(), 4u);
  const std::string today = Today();
  std::map<int, std::string> ends;
  for (const FakeTask& task : store_.Tasks()) {
    SCOPED_TRACE(task.taskId);
    ends[task.taskId] = task.etime;
    EXPECT_EQ(task.etime.size(), 14u);
    EXPECT_LT(task.ftime, task.etime);
    rapidjson::Document list;
    ASSERT_TRUE(ParseJsonText(task.unitList, list));
    ASSERT_TRUE(list.IsArray());
    EXPECT_FALSE(list.Empty());
    for (const auto& unit : list.GetArray()) {
      const int id = unit["unitId"].GetInt(), type = unit["unitType"].GetInt();
      if (type == 0 || type == 1)
        EXPECT_EQ(units.count(id), 1u);
      else
        EXPECT_EQ(std::string(unit["zipFile"].GetString()),
                  "/zip/" + std::to_string(type) + "/" + std::to_string(id) + ".zip");
    }
  }
  EXPECT_EQ(ends[9001], today + "235900");
  EXPECT_LT(ends[9002], today);
  EXPECT_GT(ends[9003], today + "235959");
  EXPECT_GT(ends[9004], today + "235959");
  ASSERT_FALSE(store_.SharedTracks().empty());
  for (const FakeSharedTrack& track : store_.SharedTracks()) {
    EXPECT_TRUE(IsFile(FileOfUrl(track.mp3File)));
    EXPECT_EQ(units.count(track.unitId), 1u);
  }
  EXPECT_FALSE(store_.Notices().empty());
  ASSERT_EQ(accounts_.size(), 1u);
  EXPECT_EQ(accounts_[0].userName, "demo");
  EXPECT_EQ(accounts_[0].password, "demo");
}

TEST_F(DemoData, LibraryWordExerciseAndDubbingFilesParseAndNameRealFiles) {
  for (const char* kind : {"ListenLib", "LexiconLib", "GrammarLib"}) {
    SCOPED_TRACE(kind);
    pugi::xml_document catalog;
    ASSERT_TRUE(catalog.load_file(Res(std::string(kind) + "/libCatalog.xml").c_str()));
    const pugi::xml_node root = catalog.child("xml");
    std::set<int> schemes;
    for (pugi::xml_node scheme : root.children("tagsScheme")) {
      schemes.insert(scheme.child("schemeId").text().as_int());
      EXPECT_TRUE(scheme.child("tag").child("name"));
    }
    ASSERT_TRUE(root.child("library"));
    for (pugi::xml_node lib : root.children("library")) {
      const int lib_id = lib.child("libId").text().as_int();
      const std::string xml_path = lib.child_value("libXml"), zip_path = lib.child_value("libZip");
      EXPECT_EQ(schemes.count(lib.child("schemeId").text().as_int()), 1u);
      EXPECT_NE(std::string(lib.child_value("gradRange")).find("g3"), std::string::npos);
      pugi::xml_document items;
      ASSERT_TRUE(items.load_file(Res(xml_path).c_str())) << xml_path;
      EXPECT_EQ(items.child("xml").child("libId").text().as_int(), lib_id);
      std::vector<std::string> package_files = {fs::path(xml_path).filename().string()};
      for (pugi::xml_node book : items.child("xml").children("book")) {
        const std::string book_id = book.child_value("bookId");
        ASSERT_TRUE(book.child("list").child("item"));
        for (pugi::xml_node item : book.child("list").children("item")) {
          const std::string content = item.child_value("itemCnt"),
                            mp3 = item.child_value("itemMp3");
          pugi::xml_document item_file;
          ASSERT_TRUE(item_file.load_file(Res(content).c_str())) << content;
          EXPECT_STRNE(item_file.child("xml").child_value("content"), "");
          EXPECT_TRUE(IsFile(Res(mp3)));
          EXPECT_STRNE(item.child_value("itemTags"), "");
          package_files.push_back(book_id + "/" + fs::path(content).filename().string());
          package_files.push_back(book_id + "/mp3/" + fs::path(mp3).filename().string());
        }
      }
      // The package unpacks, with its folders, into the library's folder as the client lays
      // it out: the item file at the top, each item's files below its book.
      const std::string target =
          dir_.Join(std::string("unit_zip_dl/") + kind + "/" + std::to_string(lib_id));
      fs::create_directories(target);
      ASSERT_EQ(UnzipToFolder(Res(zip_path), target), 0) << zip_path;
      for (const std::string& file : package_files)
        EXPECT_TRUE(IsFile(target + "/" + file)) << file;
    }
  }

  pugi::xml_document version;
  ASSERT_TRUE(version.load_file(Res("WordExLib/version.xml").c_str()));
  const std::string v = version.child("xml").child_value("version");
  ASSERT_NE(v, "");
  pugi::xml_document catalog;
  ASSERT_TRUE(catalog.load_file(Res("WordExLib/bookCatalog@" + v + ".xml").c_str()));
  const pugi::xml_node book = catalog.child("xml").child("book");
  const std::string book_id = book.child_value("bookId");
  ASSERT_TRUE(book.child("lessonList").child("lesson").child("unitList").child("unit"));
  for (pugi::xml_node unit :
       book.child("lessonList").child("lesson").child("unitList").children("unit")) {
    const std::string zip = unit.child_value("zipFile");
    SCOPED_TRACE(zip);
    // The zip path is also the unpacked unit's folder below the unit root: the book's
    // folder and the archive's base name.
    ASSERT_EQ(zip.rfind("WordExLib/" + book_id + "/", 0), 0u);
    ASSERT_EQ(zip.substr(zip.size() - 4), ".zip");
    const std::string target = dir_.Join("unit_zip_dl/" + zip.substr(0, zip.size() - 4));
    fs::create_directories(target);
    ASSERT_EQ(UnzipToFolder(Res(zip), target), 0);
    EXPECT_TRUE(IsFile(target + "/index.html"));
    EXPECT_TRUE(IsFile(target + "/0.mp3"));
  }
  // A dubbing clip unpacks flat into its unit folder; its "data.json" names files beside it,
  // and its sentence resource is a form file of the lines to dub.
  // The generator leaves the clip out only where ffmpeg is missing.
  if (!platform::FindProgramOnPath("ffmpeg").empty()) {
    ASSERT_FALSE(store_.Cartoons().empty());
  }
  for (const FakeCartoon& clip : store_.Cartoons()) {
    SCOPED_TRACE(clip.name);
    EXPECT_TRUE(IsFile(FileOfUrl(clip.previewImg)));
    const std::string target = dir_.Join("unit_zip_dl/131/" + std::to_string(clip.id));
    fs::create_directories(target);
    ASSERT_EQ(UnzipToFolderFlat(FileOfUrl(clip.zipUrl), target), 0);
    rapidjson::Document data;
    ASSERT_TRUE(ParseJsonText(
        dir_.ReadFile("unit_zip_dl/131/" + std::to_string(clip.id) + "/data.json"), data));
    const auto& cartoon = data["cartoon"];
    for (const char* member : {"video", "bgMusic", "previewImg"})
      EXPECT_GT(fs::file_size(target + "/" + cartoon[member].GetString()), 1000u) << member;
    EXPECT_EQ(cartoon["video"].GetString(), clip.video);
    EXPECT_EQ(cartoon["bgMusic"].GetString(), clip.bgMusic);
    std::vector<FormSentence> lines;
    ASSERT_TRUE(ReadFormFile(target + "/allSen.dat", &lines));
    ASSERT_TRUE(data["detailList"].IsArray());
    ASSERT_EQ(lines.size(), data["detailList"].Size());
    for (rapidjson::SizeType i = 0; i < lines.size(); ++i) {
      const std::string content = data["detailList"][i]["content"].GetString();
      const std::string spans = FormatWordSpans(content, "", lines[i].text, "");
      EXPECT_EQ(SpanCount(spans), ShownWords(content)) << spans;
    }
  }
}

// The custom homework unit unpacks as the client's download does (into its type folder, each
// recording made a WAV beside its MP3) into "data.xml" and a folder per question, whose
// "question.xml" lists the answers "data.xml" scores and names material that is there.
TEST_F(DemoData, TheCustomHomeworkUnitUnpacksIntoItsQuestionsAndTheirMaterial) {
  const std::string root = dir_.Join("unit_zip_dl/10");
  fs::create_directories(root);
  ASSERT_EQ(UnzipToFolder(Res("zip/10/900401.zip"), root), 0);
  pugi::xml_document data;
  ASSERT_TRUE(data.load_file((root + "/900401/data.xml").c_str()));
  size_t questions = 0, texts = 0, pictures = 0, sounds = 0;
  for (pugi::xml_node q : data.child("xml").child("questions").children("question")) {
    const std::string folder = root + "/900401/" + q.child_value("questionId") + "/";
    SCOPED_TRACE(folder);
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file((folder + "question.xml").c_str()));
    for (pugi::xml_node item : file.child("xml").child("resource").children("item")) {
      const std::string url = item.child_value("itemUrl");
      const int type = item.child("itemType").text().as_int();
      if (type == 1 || type == 2) {
        EXPECT_TRUE(IsFile(folder + url)) << url;
        ++(type == 1 ? texts : pictures);
        continue;
      }
      ASSERT_EQ(url.substr(url.size() - 4), ".mp3");
      const std::string wav = folder + url.substr(0, url.size() - 4) + ".wav";
      ASSERT_EQ(runner_->DecodeMp3ToWav(folder + url, wav), 0);
      EXPECT_GT(fs::file_size(wav), 8000u);
      ++sounds;
    }
    std::set<std::string> scored, listed;
    for (pugi::xml_node a : q.child("answers").children("answer"))
      scored.insert(a.child_value("answerId"));
    for (pugi::xml_node a : file.child("xml").child("answers").children("answer")) {
      listed.insert(a.child_value("answerId"));
      EXPECT_STRNE(a.child_value("answerTitle"), "");
      EXPECT_STRNE(a.child_value("answerKey"), "");
    }
    EXPECT_EQ(scored, listed);
    ++questions;
  }
  EXPECT_EQ(questions, 2u);
  EXPECT_EQ(texts, 2u);
  EXPECT_EQ(pictures, 1u);
  EXPECT_EQ(sounds, 1u);
}

// The shell builds its navigation from the menu: <item url="page?query">label</item>, where
// the page is a plain name of one of the program's own pages.
// The timed test of task 9003 unpacks as the client's download does and its list reads with
// the pages' timed-test reader; its sound lasts to the end of its last recording.
TEST_F(DemoData, TheTimedTestUnpacksAndReadsWithTheTestPagesReader) {
  const std::string folder = "unit_zip_dl/11/9301/";
  fs::create_directories(dir_.Join(folder));
  ASSERT_EQ(UnzipToFolderFlat(Res("zip/11/9301.zip"), dir_.Join(folder)), 0);
  const page_kit::TimedTest test =
      page_kit::ReadTimedTest(page_kit::UnitTimedTestPlace(dir_.path(), 11, 9301));
  ASSERT_TRUE(test.loaded) << page_kit::TimedTestErrorText(test.error);
  EXPECT_EQ(test.items, 3);
  EXPECT_EQ(test.recordings, 3);
  EXPECT_FALSE(test.answer_url.empty());
  EXPECT_FALSE(test.report_url.empty());
  EXPECT_FALSE(test.overlay_url.empty());
  for (const char* page : {"answer.html", "report.html", "overlay.html"})
    EXPECT_TRUE(IsFile(dir_.Join(folder + page))) << page;
  ASSERT_EQ(runner_->DecodeMp3ToWav(dir_.Join(folder + "test.mp3"), dir_.Join(folder + "test.wav")),
            0);
  rapidjson::Document recordings;
  ASSERT_TRUE(ParseJsonText(test.json_recordings, recordings));
  const int last_end = recordings[recordings.Size() - 1]["etime"].GetInt();
  // 16-bit mono at 16 kHz after the header.
  EXPECT_GE(fs::file_size(dir_.Join(folder + "test.wav")), 44u + 32000u * (last_end - 1));
}

// The demo user's own rows reach its database as `make run` writes them, into a database the
// client has not made yet and again into one it has, and the mock-exam list shows the exam
// with its three parts.
TEST_F(DemoData, TheDemoUsersOwnRowsGiveTheMockExamList) {
  ASSERT_EQ(accounts_.size(), 1u);
  const std::string user = std::to_string(accounts_[0].userId);
  std::ifstream in(demo_->Join("out/userdb/" + user + ".sql"), std::ios::binary);
  const std::string sql((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(sql.empty()) << "no rows for the demo account " << user;
  for (int pass = 0; pass < 2; ++pass) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dir_.Join(user + ".db").c_str(), &raw), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK) << message;
    if (pass == 0) {
      runner_->SetCurUserId(static_cast<int32_t>(accounts_[0].userId));
      ASSERT_TRUE(runner_->GetUserDb()->isOpen());
    }
  }
  EXPECT_EQ(RawSqlite(dir_.Join(user + ".db")).Rows("select count(*) from zav_testcatalog"),
            std::vector<std::string>{"1"});
  runner_->SetUserModuleList({"M_07@1"});
  const std::string tpl = dir_.Join("simulation_list.tpl");
  std::ofstream(tpl) << "<TMPL_LOOP TEST_INFO>[<TMPL_VAR TEST_ID>|<TMPL_VAR TEST_NAME>|"
                        "<TMPL_VAR UNITA_ID>,<TMPL_VAR UNITA_TYPE>|<TMPL_VAR UNITB_ID>,"
                        "<TMPL_VAR UNITB_TYPE>|<TMPL_VAR UNITC_ID>,<TMPL_VAR UNITC_TYPE>|"
                        "<TMPL_VAR TEST_ZIP_STATUS>]</TMPL_LOOP>";
  EXPECT_EQ(SimulationListController::RenderFor(tpl, runner_.get()),
            "[9801|高一 口语模拟考试（一）|9701,4|9702,5|9703,6|none_zipfile]\n");
}

// The part catalogue lists the mock exam's three units, one of each part, and each one's
// package unpacks as the client's download does and reads as an oral test.
TEST_F(DemoData, ThePartCatalogueListsTheMockExamsUnitsWhichReadAsOralTests) {
  std::set<std::string> listed;
  for (const zavtest::FakePartUnit& u : store_.PartUnits()) {
    SCOPED_TRACE(u.unitName);
    listed.insert(std::to_string(u.unitId) + "," + std::to_string(u.unitType) + "," + u.gradeName);
    EXPECT_EQ(u.isOpen, 1);
    const std::string folder =
        "unit_zip_dl/" + std::to_string(u.unitType) + "/" + std::to_string(u.unitId) + "/";
    fs::create_directories(dir_.Join(folder));
    ASSERT_EQ(u.zipFile.substr(0, 1), "/");
    ASSERT_EQ(UnzipToFolderFlat(Res(u.zipFile.substr(1)), dir_.Join(folder)), 0);
    const page_kit::TimedTest test =
        oral_test::ReadOralTestUnit(dir_.path(), u.unitType, static_cast<int32_t>(u.unitId));
    ASSERT_TRUE(test.loaded) << oral_test::OralTestErrorText(test);
    EXPECT_GT(test.recordings, 0);
  }
  EXPECT_EQ(listed, (std::set<std::string>{"9701,4,高一", "9702,5,高一", "9703,6,高一"}));
}

TEST_F(DemoData, TheMenuNamesPagesOfTheProgram) {
  pugi::xml_document menu;
  ASSERT_TRUE(menu.load_string(("<menu>" + store_.Menu() + "</menu>").c_str())) << store_.Menu();
  std::set<std::string> labels;
  for (pugi::xml_node item : menu.child("menu").children("item")) {
    const std::string label = item.text().get(), url = item.attribute("url").value();
    SCOPED_TRACE(label + " " + url);
    EXPECT_FALSE(label.empty());
    EXPECT_TRUE(labels.insert(label).second) << "two entries of one label";
    const std::string page = url.substr(0, url.find('?'));
    const bool plain = !page.empty() && std::all_of(page.begin(), page.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
    });
    EXPECT_TRUE(plain);
    EXPECT_TRUE(IsFile(std::string(ZAV_WEBAPPS_DIR) + "/" + page)) << "no such page";
  }
  EXPECT_GE(labels.size(), 3u);
  EXPECT_EQ(labels.count("选择教材"), 1u);
}

TEST_F(DemoData, TheDemoAccountSignsInAndTheClientsRequestsSyncItsBooksAndTask) {
  // A newcomer signs in with the seeded account and lists the books under its session.
  ASSERT_EQ(accounts_.size(), 1u);
  fake_.AddAccount(accounts_[0]);
  CheckTeacherLoginRequest login(fake_.BaseUrl());
  login.SetParams("demo", "demo", false, "", 0);
  ASSERT_TRUE(login.ExecuteGet());
  ASSERT_TRUE(login.CheckReply()) << login.GetResponse();
  EXPECT_EQ(login.GetSessionKey(), accounts_[0].sessionKey);
  EXPECT_EQ(login.GetGradeName(), "三年级");
  // Real-time evaluation, so the demo's homework shows its scores at once, and the four
  // oral-practice modules.
  EXPECT_EQ(login.GetModuleListText(), "M_02@1,M_04@1,M_05@1,M_06@1,M_07@1");
  BookListNewRequest books(fake_.BaseUrl());
  books.SetParams(std::to_string(login.GetSessionKey()), "", "0");
  ASSERT_TRUE(books.ExecuteGet());
  ASSERT_TRUE(books.IsResultOk());
  ASSERT_EQ(books.GetTotalPage(), 1);
  ASSERT_TRUE(books.Parse(true));
  // Each kind of book reaches its own catalogue: textbooks, extension, phonetic, phonics.
  const char* catalogs[] = {"zav_bookcatalog", "zav_bookextcatalog", "zav_phoneticcatalog",
                            "zav_phonicscatalog"};
  for (int type = 0; type < 4; ++type) {
    std::vector<std::string> expected;
    for (const FakeBook& b : store_.Books())
      if (b.bookType == type)
        expected.push_back(std::to_string(b.bookId) + "|" + b.bookName + "|" + b.gradeName + "|" +
                           b.lessonList);
    std::sort(expected.begin(), expected.end());
    EXPECT_FALSE(expected.empty()) << catalogs[type];
    EXPECT_EQ(Rows(std::string("select bookId, bookName, gradeName, lessonList from ") +
                   catalogs[type] + " order by bookId"),
              expected);
  }

  GetExamQuestionExistBookRequest exercise(fake_.BaseUrl());
  exercise.SetParams(std::to_string(kSessionKey), "", "0");
  ASSERT_TRUE(exercise.ExecuteGet());
  ASSERT_TRUE(exercise.Parse(true));
  std::vector<std::string> with_exercise;
  for (const FakeBook& b : store_.Books())
    if (b.hasExercise) with_exercise.push_back(std::to_string(b.bookId));
  EXPECT_FALSE(with_exercise.empty());
  EXPECT_EQ(Rows("select bookId from zav_bookexercise order by bookId"), with_exercise);

  ASSERT_TRUE(SyncWith<TaskListRequest>([](TaskListRequest& r, bool) { return r.Parse(); }));
  std::vector<std::string> tasks;
  for (const FakeTask& task : store_.Tasks())
    tasks.push_back(std::to_string(task.taskId) + "|" + task.remark + "|" + task.unitList);
  std::sort(tasks.begin(), tasks.end());
  EXPECT_EQ(Rows("select taskId, remark, unitList from zav_tasklist order by taskId"), tasks);
}

TEST(DemoDataGenerator, RunsAgainOnlyWhenOutOfDateAndMakesTheSameBytes) {
  TempDir dir;
  const std::string out = dir.Join("demo"), stamp = out + "/.stamp";
  ASSERT_TRUE(RunGenerator(out));
  const auto first = Tree(out);
  const int64_t made = ModifiedNs(stamp);
  ASSERT_GT(made, 0);

  ASSERT_TRUE(RunGenerator(out));
  EXPECT_EQ(ModifiedNs(stamp), made);  // up to date: left alone

  ASSERT_TRUE(RunGenerator(out, {"--force"}));
  EXPECT_NE(ModifiedNs(stamp), made);
  EXPECT_EQ(Tree(out), first);  // made again, byte for byte
  EXPECT_FALSE(fs::exists(out + ".new"));
  EXPECT_FALSE(fs::exists(out + "/resources/scratch"));  // the packed files' sources are gone
  EXPECT_FALSE(fs::exists(out + "/speech"));

  // Another resource address is another data set: the seed names the new address.
  ASSERT_TRUE(RunGenerator(out, {"--resource-url", "http://127.0.0.1:9/"}));
  const std::string seed = dir.ReadFile("demo/seed.json");
  EXPECT_NE(seed.find("http://127.0.0.1:9/pic/books/"), std::string::npos);
  EXPECT_EQ(seed.find(kResourceUrl), std::string::npos);
}

}  // namespace
}  // namespace zavtest
