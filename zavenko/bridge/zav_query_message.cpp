// The dispatcher itself: the origin test, the lookup of a request in the table and the one
// answer of every query it takes; the argument reader every request shares; and the window
// operations behind the window requests and messages. The requests and their work are in
// zav_query_table.cpp.
#include "zavenko/bridge/zav_query_message.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <locale>
#include <sstream>

#include "engine/app.h"
#include "engine/program_page.h"
#include "engine/thread.h"
#include "zavenko/bridge/zav_app_natives.h"
#include "zavenko/bridge/zav_query_args.h"
#include "zavenko/bridge/zav_query_table.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/log_helper.h"

namespace zavenko {

using engine::RefPtr;

namespace query {

Args::Args(const std::string& parameters) {
  ok_ = ParseJsonText(parameters, doc_) && doc_.IsObject();
}

const rapidjson::Value* Args::Find(const char* name) const {
  if (!ok_) return nullptr;
  // FindMember walks from the first member, so of duplicate keys the first counts.
  auto it = doc_.FindMember(name);
  return it == doc_.MemberEnd() ? nullptr : &it->value;
}

bool Args::Int(const char* name, int32_t* out) const {
  const rapidjson::Value* v = Find(name);
  // The reader keeps integers written without fraction or exponent as integers; 1e1 and
  // 12.0 are doubles.
  if (!v || !v->IsInt()) return false;
  *out = v->GetInt();
  return true;
}

bool Args::Number(const char* name, double* out) const {
  const rapidjson::Value* v = Find(name);
  if (!v || !(v->IsDouble() || v->IsInt())) return false;
  *out = v->GetDouble();
  return true;
}

bool Args::Score(const char* name, double* out) const {
  double v = 0;
  return Number(name, &v) && TruncateScore(v, out);
}

bool Args::Text(const char* name, std::string* out) const {
  const rapidjson::Value* v = Find(name);
  if (!v || !v->IsString()) return false;
  out->assign(v->GetString(), v->GetStringLength());
  return true;
}

bool Args::Flag(const char* name, bool* out) const {
  const rapidjson::Value* v = Find(name);
  if (!v || !v->IsBool()) return false;
  *out = v->GetBool();
  return true;
}

namespace {
std::string Compact(const rapidjson::Value& v) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  v.Accept(writer);  // shallow: the parse refused deep nesting
  return std::string(buffer.GetString(), buffer.GetSize());
}
}  // namespace

bool Args::Array(const char* name, std::string* out) const {
  const rapidjson::Value* v = Find(name);
  if (!v || !v->IsArray()) return false;
  *out = Compact(*v);
  return true;
}

bool Args::Object(const char* name, std::string* out) const {
  const rapidjson::Value* v = Find(name);
  if (!v || !v->IsObject()) return false;
  *out = Compact(*v);
  return true;
}

bool TruncateScore(double v, double* out) {
  const double tenfold = v * 10.0;
  // Also false for NaN.
  if (!(tenfold > static_cast<double>(INT32_MIN) - 1.0 &&
        tenfold < static_cast<double>(INT32_MAX) + 1.0)) {
    return false;
  }
  *out = static_cast<double>(static_cast<int32_t>(tenfold)) / 10.0;
  return true;
}

std::string FormatDouble(double v) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << v;
  return out.str();
}

void Answer::Success(const std::string& text) {
  if (answered_) return;
  answered_ = true;
  callback_->Success(text);
}

void Answer::Failure(const std::string& message) {
  if (answered_) return;
  answered_ = true;
  callback_->Failure(kFailureCode, message);
}

bool HasWindowHost(const RefPtr<engine::Browser>& browser) {
  return browser && !browser->IsClosed();
}

void PostClose(const RefPtr<engine::Browser>& browser) {
  RefPtr<engine::Browser> b = browser;
  engine::PostTask(engine::ThreadId::UI, [b] { engine::RequestClose(b); });
}

}  // namespace query

namespace {

using query::Answer;
using query::Args;
using query::HasWindowHost;
using query::PostClose;

// Only the program's own documents may ask. The prefixes are exact: no letter-case folding.
bool IsOwnDocument(const std::string& url) {
  return url.compare(0, sizeof engine::kProgramPagePrefix - 1, engine::kProgramPagePrefix) == 0 ||
         url.compare(0, sizeof engine::kProgramServedPrefix - 1, engine::kProgramServedPrefix) == 0;
}

}  // namespace

