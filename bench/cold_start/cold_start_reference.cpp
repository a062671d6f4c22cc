// The yardstick of the cold-start and memory figures: the least a program of this kind does to
// show the start page. A 700 x 450 window holding one web view that loads a copy of the start
// page from a file. With --data <folder> it takes the WebKit settings the program's own
// context has (website data in a folder of its own, Chinese as the preferred language, no
// page cache), so that the memory figure compares like with like.
// Usage: cold_start_reference [--data <folder>] <page.html>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const char* data = nullptr;
  const char* page = nullptr;
  if (argc == 4 && strcmp(argv[1], "--data") == 0) {
    data = argv[2];
    page = argv[3];
  } else if (argc == 2) {
    page = argv[1];
  } else {
    std::fprintf(stderr, "usage: %s [--data <folder>] <page.html>\n", argv[0]);
    return 2;
  }
  std::unique_ptr<gchar, decltype(&g_free)> uri(g_filename_to_uri(page, nullptr, nullptr), g_free);
  if (!uri) {
    std::fprintf(stderr, "not a file name: %s\n", page);
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 700, 450);
  GtkWidget* view;
  if (data) {
    WebKitWebsiteDataManager* dm = webkit_website_data_manager_new(
        "base-cache-directory", data, "base-data-directory", data, nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(dm);
    g_object_unref(dm);
    const gchar* langs[] = {"zh-CN", nullptr};
    webkit_web_context_set_preferred_languages(context, langs);
    view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    g_object_unref(context);  // the view holds it
    webkit_settings_set_enable_page_cache(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                          FALSE);
  } else {
    view = webkit_web_view_new();
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.get());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
