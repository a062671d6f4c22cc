// Reference floor for the ".tpl" request figure: a plain WebKitGTK program that registers a
// custom scheme and answers each request at once on the main thread, measured by the same
// page loop as ours (batches of synchronous requests for a page of the same size). Prints
// "median <ms>" and nothing of ours is linked.
#include <stdlib.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The requests are synchronous, so one ends before the next begins. Each sample is the mean of 200
// requests, and the median of the 15 samples is the sorted item at 15 >> 1 = 7. The page has no
// other channel to the program, so it reports the figure as the query of a last request.
constexpr char kPage[] = R"(<script>
var batches = 15, batch = 200;
function median(a) { a.sort(function(x, y) { return x - y; }); return a[a.length >> 1]; }
window.onload = function() {
  var times = [];
  for (var b = 0; b < batches; b++) {
    var t0 = performance.now();
    for (var i = 0; i < batch; i++) {
      var x = new XMLHttpRequest();
      x.open("GET", "bare://bench/page.tpl?i=" + i, false);
      x.send();
      if (x.responseText.length < 2000) throw "short page";
    }
    times.push((performance.now() - t0) / batch);
  }
  var done = new XMLHttpRequest();
  done.open("GET", "bare://bench/done?" + median(times), false);
  done.send();
};
</script>)";

// Stays negative until the page reports, which is how main tells a finished run from one that
// timed out.
double g_median = -1;

// The stream gets its own copy of the body, freed with g_free, since callers pass temporaries. The
// copy stops at a NUL while the length given is body.size(), so a body must hold none.
void Answer(WebKitURISchemeRequest* request, const std::string& body) {
  GInputStream* stream = g_memory_input_stream_new_from_data(
      g_strdup(body.c_str()), static_cast<gssize>(body.size()), g_free);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(body.size()), "text/html");
  g_object_unref(stream);
}

void OnRequest(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  size_t q = uri.find('?');
  std::string query = q == std::string::npos ? "" : uri.substr(q + 1);
  if (path == "/index.html") {
    Answer(request, kPage);
  } else if (path == "/done") {
    // "/done?0.35" sets the median to 0.35; the request is answered before the loop is told to
    // quit.
    g_median = atof(query.c_str());
    Answer(request, "ok");
    gtk_main_quit();
  } else {
    Answer(request, "<html><body>" + query + std::string(2048, 'x') + "</body></html>");
  }
}

gboolean GiveUp(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  if (!gtk_init_check(&argc, &argv)) {
    printf("bare_scheme_ref: no display\n");
    return 1;
  }
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  // The scheme has to be known to the context before the view loads its first address, which
  // already uses it.
  webkit_web_context_register_uri_scheme(context, "bare", OnRequest, nullptr, nullptr);
  WebKitSecurityManager* sm = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(sm, "bare");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sm, "bare");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // The view is built with this context as a property, since one from webkit_web_view_new would
  // use the default context, where "bare" is not registered.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://bench/index.html");
  // Ends the loop after 60 s if the page never reports; g_median is then still -1.
  g_timeout_add(60000, GiveUp, nullptr);
  gtk_main();
  gtk_widget_destroy(window);
  g_object_unref(context);
  if (g_median < 0) {
    printf("bare_scheme_ref: the page did not finish\n");
    return 1;
  }
  // RunReference in the page bench parses this exact form and also requires exit status 0, so the
  // wording must stay in step with it.
  printf("median %.4f\n", g_median);
  return 0;
}
