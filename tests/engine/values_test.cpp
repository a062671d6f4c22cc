#include "engine/values.h"

#include <gtest/gtest.h>

#include "engine/impl/glib_support.h"

namespace zavenko {
namespace engine {
namespace {

ListValue Sample() {
  ListValue nested;
  nested.SetString(0, "中文");
  nested.SetInt(1, -7);
  ListValue l;
  l.SetNull(0);
  l.SetBool(1, true);
  l.SetInt(2, 2147483647);
  l.SetDouble(3, 0.5);
  l.SetString(4, "");
  l.SetList(5, nested);
  return l;
}

TEST(ListValue, TypedEntriesAndMismatchedGetters) {
  ListValue l = Sample();
  const ValueType types[] = {ValueType::kNull,   ValueType::kBool,   ValueType::kInt,
                             ValueType::kDouble, ValueType::kString, ValueType::kList};
  ASSERT_EQ(l.GetSize(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(l.GetType(i), types[i]) << i;
  EXPECT_EQ(l.GetType(6), ValueType::kInvalid);
  EXPECT_EQ(l.GetInt(4), 0);                       // a string read as int
  EXPECT_EQ(l.GetString(2), "");                   // an int read as string
  EXPECT_DOUBLE_EQ(l.GetDouble(2), 2147483647.0);  // ints widen
  EXPECT_EQ(l.GetList(5).GetString(0), "中文");
  l.SetInt(9, 1);  // grows with nulls
  EXPECT_EQ(l.GetSize(), 10u);
  EXPECT_EQ(l.GetType(7), ValueType::kNull);
}

TEST(ListValue, SurvivesTheMessageEncoding) {
  ListValue l = Sample();
  // Texts a GVariant string cannot hold whole travel as bytes and come back the same.
  l.SetString(6, std::string("name\0../x", 10));
  l.SetString(7, "\xff\xfe");
  l.SetString(8, "中文😀");
  GVariant* v = g_variant_ref_sink(impl::ListToVariant(l));
  EXPECT_STREQ(g_variant_get_type_string(v), "av");
  EXPECT_EQ(impl::VariantToList(v), l);
  EXPECT_EQ(impl::VariantToList(v).GetString(6).size(), 10u);
  g_variant_unref(v);
  // Anything but a list decodes to an empty one rather than failing.
  GVariant* s = g_variant_ref_sink(g_variant_new_string("x"));
  EXPECT_EQ(impl::VariantToList(s).GetSize(), 0u);
  g_variant_unref(s);
}

}  // namespace
}  // namespace engine
}  // namespace zavenko
