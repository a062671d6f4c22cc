// The main-thread queue over GLib, the layer's task backend, and list conversion.
#include "engine/impl/glib_support.h"

#include <deque>
#include <mutex>
#include <thread>

#include "engine/call_guarded.h"
#include "engine/message_limits.h"
#include "engine/task_runner.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

// One queue drained by one idle source: tasks from any thread run in the order posted, which
// g_idle_add per task would not promise across priorities and re-entrancy.
class MainQueue {
 public:
  void Post(Closure task, int64_t delay_ms) {
    if (delay_ms > 0) {
      auto* boxed = new Closure(std::move(task));
      g_timeout_add_full(
          G_PRIORITY_DEFAULT, static_cast<guint>(delay_ms),
          [](gpointer data) -> gboolean {
            auto* t = static_cast<Closure*>(data);
            Instance().Post(std::move(*t), 0);
            return G_SOURCE_REMOVE;
          },
          boxed, [](gpointer data) { delete static_cast<Closure*>(data); });
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
    if (!scheduled_) {
      scheduled_ = true;
      g_idle_add_full(G_PRIORITY_DEFAULT, &MainQueue::Drain, this, nullptr);
    }
  }
  static MainQueue& Instance() {
    static MainQueue* q = new MainQueue();  // lives to the end of the process
    return *q;
  }

 private:
  static gboolean Drain(gpointer data) {
    auto* self = static_cast<MainQueue*>(data);
    std::deque<Closure> batch;
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      batch.swap(self->tasks_);
      self->scheduled_ = false;
    }
    // A failing task must not unwind through GLib.
    for (auto& t : batch) CallGuarded("main-thread task", t);
    return G_SOURCE_REMOVE;
  }
  std::mutex mutex_;  // guards tasks_ and scheduled_
  std::deque<Closure> tasks_;
  bool scheduled_ = false;
};

class GlibTaskBackend : public TaskBackend {
 public:
  GlibTaskBackend(ThreadId main_role, bool with_workers)
      : main_role_(main_role), main_thread_(std::this_thread::get_id()) {
    if (with_workers) {
      io_ = std::make_unique<FifoTaskRunner>("engine-io");
      file_ = std::make_unique<FifoTaskRunner>("engine-file");
    }
  }
  bool PostTask(ThreadId thread, Closure task, int64_t delay_ms) override {
    if (thread == main_role_) {
      MainQueue::Instance().Post(std::move(task), delay_ms);
      return true;
    }
    FifoTaskRunner* r = Runner(thread);
    return r && r->Post(std::move(task), delay_ms);
  }
  bool CurrentlyOn(ThreadId thread) const override {
    if (thread == main_role_) return std::this_thread::get_id() == main_thread_;
    FifoTaskRunner* r = Runner(thread);
    return r && r->RunsTasksOnCurrentThread();
  }
  void StopWorkers() {
    if (io_) io_->Stop();
    if (file_) file_->Stop();
  }

 private:
  FifoTaskRunner* Runner(ThreadId thread) const {
    if (thread == ThreadId::IO) return io_.get();
    if (thread == ThreadId::FILE) return file_.get();
    return nullptr;
  }
  const ThreadId main_role_;
  const std::thread::id main_thread_;
  std::unique_ptr<FifoTaskRunner> io_, file_;
};

GlibTaskBackend* g_backend = nullptr;  // the installing (main) thread's
bool g_stopped = false;

}  // namespace

void InstallTaskBackend(ThreadId main_role, bool with_workers) {
  if (g_backend && !g_stopped) return;
  // A backend is never deleted: another thread may still be posting through it (a stopped
  // one refuses). A start after a shutdown gets a fresh one.
  g_backend = new GlibTaskBackend(main_role, with_workers);
  g_stopped = false;
  SetTaskBackend(g_backend);
}

void StopWorkerThreads() {
  if (!g_backend) return;
  g_backend->StopWorkers();
  g_stopped = true;
}

