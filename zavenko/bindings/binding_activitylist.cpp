// Dispatchers on UI; the exchanges and the database writes run on FILE.
#include "zavenko/bindings/binding_activitylist.h"

#include <exception>
#include <string>

#include "zavenko/bindings/handler_frame.h"
#include "zavenko/db/database.h"
#include "zavenko/db/record.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/sql.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/net/activity_requests.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace binding_activitylist {
namespace {

using namespace handler_frame;

// Turns three page messages into refreshes of the activity tables and answers each with a success
// flag. A handler gives itself to OnFileThread and goes on only when that returns true, so what
// stands below that test is the part meant for FILE. Refresh takes an exchange from the request to
// its parsed rows. The full refresh then reads the local table through OpenStageIds to learn which
// stages to ask for. A std::exception thrown on the way ends as a false flag, so the page still
// gets its reply.
const char kActivityList[] = "JsExt.ActivityList";
const char kActivityInfo[] = "JsExt.ActivityInfo";
const char kActivityHistoryInfo[] = "JsExt.ActivityHistoryInfo";

// The city id as it may stand inside a quoted LIKE pattern: quotes doubled, and the
// pattern characters escaped so that a city id only ever matches itself.
std::string LikeLiteral(const std::string& text) {
  // '!' is the escape character named by the ESCAPE clauses in OpenToCity, so it has to be escaped
  // itself. For example, a_b'c becomes a!_b''c.
  std::string out;
  for (char c : text) {
    if (c == '\'')
      out += "''";
    else if (c == '%' || c == '_' || c == '!')
      out += std::string("!") + c;
    else
      out += c;
  }
  return out;
}

// For the plain equality test, where only the quote is special. The '!' escapes of LikeLiteral
// would be compared as ordinary characters there, so the two forms cannot be exchanged.
std::string Quoted(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out;
}

// Open to the user: cityId "all", the user's city, or a comma-separated list holding it.
std::string OpenToCity(const std::string& city) {
  // The commas in the patterns keep ids whole. City 12 matches "12", "3,12,7", "3,12" and "12,7",
  // but not "112,7". Blanks around a comma are not skipped, so "3, 12" does not match.
  const std::string like = LikeLiteral(city);
  return "cityId = 'all' or cityId = '" + Quoted(city) + "' or cityId like '%," + like +
         ",%' ESCAPE '!' or cityId like '%," + like + "' ESCAPE '!' or cityId like '" + like +
         ",%' ESCAPE '!'";
}

template <class Request>
bool Refresh(Request& request, bool clear_first) {
  // The order matters: a failed exchange or a reply that is no array never reaches Parse, the only
  // step that is given clear_first.
  return request.ExecuteGet() && request.IsArrayReply() && request.Parse(clear_first);
}

// The stage ids of the activities open to the user, in row order, joined by ","; false when
// the table cannot be read.
bool OpenStageIds(ZavRunner* runner, std::string* ids, int* count) {
  sql::Database* db = runner->GetUserDb();
  // An unusable database gives false, while a readable table without matching rows gives true with
  // a count of 0 and empty ids. The caller relies on that difference.
  if (!db || !db->isOpen()) return false;
  sql::TableHandle table(db->getHandle(), "zav_activitylist", sql::zav_activitylist_def);
  if (!table.open(OpenToCity(runner->GetCurUserCityId()))) return false;
  *count = table.recordCount();
  for (int i = 0; i < *count; ++i) {
    if (i) *ids += ",";
    *ids += std::to_string(table.getRecord(i)->getValue("stageId")->asInteger());
  }
  return true;
}

class MessageRouterDelegate : public BrowserMessageDelegate {
 public:
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    if (!m) return false;
    const std::string& name = m->GetName();
    if (Claims(name, kActivityList)) {
      On_ActivityList(browser, m);
    } else if (Claims(name, kActivityInfo)) {
      On_ActivityInfo(browser, m);
    } else if (Claims(name, kActivityHistoryInfo)) {
      On_ActivityHistoryInfo(browser, m);
    } else {
      return false;
    }
    return true;
  }

