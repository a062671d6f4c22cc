// The yardstick of the cold-start figure: the least a program of this kind does to show the
// start page. A 700 x 450 window holding one web view that loads a copy of the start page
// from a file. Usage: cold_start_reference <page.html>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <page.html>\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  std::unique_ptr<gchar, decltype(&g_free)> uri(g_filename_to_uri(argv[1], nullptr, nullptr),
                                                g_free);
  if (!uri) {
    std::fprintf(stderr, "not a file name: %s\n", argv[1]);
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 700, 450);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.get());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
