// The navigation bar of link windows: Back, Forward, Reload, Stop and an address field above
// the page, kept in step with the view's load state. UI thread only.
#include "engine/call_guarded.h"
#include "engine/impl/glib_support.h"
#include "engine/impl/protocol.h"
#include "engine/impl/window_layer.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

// The data is the browser's id packed into a pointer, not the Record itself, so each click looks
// the record up again and does nothing when none is found.
void OnBack(GtkButton*, gpointer data) {
  if (Record* r = FromData(data)) webkit_web_view_go_back(r->view);
}
void OnForward(GtkButton*, gpointer data) {
  if (Record* r = FromData(data)) webkit_web_view_go_forward(r->view);
}
void OnReload(GtkButton*, gpointer data) {
  if (Record* r = FromData(data)) webkit_web_view_reload(r->view);
}
void OnStop(GtkButton*, gpointer data) {
  if (Record* r = FromData(data)) webkit_web_view_stop_loading(r->view);
}
void OnAddressEnter(GtkEntry* entry, gpointer data) {
  Record* r = FromData(data);
  const char* text = gtk_entry_get_text(entry);
  // An empty field loads nothing. The string from EngineLoadAddress is a temporary that lives
  // until the end of this statement, which covers the load call.
  if (r && text && *text) webkit_web_view_load_uri(r->view, EngineLoadAddress(text).c_str());
}

}  // namespace

// Works for windows with and without a bar. rec->back stands for the whole bar, since
// AddNavigationBar makes all five widgets together. While a page loads with history behind it and
// none ahead, Back and Stop are enabled, Forward and Reload disabled.
void UpdateNavigation(Record* rec) {
  if (!rec->view) return;
  bool loading = webkit_web_view_is_loading(rec->view);
  bool back = webkit_web_view_can_go_back(rec->view);
  bool fwd = webkit_web_view_can_go_forward(rec->view);
  if (rec->back) {
    gtk_widget_set_sensitive(rec->back, back);
    gtk_widget_set_sensitive(rec->forward, fwd);
    gtk_widget_set_sensitive(rec->reload, !loading);
    gtk_widget_set_sensitive(rec->stop, loading);
    gtk_widget_set_sensitive(rec->address, TRUE);
  }
  // The callback comes last, when the widgets already show the new state, and it gets the same
  // three values they were set from.
  if (rec->attached && rec->events.on_loading_state)
    CallGuarded("loading state", [&] { rec->events.on_loading_state(loading, back, fwd); });
}

}  // namespace impl

using namespace impl;

void AddNavigationBar(RefPtr<Browser> browser) {
  Record* rec =
      browser && !browser->IsClosed() ? WindowLayer::Lookup(browser->GetIdentifier()) : nullptr;
  // A second call for the same browser ends here, so the view is wrapped only once.
  if (!rec || rec->back) return;
  gpointer data = GINT_TO_POINTER(rec->id);
  GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(rec->view));
  if (!parent) return;
  // The view moves into the box; our reference keeps it alive in between.
  GObjectPtr<GtkWidget> view(GTK_WIDGET(g_object_ref(rec->view)));
  gtk_container_remove(GTK_CONTAINER(parent), view.get());
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  // Each row ties a label to the record's field for that button, so the loop stores the widget
  // where UpdateNavigation looks for it.
  struct {
    const char* label;
    GtkWidget** slot;
    GCallback cb;
  } buttons[] = {{"Back", &rec->back, G_CALLBACK(OnBack)},
                 {"Forward", &rec->forward, G_CALLBACK(OnForward)},
                 {"Reload", &rec->reload, G_CALLBACK(OnReload)},
                 {"Stop", &rec->stop, G_CALLBACK(OnStop)}};
  for (auto& b : buttons) {
    *b.slot = gtk_button_new_with_label(b.label);
    // Buttons start disabled; the UpdateNavigation call at the end sets their real state.
    gtk_widget_set_sensitive(*b.slot, FALSE);
    g_signal_connect(*b.slot, "clicked", b.cb, data);
    gtk_box_pack_start(GTK_BOX(bar), *b.slot, FALSE, FALSE, 0);
  }
  rec->address = gtk_entry_new();
  gtk_widget_set_sensitive(rec->address, FALSE);
  g_signal_connect(rec->address, "activate", G_CALLBACK(OnAddressEnter), data);
  gtk_box_pack_start(GTK_BOX(bar), rec->address, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), view.get(), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(parent), box);
  gtk_widget_show_all(box);
  // Taking the view out of its parent costs it any keyboard focus it had. It can get it back only
  // now that it is inside the window again.
  gtk_widget_grab_focus(view.get());
  UpdateNavigation(rec);
}

}  // namespace engine
}  // namespace zavenko