QueryMessageHandler::QueryMessageHandler(WindowShower shower)
    : shower_(shower ? std::move(shower) : WindowShower(&engine::ShowWindow)) {}
QueryMessageHandler::~QueryMessageHandler() = default;

bool QueryMessageHandler::OnQuery(RefPtr<engine::Browser> browser, RefPtr<engine::Frame> frame,
                                  int64_t query_id, const std::string& request, bool persistent,
                                  const std::string& parameters,
                                  RefPtr<MessageRouterBrowserSide::Callback> callback) {
  // A frame that was gone when the query arrived is not asked for.
  if (!frame || !callback || !IsOwnDocument(frame->GetURL())) return false;
  const query::Row* row = query::FindRequest(request);
  if (!row) return false;

  Answer answer(callback);
  try {
    ZavRunner* runner = nullptr;
    if (row->needs == query::Needs::kRunner) {
      runner = ZavRunner::Get();
      if (!runner) {
        // Claimed, so answered: a page must never wait for an answer that cannot come.
        answer.Failure(kRouterCanceledMessage);
        return true;
      }
    }
    const Args args(parameters);
    row->work({browser, args, shower_, runner, &answer});
  } catch (const std::exception& e) {
    ZAV_LOG("query %s failed: %s", request.c_str(), e.what());
  } catch (...) {
    ZAV_LOG("query %s failed", request.c_str());
  }
  // A request that threw, or whose work answered nothing, still answers, once.
  answer.Failure(kRouterCanceledMessage);
  return true;
}

void QueryMessageHandler::OnQueryCanceled(RefPtr<engine::Browser>, RefPtr<engine::Frame>, int64_t) {
}

void CreateQueryMessageHandlers(QueryHandlerSet* handlers, WindowShower shower) {
  handlers->push_back(std::unique_ptr<MessageRouterBrowserSide::Handler>(
      new QueryMessageHandler(std::move(shower))));
}

void FitRectIntoDisplay(const engine::Rect& d, engine::Rect* w) {
  w->x += d.x;
  w->y += d.y;
  if (w->x < d.x) w->x = d.x;
  if (w->y < d.y) w->y = d.y;
  if (w->width >= d.width) w->width = d.width;
  if (w->height >= d.height) w->height = d.height;
  if (w->x + w->width >= d.x + d.width) w->x = d.x + d.width - w->width;
  if (w->y + w->height >= d.y + d.height) w->y = d.y + d.height - w->height;
}

bool HandleWindowMessage(RefPtr<engine::Browser> browser, RefPtr<engine::ProcessMessage> message,
                         const WindowShower& shower) {
  if (!message) return false;
  const std::string& name = message->GetName();
  const bool minimize = name == kWindowMinimizeMessage;
  if (!minimize && name != kWindowDestroyMessage) return false;
  // A message names no frame, so the browser's own document stands for the page.
  RefPtr<engine::Frame> main = HasWindowHost(browser) ? browser->GetMainFrame() : nullptr;
  if (!main || !IsOwnDocument(main->GetURL())) {
    ZAV_LOG("window message %s refused", name.c_str());
    return true;
  }
  if (minimize)
    ApplyWindowShowState(browser, WindowCommand::kMinimize,
                         shower ? shower : WindowShower(&engine::ShowWindow));
  else
    PostClose(browser);
  return true;
}

void ApplyWindowShowState(RefPtr<engine::Browser> browser, WindowCommand command,
                          const WindowShower& shower) {
  if (!HasWindowHost(browser)) return;
  constexpr int kCornerEllipse = 20;
  switch (command) {
    case WindowCommand::kMinimize:
      shower(browser, engine::ShowState::kMinimized);
      break;
    case WindowCommand::kMaximize:
      engine::SetRoundedShape(browser, kCornerEllipse);
      shower(browser, engine::ShowState::kMaximized);
      break;
    case WindowCommand::kNormal: {
      if (engine::GetShowState(browser) != engine::ShowState::kNormal) {
        // Asked for 0 x 0, so the size the window had before stays.
        shower(browser, engine::ShowState::kNormal);
      } else {
        engine::Rect w;
        FitRectIntoDisplay(engine::GetWorkArea(browser), &w);
        // The window's size limits raise the empty size to the smallest allowed.
        engine::SetWindowBounds(browser, w);
      }
      engine::SetRoundedShape(browser, kCornerEllipse);
      break;
    }
  }
}

}  // namespace zavenko
