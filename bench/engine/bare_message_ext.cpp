// The reference program's web-process extension: "bare.send(name, list)" sends that message
// to the view, "bare.done(ms)" sends the result, and a message from the view calls the page's
// onReply(name, list). Messages have the shape of ours: a name and a list of values.
#include <jsc/jsc.h>
#include <webkit2/webkit-web-extension.h>

namespace {

// Borrowed: OnPageCreated stores the pointer without taking a reference, and a later page replaces
// it, so Send and Done talk to the newest page.
WebKitWebPage* g_page = nullptr;
// Owned reference, null until the main frame's window object is first cleared; OnPageMessage
// declines messages until then.
JSCContext* g_context = nullptr;  // the main frame's

// Turns a script array into an "av" variant, converting each item to a double. The builder gets
// its type up front, so an empty list (n = 0, as in the page's pings) still ends as a valid empty
// "av".
void Send(const char* name, JSCValue* array, gpointer) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("av"));
  JSCValue* length = jsc_value_object_get_property(array, "length");
  int n = jsc_value_to_int32(length);
  g_object_unref(length);
  for (int i = 0; i < n; ++i) {
    JSCValue* item = jsc_value_object_get_property_at_index(array, static_cast<guint>(i));
    g_variant_builder_add(&b, "v", g_variant_new_double(jsc_value_to_double(item)));
    g_object_unref(item);
  }
  // Both the variant and the message start as floating references that the calls take over, so
  // nothing is released here.
  webkit_web_page_send_message_to_view(
      g_page, webkit_user_message_new(name, g_variant_builder_end(&b)), nullptr, nullptr, nullptr);
}

// The payload is a plain double rather than a list, because the view's handler accepts the result
// only as G_VARIANT_TYPE_DOUBLE.
void Done(double ms, gpointer) {
  webkit_web_page_send_message_to_view(
      g_page, webkit_user_message_new("done", g_variant_new_double(ms)), nullptr, nullptr, nullptr);
}

gboolean OnPageMessage(WebKitWebPage*, WebKitUserMessage* message, gpointer) {
  if (!g_context) return FALSE;
  GVariant* params = webkit_user_message_get_parameters(message);
  JSCValue* list = jsc_value_new_array(g_context, G_TYPE_NONE);
  // Missing parameters or another type leave the list empty, and onReply is still called.
  if (params && g_variant_is_of_type(params, G_VARIANT_TYPE("av"))) {
    for (gsize i = 0; i < g_variant_n_children(params); ++i) {
      GVariant* boxed = g_variant_get_child_value(params, i);
      GVariant* item = g_variant_get_variant(boxed);
      // g_variant_get_double accepts nothing but a double, so each boxed item must hold one, as
      // Send's do.
      JSCValue* v = jsc_value_new_number(g_context, g_variant_get_double(item));
      jsc_value_object_set_property_at_index(list, static_cast<guint>(i), v);
      g_object_unref(v);
      g_variant_unref(item);
      g_variant_unref(boxed);
    }
  }
  JSCValue* name = jsc_value_new_string(g_context, webkit_user_message_get_name(message));
  JSCValue* fn = jsc_context_get_value(g_context, "onReply");
  // The arguments are type and value pairs closed by G_TYPE_NONE. The page's onReply usually sends
  // its next ping from inside this call, so Send runs before it returns.
  JSCValue* r =
      jsc_value_function_call(fn, JSC_TYPE_VALUE, name, JSC_TYPE_VALUE, list, G_TYPE_NONE);
  if (r) g_object_unref(r);
  g_object_unref(fn);
  g_object_unref(name);
  g_object_unref(list);
  return TRUE;
}

// Each load gives the main frame a fresh global object, so the old context is dropped and `bare`
// is installed again. Subframes are skipped, or they would replace the context that replies go to.
void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  if (g_context) g_object_unref(g_context);
  g_context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* bare = jsc_value_new_object(g_context, nullptr, nullptr);
  JSCValue* send = jsc_value_new_function(g_context, "send", G_CALLBACK(Send), nullptr, nullptr,
                                          G_TYPE_NONE, 2, G_TYPE_STRING, JSC_TYPE_VALUE);
  JSCValue* done = jsc_value_new_function(g_context, "done", G_CALLBACK(Done), nullptr, nullptr,
                                          G_TYPE_NONE, 1, G_TYPE_DOUBLE);
  jsc_value_object_set_property(bare, "send", send);
  jsc_value_object_set_property(bare, "done", done);
  jsc_context_set_value(g_context, "bare", bare);
  // The script objects now keep each other alive through their properties; only the local
  // references go.
  g_object_unref(done);
  g_object_unref(send);
  g_object_unref(bare);
}

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_page = page;
  g_signal_connect(page, "user-message-received", G_CALLBACK(OnPageMessage), nullptr);
}

}  // namespace

// WebKit finds this entry point by its name, hence the C linkage and the export. The default
// script world is the one the page's own scripts run in, which is what makes `bare` visible to
// them.
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(OnWindowObjectCleared), nullptr);
}
