// The browser's entry check of a web process's message: what it refuses, what it lets
// through at the caps, and that a huge message costs it no time. The messages are read back
// from their bytes, untrusted, as WebKit hands them over.
#include "engine/message_limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "engine/impl/glib_support.h"

namespace zavenko {
namespace engine {
namespace {

// As the browser receives it: the serialised bytes of another process.
impl::GVariantPtr Received(const ListValue& list) {
  impl::GVariantPtr built(g_variant_ref_sink(impl::ListToVariant(list)));
  GBytes* bytes = g_variant_get_data_as_bytes(built.get());
  impl::GVariantPtr received(
      g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE("av"), bytes, FALSE)));
  g_bytes_unref(bytes);
  return received;
}

ListValue Ints(size_t count) {
  ListValue l;
  l.SetSize(count);
  for (size_t i = 0; i < count; ++i) l.SetInt(i, 7);
  return l;
}

// `levels` lists, each holding the next one.
ListValue Nested(int levels) {
  ListValue l;
  l.SetInt(0, 1);
  for (int i = 1; i < levels; ++i) {
    ListValue outer;
    outer.SetList(0, l);
    l = outer;
  }
  return l;
}

// `width` entries at each of `levels` levels.
ListValue Tree(size_t width, int levels) {
  ListValue l = Ints(width);
  for (int i = 1; i < levels; ++i) {
    ListValue outer;
    for (size_t k = 0; k < width; ++k) outer.SetList(k, l);
    l = outer;
  }
  return l;
}

ListValue Texts(std::initializer_list<std::string> texts) {
  ListValue l;
  for (const std::string& t : texts) l.SetString(l.GetSize(), t);
  return l;
}

TEST(MessageLimits, BrowserEntryRefusesWhatIsPastACap) {
  struct Case {
    const char* what;
    std::function<ListValue()> make;
    std::string name;
    const char* why;  // "" when it passes
  } cases[] = {
      {"64 arguments", [] { return Ints(64); }, "JsExt.Echo", ""},
      {"65 arguments", [] { return Ints(65); }, "JsExt.Echo",
       "65 entries in one list (at most 64)"},
      {"100000 arguments", [] { return Ints(100000); }, "JsExt.Echo",
       "100000 entries in one list (at most 64)"},
      {"32 levels", [] { return Nested(32); }, "JsExt.Echo", ""},
      {"33 levels", [] { return Nested(33); }, "JsExt.Echo", "lists nested 33 deep (at most 32)"},
      {"32 x 32 values", [] { return Tree(32, 2); }, "JsExt.Echo", "1056 values (at most 1024)"},
      {"a list bomb", [] { return Tree(16, 3); }, "JsExt.Echo", "1040 values (at most 1024)"},
      {"8 MiB of text",
       [] {
         return Texts({std::string(4 << 20, 'x'), std::string(4 << 20, 'y')});
       },
       "zavQueryMsg", ""},
      {"a byte past 8 MiB",
       [] {
         return Texts({std::string(4 << 20, 'x'), std::string((4 << 20) + 1, 'y')});
       },
       "zavQueryMsg", "texts of 8388609 bytes (at most 8388608)"},
      {"100 MiB of text", [] { return Texts({std::string(100 << 20, 'x')}); }, "JsExt.Echo",
       "a message of 104857607 bytes"},
      {"a NUL",
       [] {
         return Texts({"ok", std::string("name\0../x", 9)});
       },
       "JsExt.WavUpload", "a text holds a NUL"},
      {"a NUL one level down",
       [] {
         ListValue l = Ints(2);
         l.SetList(2, Texts({std::string("a\0", 2)}));
         return l;
       },
       "JsExt.Echo", "a text holds a NUL"},
      {"no UTF-8", [] { return Texts({"\xc3"}); }, "JsExt.Echo", "a text that is no UTF-8"},
      {"Chinese and emoji", [] { return Texts({"中文😀"}); }, "JsExt.Echo", ""},
      {"a long name", [] { return Ints(1); }, std::string(1025, 'n'),
       "a name of 1025 bytes (at most 1024)"},
  };
  for (const Case& c : cases) {
    impl::GVariantPtr v = Received(c.make());
    std::string why;
    EXPECT_EQ(!*c.why, impl::VariantWithinMessageLimits(c.name.c_str(), v.get(), &why)) << c.what;
    EXPECT_EQ(c.why, why) << c.what;
  }
}

// The check reads the count, not the entries: a million arguments cost it no more than ten.
TEST(MessageLimits, MillionArgumentsAreRefusedAtOnce) {
  impl::GVariantPtr v = Received(Ints(1000000));
  const auto start = std::chrono::steady_clock::now();
  std::string why;
  EXPECT_FALSE(impl::VariantWithinMessageLimits("JsExt.Echo", v.get(), &why));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ("1000000 entries in one list (at most 64)", why);
  EXPECT_LT(took, std::chrono::milliseconds(50));
}

TEST(MessageLimits, RefusalRecordNamesTheMessageAndItsCount) {
  EXPECT_EQ("\"JsExt.Echo\" with 1000000 arguments: 1000000 entries in one list (at most 64)",
            DescribeRefusal("JsExt.Echo", 1000000, "1000000 entries in one list (at most 64)"));
  // A long name is cut, never inside a character; a line break cannot start a forged record.
  const std::string logged = DescribeRefusal("JsExt.\n" + std::string(72, 'x') + "中文", 2, "r");
  EXPECT_EQ("\"JsExt.?" + std::string(72, 'x') + "...\" with 2 arguments: r", logged);
}

}  // namespace
}  // namespace engine
}  // namespace zavenko
