// The book list and the timestamped list syncs against the fake service: one and three
// pages, a page refused in the middle, a missing or growing page count, the teacher's
// retries (a pause posted as a later task, never slept), the once-per-run resource steps, the
// cartoon list's pacing, cartoon and book lists of 999 pages that never hold the file thread,
// and the exercise-book list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/zavenko/bindings/service_fixture.h"
#include "zavenko/bindings/binding_syncbookexerciselist.h"
#include "zavenko/bindings/binding_syncbooklist.h"
#include "zavenko/bindings/binding_syncbooklistteacher.h"
#include "zavenko/bindings/binding_syncevaluation.h"
#include "zavenko/bindings/binding_syncfilmtracklist.h"
#include "zavenko/bindings/binding_syncpartlist.h"
#include "zavenko/bindings/sync_wait.h"

namespace zavtest {
namespace {

const char kOldStamp[] = "20250101000000";
const char kNewStamp[] = "20260304050607";
const char kBookList[] = "index.do?action=booklist_new";
const char kTeacherList[] = "index.do?action=booklist_teacher";

class CatalogSyncTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    zavenko::binding_syncbooklist::createBindingDelegates(&set_);
    zavenko::binding_syncbooklistteacher::createBindingDelegates(&set_);
    zavenko::binding_syncbookexerciselist::createBindingDelegates(&set_);
    zavenko::binding_syncpartlist::createBindingDelegates(&set_);
    zavenko::binding_syncevaluation::createBindingDelegates(&set_);
    zavenko::binding_syncfilmtracklist::createBindingDelegates(&set_);
    store_.SetStamp(kNewStamp);
    zavenko::SetSyncWaitForTesting([this](int ms) { waits_.push_back(ms); });
  }
  void TearDown() override {
    zavenko::SetSyncWaitForTesting(nullptr);
    ServiceTest::TearDown();
  }

  std::string Stamp(const std::string& table, const std::string& column) {
    auto rows = SysRows("select " + column + " from " + table + " where userId = 7");
    return rows.empty() ? "" : rows[0];
  }
  void AddBooks(int count) {
    store_.SetPageSize(1);
    for (int i = 1; i <= count; ++i) {
      FakeBook b;
      b.bookId = i;
      b.bookName = "课本 " + std::to_string(i);
      b.bookType = (i - 1) % 4;
      store_.AddBook(b);
    }
  }
  size_t CatalogRows() {
    size_t n = 0;
    for (const char* t :
         {"zav_bookcatalog", "zav_bookextcatalog", "zav_phoneticcatalog", "zav_phonicscatalog"})
      n += std::stoul(UserRows(std::string("select count(*) from ") + t)[0]);
    return n;
  }
  // Book-list pages of one book each (book id = page + 1), announcing `total` ("" for none)
  // and refusing page `refused`; `on_page` hears each page number as it is asked for.
  void ServeBookPages(const std::string& route, const std::string& total, int refused,
                      std::function<void(int)> on_page = nullptr) {
    fake_.Override(route, [=](const FakeRequest& r, FakeService&) {
      const std::string page = r.Param("pageNum");
      if (on_page) on_page(std::stoi(page));
      if (page == std::to_string(refused)) return FakeReply::Json(R"({"result":false})");
      return FakeReply::Json(std::string(R"({"result":true,)") +
                             (total.empty() ? "" : "\"totalPage\":" + total + ",") +
                             R"("timestamp":"20990101000000","bookList":[{"bookId":)" +
                             std::to_string(std::stoi(page) + 1) +
                             R"(,"bookName":"b","bookType":0}]})");
    });
  }
  size_t ResourceRequests() {
    size_t n = 0;
    for (const auto& r : fake_.Requests())
      if (r.path.find("libCatalog.xml") != std::string::npos ||
          r.path.find("WordExLib") != std::string::npos)
        ++n;
    return n;
  }

  // The pauses posted to the file thread, in order (the hops there are posted without one).
  std::vector<int64_t> Pauses() {
    std::vector<int64_t> out;
    for (int64_t d : tasks_.DelaysPosted(zavenko::engine::ThreadId::FILE))
      if (d > 0) out.push_back(d);
    return out;
  }

  std::vector<int> waits_;
};

class BookListPages : public CatalogSyncTest, public ::testing::WithParamInterface<int> {};