  void On_ActivityList(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    // Nothing but the message name is needed after the switch of thread, hence Carry::kNone.
    if (!OnFileThread(this, &MessageRouterDelegate::On_ActivityList, browser, m, Carry::kNone))
      return;
    bool done = false;
    try {
      ZavRunner* runner = ZavRunner::Get();
      if (runner) {
        const int user = runner->GetCurUserId();
        GetActivityHomeRequest home(runner->GetApiUrl());
        home.SetParams(user, -1);
        const bool home_ok = Refresh(home, true);
        GetActivityHistoryRequest history(runner->GetApiUrl());
        history.SetParams(user, -1);
        // The history is fetched even when the current activities failed; the results are combined
        // only at the end, so one failure does not keep the other list from being refreshed.
        const bool history_ok = Refresh(history, true);
        std::string ids;
        int count = 0;
        bool stages_ok = false;
        // The ids come from the local table and not from the replies above, so stages are
        // requested even after a failed exchange as long as the table can be read.
        if (OpenStageIds(runner, &ids, &count)) {
          GetActivityListStageRequest stages(runner->GetApiUrl());
          stages.SetParams(ids, count != 0);
          stages_ok = Refresh(stages, false);
        }
        done = home_ok && history_ok && stages_ok;
      }
    } catch (const std::exception&) {
      done = false;
    }
    ListValue reply;
    reply.SetBool(0, done);
    Reply(browser, m->GetName(), reply);
  }

  void On_ActivityInfo(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!StageArgumentsOk(m->args())) return AnswerBadStage(browser, m);
    // The arguments must travel along, because RefreshStage reads both texts after the switch of
    // thread.
    if (!OnFileThread(this, &MessageRouterDelegate::On_ActivityInfo, browser, m, Carry::kArguments))
      return;
    RefreshStage(browser, m, false);
  }

  void On_ActivityHistoryInfo(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
    if (!StageArgumentsOk(m->args())) return AnswerBadStage(browser, m);
    if (!OnFileThread(this, &MessageRouterDelegate::On_ActivityHistoryInfo, browser, m,
                      Carry::kArguments))
      return;
    RefreshStage(browser, m, true);
  }

 private:
  // Two entries with a text first; the stage id is read as text whatever its type.
  static bool StageArgumentsOk(const ListValue& args) {
    return args.GetSize() == 2 && args.GetType(0) == ValueType::kString;
  }

  static void AnswerBadStage(const RefPtr<Browser>& browser, const RefPtr<ProcessMessage>& m) {
    ListValue reply;
    reply.SetBool(0, false);
    reply.SetString(1, "");
    reply.SetString(2, "");
    Reply(browser, m->GetName(), reply);
  }

  static void RefreshStage(const RefPtr<Browser>& browser, const RefPtr<ProcessMessage>& m,
                           bool history) {
    bool done = false;
    // Declared outside the try block so that the reply can echo whatever was read, even when the
    // exchange throws or there is no runner.
    std::string a, b;
    try {
      // The first text takes no part in the request and is only handed back to the page; the
      // second is the stage id.
      a = m->args().GetString(0);
      b = m->args().GetString(1);
      if (ZavRunner* runner = ZavRunner::Get()) {
        if (history) {
          GetActivityHistoryStageRequest request(runner->GetApiUrl());
          request.SetParam(b);
          done = Refresh(request, false);
        } else {
          GetActivityListStageRequest request(runner->GetApiUrl());
          request.SetParams(b, false);
          done = Refresh(request, false);
        }
      }
    } catch (const std::exception&) {
      done = false;
    }
    ListValue reply;
    reply.SetBool(0, done);
    reply.SetString(1, a);
    reply.SetString(2, b);
    Reply(browser, m->GetName(), reply);
  }
};

}  // namespace

void createBindingDelegates(MessageDelegateSet* set) {
  set->Insert(RefPtr<BrowserMessageDelegate>(new MessageRouterDelegate()));
}

}  // namespace binding_activitylist
}  // namespace zavenko
