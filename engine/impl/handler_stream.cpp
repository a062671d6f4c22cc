#include "engine/impl/handler_stream.h"

#include <condition_variable>
#include <mutex>

#include "engine/call_guarded.h"
#include "engine/thread.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

// The answer of one ReadResponse round, handed from the IO thread to the waiting reader.
struct ReadWait : public RefCounted {
  std::mutex mutex;  // guards everything below
  std::condition_variable cv;
  bool done = false;
  bool more = false;
  int bytes = 0;
  bool resumed = false;  // the handler's callback fired after a pending (0-byte) read
};

class ResumeCallback : public Callback {
 public:
  explicit ResumeCallback(RefPtr<ReadWait> w) : w_(std::move(w)) {}
  void Continue() override { Wake(); }
  void Cancel() override { Wake(); }

 private:
  void Wake() {
    std::lock_guard<std::mutex> lock(w_->mutex);
    w_->resumed = true;
    w_->cv.notify_all();
  }
  RefPtr<ReadWait> w_;
};

struct HandlerHolder {
  RefPtr<ResourceHandler> handler;
  bool finished = false;  // the handler said the answer is complete
};

}  // namespace
}  // namespace impl
}  // namespace engine
}  // namespace zavenko

using zavenko::engine::impl::HandlerHolder;

struct EngineHandlerStream {
  GInputStream parent;
  HandlerHolder* holder;
};
struct EngineHandlerStreamClass {
  GInputStreamClass parent_class;
};

G_DEFINE_TYPE(EngineHandlerStream, engine_handler_stream, G_TYPE_INPUT_STREAM)

namespace zavenko {
namespace engine {
namespace impl {
namespace {

gssize StreamRead(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError** error) {
  auto* self = reinterpret_cast<EngineHandlerStream*>(stream);
  HandlerHolder* h = self->holder;
  if (!h || h->finished || count == 0) return 0;
  RefPtr<ResourceHandler> handler = h->handler;
  int want = count > (1 << 20) ? (1 << 20) : static_cast<int>(count);
  for (;;) {
    RefPtr<ReadWait> w(new ReadWait());
    RefPtr<Callback> resume(new ResumeCallback(w));
    bool posted = PostTask(ThreadId::IO, [w, handler, buffer, want, resume] {
      int n = 0;
      bool more = CallGuarded("resource handler read", false,
                              [&] { return handler->ReadResponse(buffer, want, &n, resume); });
      std::lock_guard<std::mutex> lock(w->mutex);
      w->more = more;
      w->bytes = more ? n : 0;
      w->done = true;
      w->cv.notify_all();
    });
    if (!posted) {
      g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_CLOSED, "engine stopped");
      return -1;
    }
    std::unique_lock<std::mutex> lock(w->mutex);
    w->cv.wait(lock, [&] { return w->done; });
    if (!w->more) {
      h->finished = true;
      return 0;
    }
    if (w->bytes > 0) return w->bytes;
    // Pending: the handler continues through the callback once it has data.
    w->cv.wait(lock, [&] { return w->resumed; });
  }
}

gboolean StreamClose(GInputStream* stream, GCancellable*, GError**) {
  auto* self = reinterpret_cast<EngineHandlerStream*>(stream);
  if (HandlerHolder* h = self->holder) {
    self->holder = nullptr;
    RefPtr<ResourceHandler> handler = h->handler;
    bool finished = h->finished;
    delete h;
    // The handler is released on the IO thread, where it lives.
    PostTask(ThreadId::IO, [handler, finished] {
      if (!finished) handler->Cancel();
    });
  }
  return TRUE;
}

}  // namespace

GInputStream* NewHandlerStream(RefPtr<ResourceHandler> handler) {
  auto* s =
      static_cast<EngineHandlerStream*>(g_object_new(engine_handler_stream_get_type(), nullptr));
  s->holder = new HandlerHolder{std::move(handler), false};
  return G_INPUT_STREAM(s);
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko

static void engine_handler_stream_finalize(GObject* object) {
  auto* self = reinterpret_cast<EngineHandlerStream*>(object);
  if (self->holder) zavenko::engine::impl::StreamClose(G_INPUT_STREAM(object), nullptr, nullptr);
  G_OBJECT_CLASS(engine_handler_stream_parent_class)->finalize(object);
}

static void engine_handler_stream_class_init(EngineHandlerStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = engine_handler_stream_finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = zavenko::engine::impl::StreamRead;
  G_INPUT_STREAM_CLASS(klass)->close_fn = zavenko::engine::impl::StreamClose;
}

static void engine_handler_stream_init(EngineHandlerStream* self) { self->holder = nullptr; }
