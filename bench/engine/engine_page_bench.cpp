// Medians of two paths through the embedding layer, measured by a page in WebKit: a ".tpl"
// request answered by the page server (web process -> UI -> IO render -> UI -> stream), and a
// process message to the browser answered by one back to the page.
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "engine/app.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_render_entry.h"
#include "zavenko/bridge/zav_scheme.h"

using namespace zavenko;
using engine::RefPtr;

namespace {

// The page's clock is coarse (about 1 ms), so each sample is a batch of fifty in a row.
constexpr char kPage[] = R"(<script>
var batches = 20, batch = 50, n = 0, times = [], start = 0;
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
  RefPtr<BenchClient> client(new BenchClient());
  RefPtr<engine::Browser> b =
      engine::CreateBrowser(client, engine::WindowInfo(), "vidavo://webapps/rorivivozu/bench.html");
  BenchClient* c = client.get();
  bool ok = engine::RunMessageLoopUntil([c] { return c->done != nullptr; }, 60000);
  if (ok) {
    printf("tpl request to rendered bytes, median: %.3f ms\n", c->done->args().GetDouble(0));
    printf("process message round trip, median: %.3f ms\n", c->done->args().GetDouble(1));
  } else {
    printf("engine_page_bench: the page did not finish\n");
  }
  b->CloseBrowser();
  engine::Shutdown();
  return ok ? 0 : 1;
}
