// Reference floor for the process-message figure: a plain WebKitGTK program with its own tiny
// web-process extension (bare_message_ext.cpp). The page's native sends a message to the
// view, the view answers one to the page, the extension hands it to the page: the same loop
// and the same messages (a name and a list) as ours. Prints "median <ms>"; nothing of ours is
// linked.
#include <stdlib.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

namespace {

double g_median = -1;

gboolean OnMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer) {
  const char* name = webkit_user_message_get_name(message);
  if (strcmp(name, "Bench.Ping") == 0) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("av"));
    webkit_web_view_send_message_to_page(
        view, webkit_user_message_new("Test.ToPage", g_variant_builder_end(&b)), nullptr, nullptr,
        nullptr);
  } else if (strcmp(name, "done") == 0) {
    GVariant* v = webkit_user_message_get_parameters(message);
    if (v && g_variant_is_of_type(v, G_VARIANT_TYPE_DOUBLE)) g_median = g_variant_get_double(v);
    gtk_main_quit();
  }
  return TRUE;
}

gboolean GiveUp(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  if (!gtk_init_check(&argc, &argv)) {
    printf("bare_message_ref: no display\n");
    return 1;
  }
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  webkit_web_context_set_web_extensions_directory(context, BARE_MESSAGE_EXT_DIR);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "user-message-received", G_CALLBACK(OnMessage), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), R"(<script>
var batches = 15, batch = 200, n = 0, times = [], start = 0;
function median(a) { a.sort(function(x, y) { return x - y; }); return a[a.length >> 1]; }
function onReply(name, args) {
  if (++n % batch == 0) { times.push((performance.now() - start) / batch); start = performance.now(); }
  if (times.length < batches) { bare.send("Bench.Ping", []); return; }
  bare.done(median(times));
}
window.onload = function() { start = performance.now(); bare.send("Bench.Ping", []); };
</script>)",
                            "http://bench.invalid/");
  g_timeout_add(60000, GiveUp, nullptr);
  gtk_main();
  gtk_widget_destroy(window);
  g_object_unref(context);
  if (g_median < 0) {
    printf("bare_message_ref: the page did not finish\n");
    return 1;
  }
  printf("median %.4f\n", g_median);
  return 0;
}
