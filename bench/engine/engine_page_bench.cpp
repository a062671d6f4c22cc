// Medians of two paths through the embedding layer, measured by a page in WebKit: a ".tpl"
// request answered by the page server (web process -> UI -> IO render -> UI -> stream), and a
// process message to the browser answered by one back to the page. Each is set against its
// floor, a plain WebKitGTK program doing the same (bare_scheme_ref, bare_message_ref); the
// three take turns, and each figure ends with its ratio of medians.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_render_entry.h"
#include "zavenko/bridge/zav_scheme.h"

using namespace zavenko;
using engine::RefPtr;

namespace {

// The page's clock is coarse, so each sample is a batch of 200 in a row.
constexpr char kPage[] = R"(<script>
var batches = 15, batch = 200, n = 0, times = [], start = 0;
function median(a) { a.sort(function(x, y) { return x - y; }); return a[a.length >> 1]; }
function onTestMessage(name, args) {
  if (++n % batch == 0) { times.push((performance.now() - start) / batch); start = performance.now(); }
  if (times.length < batches) { testapp.send("Bench.Ping", []); return; }
  var ping = median(times);
  var tpl = [];
  for (var b = 0; b < batches; b++) {
    var t0 = performance.now();
    for (var i = 0; i < batch; i++) {
      var x = new XMLHttpRequest();
      x.open("GET", "vidavo://webapps/rorivivozu/bench.tpl?i=" + i, false);
      x.send();
      if (x.responseText.length < 2000) throw "short page";
    }
    tpl.push((performance.now() - t0) / batch);
  }
  testapp.send("Bench.Done", [median(tpl), ping]);
}
window.onload = function() { start = performance.now(); testapp.send("Bench.Ping", []); };
</script>)";

class BenchClient : public engine::ClientHandler {
 public:
  bool OnProcessMessageReceived(RefPtr<engine::Browser> browser,
                                RefPtr<engine::ProcessMessage> message) override {
    if (message->GetName() == "Bench.Ping") {
      browser->SendProcessMessage(engine::ProcessMessage::Create("Test.ToPage"));
    } else if (message->GetName() == "Bench.Done") {
      done = message;
    }
    return true;
  }
  RefPtr<engine::ProcessMessage> done;
};

// The folder of this program, where the reference programs are built too.
std::string OwnFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  std::string p(path, static_cast<size_t>(n));
  return p.substr(0, p.rfind('/') + 1);
}

// Runs a reference program and reads its "median <ms>"; -1 when it fails.
double RunReference(const std::string& program) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  char* args[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[256];
  ssize_t got;
  while (rc == 0 && (got = read(out[0], buf, sizeof buf)) > 0) text.append(buf, got);
  close(out[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  double ms = -1;
  if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      sscanf(text.c_str(), "median %lf", &ms) != 1) {
    printf("%s failed: %s\n", program.c_str(), text.c_str());
    return -1;
  }
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("DISPLAY")) {
    printf("engine_page_bench: no display; run it under xvfb-run\n");
    return 0;
  }
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  zavtest::TempDir dir;
  dir.WriteFile("rorivivozu/bench.html", kPage);
  dir.WriteFile("rorivivozu/bench.tpl", "<TMPL_VAR X>");
  std::string body(2048, 'x');
  SetTplRendererForTesting([&body](const std::string&, const std::string& query) {
    return "<html><body>" + query + body + "</body></html>";
  });
  engine::Settings settings;
  settings.extension_dir = ZAV_BENCH_WEBEXT_DIR;
  settings.ephemeral = true;
  if (!engine::Initialize(&argc, &argv, settings)) return 1;
  RegisterSchemeHandlers(dir.path());
  // Ours and the two references take turns, so that a change in the machine's load falls on
  // all of them alike.
  constexpr int kRounds = 15;
  const std::string folder = OwnFolder();
  std::vector<double> tpl, ping, bare_scheme, bare_message;
  for (int round = 0; round < kRounds; ++round) {
    RefPtr<BenchClient> client(new BenchClient());
    RefPtr<engine::Browser> b = engine::CreateBrowser(client, engine::WindowInfo(),
                                                      "vidavo://webapps/rorivivozu/bench.html");
    BenchClient* c = client.get();
    if (!engine::RunMessageLoopUntil([c] { return c->done != nullptr; }, 60000)) {
      printf("engine_page_bench: the page did not finish\n");
      engine::Shutdown();
      return 1;
    }
    tpl.push_back(c->done->args().GetDouble(0));
    ping.push_back(c->done->args().GetDouble(1));
    b->CloseBrowser();
    engine::RunMessageLoopUntil([b] { return b->IsClosed(); }, 5000);
    bare_message.push_back(RunReference(folder + "bare_message_ref"));
    bare_scheme.push_back(RunReference(folder + "bare_scheme_ref"));
    printf("round %d: tpl %.4f ms, bare scheme %.4f ms; message %.4f ms, bare message %.4f ms\n",
           round + 1, tpl.back(), bare_scheme.back(), ping.back(), bare_message.back());
    if (bare_message.back() < 0 || bare_scheme.back() < 0) {
      engine::Shutdown();
      return 1;
    }
  }
  engine::Shutdown();
  const double t = Median(tpl), ts = Median(bare_scheme);
  const double m = Median(ping), mb = Median(bare_message);
  printf("tpl request to rendered bytes, median: %.4f ms (bare custom scheme: %.4f ms)\n", t, ts);
  printf("process message round trip, median: %.4f ms (bare web extension: %.4f ms)\n", m, mb);
  printf("ratio tpl-request-round-trip: %.2f (goal <= 1.5)\n", t / ts);
  printf("ratio message-round-trip: %.2f (goal <= 1.2)\n", m / mb);
  return 0;
}