GVariant* ListToVariant(const ListValue& list) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("av"));
  for (size_t i = 0; i < list.GetSize(); ++i) {
    GVariant* item = nullptr;
    switch (list.GetType(i)) {
      case ValueType::kBool:
        item = g_variant_new_boolean(list.GetBool(i));
        break;
      case ValueType::kInt:
        item = g_variant_new_int32(list.GetInt(i));
        break;
      case ValueType::kDouble:
        item = g_variant_new_double(list.GetDouble(i));
        break;
      case ValueType::kString: {
        const std::string text = list.GetString(i);
        if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
          item = g_variant_new_string(text.c_str());
        else
          item = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.data(), text.size(), 1);
        break;
      }
      case ValueType::kList:
        item = ListToVariant(list.GetList(i));
        break;
      default:
        item = g_variant_new_maybe(G_VARIANT_TYPE_VARIANT, nullptr);
        break;
    }
    g_variant_builder_add(&b, "v", item);
  }
  return g_variant_builder_end(&b);
}

ListValue VariantToList(GVariant* v) {
  ListValue list;
  if (!v || !g_variant_is_of_type(v, G_VARIANT_TYPE("av"))) return list;
  size_t n = g_variant_n_children(v);
  list.SetSize(n);
  for (size_t i = 0; i < n; ++i) {
    GVariantPtr boxed(g_variant_get_child_value(v, i));
    GVariantPtr owned(g_variant_get_variant(boxed.get()));
    GVariant* item = owned.get();
    if (g_variant_is_of_type(item, G_VARIANT_TYPE_BOOLEAN)) {
      list.SetBool(i, g_variant_get_boolean(item));
    } else if (g_variant_is_of_type(item, G_VARIANT_TYPE_INT32)) {
      list.SetInt(i, g_variant_get_int32(item));
    } else if (g_variant_is_of_type(item, G_VARIANT_TYPE_DOUBLE)) {
      list.SetDouble(i, g_variant_get_double(item));
    } else if (g_variant_is_of_type(item, G_VARIANT_TYPE_STRING)) {
      list.SetString(i, g_variant_get_string(item, nullptr));
    } else if (g_variant_is_of_type(item, G_VARIANT_TYPE_BYTESTRING)) {
      gsize size = 0;
      const void* bytes = g_variant_get_fixed_array(item, &size, 1);
      list.SetString(i, std::string(static_cast<const char*>(bytes), bytes ? size : 0));
    } else if (g_variant_is_of_type(item, G_VARIANT_TYPE("av"))) {
      list.SetList(i, VariantToList(item));
    }
  }
  return list;
}

namespace {

// Each value costs a few bytes of framing beyond its text in the serialised form (its type,
// an offset, alignment): far less than this.
constexpr size_t kFramingBytesPerValue = 32;

bool ListWithinLimits(GVariant* list, int level, MessageBudget* budget) {
  // The count comes from the offsets' table: no entry is read for a list past the cap.
  const size_t n = g_variant_n_children(list);
  if (!budget->List(n, level)) return false;
  // A message far larger than any allowed one is refused by its size alone, before any of
  // its texts is read.
  const size_t size = g_variant_get_size(list);
  if (level == 1 && size > kMaxMessageTextBytes + kMaxMessageValues * kFramingBytesPerValue)
    return budget->Refuse("a message of " + std::to_string(size) + " bytes");
  for (size_t i = 0; i < n; ++i) {
    GVariantPtr boxed(g_variant_get_child_value(list, i));
    GVariantPtr item(g_variant_get_variant(boxed.get()));
    if (g_variant_is_of_type(item.get(), G_VARIANT_TYPE_STRING)) {
      gsize size = 0;
      const char* text = g_variant_get_string(item.get(), &size);
      if (!budget->Text(text, size)) return false;
    } else if (g_variant_is_of_type(item.get(), G_VARIANT_TYPE_BYTESTRING)) {
      // Only a text that "s" cannot hold travels so: one with a NUL, or no UTF-8.
      gsize size = 0;
      const void* bytes = g_variant_get_fixed_array(item.get(), &size, 1);
      if (!budget->Text(static_cast<const char*>(bytes), bytes ? size : 0)) return false;
      return budget->Refuse("a text that is no UTF-8");
    } else if (g_variant_is_of_type(item.get(), G_VARIANT_TYPE("av"))) {
      if (!ListWithinLimits(item.get(), level + 1, budget)) return false;
    }
  }
  return true;
}

}  // namespace

bool VariantWithinMessageLimits(const char* name, GVariant* v, std::string* why) {
  MessageBudget budget;
  if (budget.Name(name ? name : "") && v && g_variant_is_of_type(v, G_VARIANT_TYPE("av")))
    ListWithinLimits(v, 1, &budget);
  if (why) *why = budget.why();
  return budget.ok();
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
