/*
 * Checks lookups in INI files: section and key names match in any case, and integer reads fall
 * back to the caller's default when no usable number is found.
 */
#include "zavenko/util/ini_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace zavenko {
namespace {

TEST(IniFile, ReadsSectionAndKeyIgnoringCase) {
  zavtest::TempDir dir;
  // The first of two equal keys wins, so enable is 1. Blanks around names and values are dropped,
  // and only the first "=" separates, which keeps "?a=b" in the address.
  dir.WriteFile("a.ini",
                "\xEF\xBB\xBF; comment\r\n[Other]\r\nenable=7\r\n[Zavenko]\r\n Enable = 1 \r\n"
                "enable=2\r\nserver = http://127.0.0.1:9/x?a=b \r\n");
  const std::string path = dir.Join("a.ini");
  EXPECT_EQ(ReadIniInt(path, "zavenko", "enable", 0), 1);
  EXPECT_EQ(ReadIniString(path, "ZAVENKO", "SERVER").value_or(""), "http://127.0.0.1:9/x?a=b");
  EXPECT_EQ(ReadIniInt(path, "other", "ENABLE", 0), 7);
}

TEST(IniFile, MissingFileKeyOrNumberGivesFallback) {
  zavtest::TempDir dir;
  // Cut to 32 bits, big (2^32 + 37) would become 37 and small (-2^32) would become 0; huge does
  // not even fit 64 bits.
  dir.WriteFile("b.ini",
                "[zavenko]\nenable=yes\nempty=\nbig=4294967333\nsmall=-4294967296\n"
                "huge=99999999999999999999\n");
  EXPECT_EQ(ReadIniInt(dir.Join("none.ini"), "zavenko", "enable", 5), 5);
  EXPECT_EQ(ReadIniInt(dir.Join("b.ini"), "zavenko", "enable", 5), 5);
  EXPECT_EQ(ReadIniInt(dir.Join("b.ini"), "zavenko", "empty", 3), 3);
  EXPECT_EQ(ReadIniInt(dir.Join("b.ini"), "zavenko", "absent", 4), 4);
  // Numbers beyond int must not wrap into small ones that pass range checks.
  for (const char* key : {"big", "small", "huge"}) {
    EXPECT_EQ(ReadIniInt(dir.Join("b.ini"), "zavenko", key, 6), 6) << key;
  }
  EXPECT_FALSE(ReadIniString(dir.Join("b.ini"), "nosuch", "enable").has_value());
}

}  // namespace
}  // namespace zavenko