TEST_P(BookListPages, EveryPageIsAskedWithTheOldStampAndTheNewOneIsKeptAfterTheLast) {
  const int pages = GetParam();
  AddBooks(pages);
  ExecSys(std::string("update zav_user set bookCatalogTimeStamp = '") + kOldStamp + "'");
  EXPECT_EQ(AskBool("JsExt.SyncBookList"), "true");
  std::vector<std::string> expected;
  for (int i = 0; i < pages; ++i) expected.push_back(std::to_string(i) + ":" + kOldStamp);
  EXPECT_EQ(Pages(kBookList), expected);
  EXPECT_EQ(Stamp("zav_user", "bookCatalogTimeStamp"), kNewStamp);
  EXPECT_EQ(CatalogRows(), static_cast<size_t>(pages));
  EXPECT_EQ(UserRows("select bookName from zav_bookcatalog where bookId = 1"),
            std::vector<std::string>{"课本 1"});
}

INSTANTIATE_TEST_SUITE_P(OneAndThree, BookListPages, ::testing::Values(1, 3));

TEST_F(CatalogSyncTest, ACatalogIsReplacedOnlyWhenItsLastPageArrived) {
  struct Case {
    const char* name;
    const char* total;
    int refused;
    std::vector<std::string> asked;
  } cases[] = {
      // The old catalogue stays as it was; page 2 is never asked for.
      {"refused middle page", "3", 1, {"0:", "1:"}},
      {"missing total", "", -1, {"0:"}},
      {"zero total", "0", -1, {"0:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.ClearScripts();
    fake_.ClearRequests();
    ExecUser("delete from zav_bookcatalog");
    ExecUser("insert into zav_bookcatalog (bookId, bookName) values (999, 'old')");
    ExecSys("update zav_user set bookCatalogTimeStamp = ''");
    ServeBookPages(kBookList, c.total, c.refused);
    EXPECT_EQ(AskBool("JsExt.SyncBookList"), "false");
    EXPECT_EQ(Pages(kBookList), c.asked);
    EXPECT_EQ(UserRows("select bookId from zav_bookcatalog order by bookId"),
              (std::vector<std::string>{"999"}));
    EXPECT_EQ(Stamp("zav_user", "bookCatalogTimeStamp"), "");
  }
  // A whole list replaces the catalogue.
  fake_.ClearScripts();
  ServeBookPages(kBookList, "2", -1);
  EXPECT_EQ(AskBool("JsExt.SyncBookList"), "true");
  EXPECT_EQ(UserRows("select bookId from zav_bookcatalog order by bookId"),
            (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Stamp("zav_user", "bookCatalogTimeStamp"), "20990101000000");
}

TEST_F(CatalogSyncTest, ResourceCatalogsAreFetchedOncePerRun) {
  AddBooks(1);
  EXPECT_EQ(AskBool("JsExt.SyncBookList"), "true");
  // Version file and the three library catalogues (the fake has none of them).
  EXPECT_EQ(ResourceRequests(), 4u);
  EXPECT_TRUE(runner_->IsBookListSynced());
  fake_.ClearRequests();
  EXPECT_EQ(AskBool("JsExt.SyncBookList"), "true");
  EXPECT_EQ(AskBool("JsExt.SyncBookListTeacher"), "true");
  EXPECT_EQ(ResourceRequests(), 0u);
  EXPECT_EQ(fake_.RequestsFor(kBookList).size(), 1u);
  // Clearing the flag brings them back.
  runner_->SetBookListSynced(false);
  EXPECT_EQ(AskBool("JsExt.SyncBookListTeacher"), "true");
  EXPECT_EQ(ResourceRequests(), 4u);
}

TEST_F(CatalogSyncTest, TheTeacherListTriesAgainWithAFreshRequest) {
  AddBooks(1);
  runner_->SetBookListSynced(true);
  FakeReply cut = FakeReply::Json(std::string(400, ' '));
  cut.truncateAt = 10;
  const FakeReply refused = FakeReply::Json(R"({"result":false})");
  struct Case {
    const char* name;
    std::vector<FakeReply> scripted;  // then the store's own answer
    size_t requests;
    std::vector<int> waits;
    const char* reply;
  } cases[] = {
      {"transfer fails once", {cut}, 2, {}, "true"},
      {"transfer fails twice", {cut, cut}, 2, {}, "false"},
      // A refused reply no longer judges the next one.
      {"refused once", {refused}, 2, {2000}, "true"},
      {"refused four times", {refused, refused, refused, refused}, 4, {2000}, "false"},
      {"refused then cut then good", {refused, cut}, 3, {2000}, "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.ClearScripts();
    fake_.ClearRequests();
    waits_.clear();
    for (const FakeReply& r : c.scripted) fake_.Script(kTeacherList, r);
    EXPECT_EQ(AskBool("JsExt.SyncBookListTeacher"), c.reply);
    EXPECT_EQ(fake_.RequestsFor(kTeacherList).size(), c.requests);
    EXPECT_EQ(waits_, c.waits);
  }
  // Unreplaced, the pause is a file-thread task posted 2 s later, not a sleep: the file
  // thread answers whatever else is queued meanwhile.
  zavenko::SetSyncWaitForTesting(nullptr);
  fake_.ClearScripts();
  fake_.Script(kTeacherList, refused);
  const size_t before = Pauses().size();
  EXPECT_EQ(AskBool("JsExt.SyncBookListTeacher"), "true");
  const std::vector<int64_t> pauses = Pauses();
  EXPECT_EQ(std::vector<int64_t>(pauses.begin() + before, pauses.end()),
            std::vector<int64_t>{2000});
  zavenko::SetSyncWaitForTesting([this](int ms) { waits_.push_back(ms); });
  // The pupil's list does not try again.
  fake_.ClearScripts();
  fake_.ClearRequests();
  waits_.clear();
  fake_.Script(kBookList, refused);
  EXPECT_EQ(AskBool("JsExt.SyncBookList"), "false");
  EXPECT_EQ(fake_.RequestsFor(kBookList).size(), 1u);
  EXPECT_TRUE(waits_.empty());
}

TEST_F(CatalogSyncTest, PartListAndPapersPageByPage) {
  store_.SetPageSize(1);
  for (int i = 1; i <= 2; ++i) {
    FakePartUnit u;
    u.unitId = i;
    u.unitName = "part";
    store_.AddPartUnit(u);
  }
  ExecSys(std::string("update zav_user set partAbcCatalogTimeStamp = '") + kOldStamp + "'");
  EXPECT_EQ(AskBool("JsExt.SyncPartList"), "true");
  EXPECT_EQ(
      Pages("index.do?action=partlist"),
      (std::vector<std::string>{std::string("0:") + kOldStamp, std::string("1:") + kOldStamp}));
  EXPECT_EQ(Stamp("zav_user", "partAbcCatalogTimeStamp"), kNewStamp);
  EXPECT_EQ(UserRows("select count(*) from zav_partabccatalog")[0], "2");

  // The paper count follows the latest page: 2, then 3, then 3.
  auto paper_pages = [&](std::vector<std::string> totals) {
    fake_.Override("index.do?action=paperlist", [totals](const FakeRequest& r, FakeService&) {
      const size_t page = std::stoul(r.Param("pageNum"));
      const std::string total = page < totals.size() ? totals[page] : "1";
      return FakeReply::Json(R"({"result":true,"totalPage":)" + total +
                             R"(,"timestamp":"20990101000000","paperList":[{"paperId":)" +
                             std::to_string(page + 1) + R"(,"paperName":"p","unitType":91}]})");
    });
  };
  paper_pages({"2", "3", "3"});
  EXPECT_EQ(AskBool("JsExt.SyncEvaluation"), "true");
  EXPECT_EQ(fake_.RequestsFor("index.do?action=paperlist").size(), 3u);
  EXPECT_EQ(Stamp("zav_user", "evaluationTimeStamp"), "20990101000000");
  // A count that runs away is not walked: nothing is stored, the stamp is not moved.
  fake_.ClearRequests();
  ExecSys("update zav_user set evaluationTimeStamp = 'x'");
  paper_pages({"2", "5000"});
  EXPECT_EQ(AskBool("JsExt.SyncEvaluation"), "false");
  EXPECT_EQ(fake_.RequestsFor("index.do?action=paperlist").size(), 2u);
  EXPECT_EQ(Stamp("zav_user", "evaluationTimeStamp"), "x");
}

TEST_F(CatalogSyncTest, CartoonPagesGoOutOneASecondFromPageOne) {
  runner_->SetLoginUuid("0a1b2c3d-0000-4000-8000-00000000abcd");  // a teacher sign-in's
  store_.SetPageSize(1);
  for (int i = 1; i <= 3; ++i) {
    FakeCartoon c;
    c.id = i;
    c.name = "cartoon";
    store_.AddCartoon(c);
  }
  EXPECT_EQ(AskBool("JsExt.SyncFilmTrackList"), "true");
  auto requests = fake_.RequestsFor("zavGate/api/data/cartoon/getCartoonList");
  ASSERT_EQ(requests.size(), 3u);
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].Param("page"), std::to_string(i + 1));
    const std::string stamp = requests[i].Param("timestamp");
    EXPECT_EQ(stamp.size(), 14u);
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
  }
  // Each page waits its second as a delayed file-thread task, not by blocking that thread.
  EXPECT_TRUE(waits_.empty());
  EXPECT_EQ(Pauses(), (std::vector<int64_t>{1000, 1000, 1000}));
  EXPECT_EQ(UserRows("select count(*) from zav_filmtrackNewcatalog")[0], "3");
}

// A service announcing 999 cartoon pages, one a second, once kept every other file-thread
// request (sign-in among them) waiting for the whole walk. Now a request queued on the file
// thread while the walk runs is answered before the next page, and a sign-out between two
// pages ends the walk without storing anything.
TEST_F(CatalogSyncTest, AHostilePageCountNeverHoldsTheFileThread) {
  runner_->SetLoginUuid("0a1b2c3d-0000-4000-8000-00000000abcd");
  const char route[] = "zavGate/api/data/cartoon/getCartoonList";
  FakeCartoon kept;
  kept.id = 555;
  kept.name = "kept";
  store_.AddCartoon(kept);
  ASSERT_EQ(AskBool("JsExt.SyncFilmTrackList"), "true");
  const std::string stamp = Stamp("zav_user_ext", "filmTrackCatalogTimeStamp");
  struct Case {
    const char* label;
    bool sign_out;       // the queued request signs the user out
    size_t pages_asked;  // by the walk in all
  } cases[] = {
      {"a request between pages", false, 20},
      {"a sign-out between pages", true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fake_.ClearScripts();
    fake_.ClearRequests();
    runner_->SetSessionKey(kSessionKey);
    size_t answered_after = 0;  // cartoon pages asked for when the queued request ran
    fake_.Override(route, [&](const FakeRequest& r, FakeService&) {
      const int page = std::stoi(r.Param("page"));
      // Another request reaches the file thread while page 3 is being fetched.
      if (page == 3) {
        zavenko::engine::PostTask(zavenko::engine::ThreadId::FILE, [&, sign_out = c.sign_out] {
          answered_after = fake_.RequestsFor(route).size();
          if (sign_out) runner_->SetSessionKey(kSessionKey + 1);
        });
      }
      if (page == 20) return FakeReply::Json(R"({"code":500})");  // the walk ends here
      return FakeReply::Json(R"({"code":0,"data":{"totalPage":999,"dataList":[{"id":)" +
                             std::to_string(page) + R"(,"name":"c"}]}})");
    });
    EXPECT_EQ(AskBool("JsExt.SyncFilmTrackList"), "false");
    EXPECT_EQ(answered_after, 3u);
    EXPECT_EQ(fake_.RequestsFor(route).size(), c.pages_asked);
    EXPECT_EQ(UserRows("select unitId from zav_filmtrackNewcatalog"),
              std::vector<std::string>{"555"});
    EXPECT_EQ(Stamp("zav_user_ext", "filmTrackCatalogTimeStamp"), stamp);
  }
}

// A book list announcing 999 pages once held the file thread for the whole walk. A request
// queued on the file thread while page 3 is fetched now runs before page 4; the walk then
// goes on and stores the list whole, unless that request ended the sign-in, when the walk
// stops there and stores nothing. The reply comes under the full name either way.
TEST_F(CatalogSyncTest, ABookListOfManyPagesNeverHoldsTheFileThread) {
  runner_->SetBookListSynced(true);  // the book list's requests only
  enum class Then { kStaySignedIn, kSignOut, kOtherSignIn };
  struct Case {
    const char* request;
    const char* route;
    const char* total;
    Then then;
    const char* reply;
    size_t pages_asked;
    std::vector<std::string> books;  // the catalogue afterwards
    const char* stamp;               // the stamp afterwards
  } cases[] = {
      {"JsExt.SyncBookList#k-3",
       kBookList,
       "6",
       Then::kStaySignedIn,
       "true",
       6,
       {"1", "2", "3", "4", "5", "6"},
       "20990101000000"},
      {"JsExt.SyncBookListTeacher",
       kTeacherList,
       "6",
       Then::kStaySignedIn,
       "true",
       6,
       {"1", "2", "3", "4", "5", "6"},
       "20990101000000"},
      {"JsExt.SyncBookList", kBookList, "999", Then::kSignOut, "false", 3, {"999"}, kOldStamp},
      {"JsExt.SyncBookListTeacher#x",
       kTeacherList,
       "999",
       Then::kSignOut,
       "false",
       3,
       {"999"},
       kOldStamp},
      {"JsExt.SyncBookList", kBookList, "999", Then::kOtherSignIn, "false", 3, {"999"}, kOldStamp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request + std::string(" of ") + c.total);
    runner_->SetCurUserId(kUserId);
    runner_->SetSessionKey(kSessionKey);
    fake_.ClearScripts();
    fake_.ClearRequests();
    ExecUser("delete from zav_bookcatalog");
    ExecUser("insert into zav_bookcatalog (bookId, bookName) values (999, 'old')");
    ExecSys(std::string("update zav_user set bookCatalogTimeStamp = '") + kOldStamp + "'");
    size_t asked_when_answered = 0;  // pages asked for when the queued request ran
    ServeBookPages(c.route, c.total, -1, [&](int page) {
      if (page != 2) return;
      zavenko::engine::PostTask(zavenko::engine::ThreadId::FILE, [&] {
        asked_when_answered = fake_.RequestsFor(c.route).size();
        if (c.then == Then::kSignOut) {
          runner_->SetCurUserId(-1);
          runner_->SetSessionKey(0);
        } else if (c.then == Then::kOtherSignIn) {
          runner_->SetCurUserId(kUserId + 1);
          runner_->SetSessionKey(kSessionKey + 1);
        }
      });
    });
    EXPECT_EQ(AskBool(c.request), c.reply);
    EXPECT_EQ(asked_when_answered, 3u);
    EXPECT_EQ(fake_.RequestsFor(c.route).size(), c.pages_asked);
    EXPECT_EQ(UserRows("select bookId from zav_bookcatalog order by bookId"), c.books);
    EXPECT_EQ(Stamp("zav_user", "bookCatalogTimeStamp"), c.stamp);
  }
  EXPECT_TRUE(waits_.empty());
}

TEST_F(CatalogSyncTest, ExerciseBooksComeAsOneArray) {
  const char route[] = "zavInterface/action/getExamQuestionExistBook.do";
  ExecSys("update zav_user_ext set bookExerciseTimeStamp = 'old' where userId = 7");
  ExecUser("insert into zav_bookexercise (bookId, isDel) values (50, 0)");
  fake_.Script(route, FakeReply::Json(R"({"result":true})"));
  EXPECT_EQ(AskBool("JsExt.SyncBookExerciseList"), "false");
  EXPECT_EQ(UserRows("select bookId from zav_bookexercise"), std::vector<std::string>{"50"});
  fake_.Script(route, FakeReply::Json("[3,4]"));
  EXPECT_EQ(AskBool("JsExt.SyncBookExerciseList"), "true");
  EXPECT_EQ(UserRows("select bookId from zav_bookexercise order by bookId"),
            (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(fake_.RequestsFor(route).size(), 2u);
}

TEST_F(CatalogSyncTest, RequestsMoveToTheFileThread) {
  AddBooks(1);
  ASSERT_TRUE(Send("JsExt.SyncPartList#k9", nullptr));
  EXPECT_TRUE(browser_->sent().empty());
  EXPECT_EQ(tasks_.PendingCount(zavenko::engine::ThreadId::FILE), 1u);
  tasks_.RunUntilIdle();
  ASSERT_EQ(browser_->sent().size(), 1u);
  EXPECT_EQ(browser_->sent()[0]->GetName(), "JsExt.SyncPartList#k9");
  EXPECT_FALSE(Send("JsExt.SyncPartListX", nullptr));
}

}  // namespace
}  // namespace zavtest
