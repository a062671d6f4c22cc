#include "zavenko/util/machine_id.h"

#include <gtest/gtest.h>

#include <cstring>

#include "zavenko/util/build_settings.h"

namespace zavenko {
namespace {

bool id_alphabet_only(const std::string& s) {
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '-')) return false;
  }
  return true;
}

void expect_groups(const std::string& id, size_t groups) {
  ASSERT_EQ(id.size(), groups * 6 - 1) << id;
  for (size_t i = 0; i < id.size(); ++i) {
    EXPECT_EQ(id[i] == '-', i % 6 == 5) << id << " at " << i;
  }
  EXPECT_TRUE(id_alphabet_only(id)) << id;
}

class ScrambleTables : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = GetBuildSettings(); }
  void TearDown() override { SetBuildSettings(saved_); }
  BuildSettings saved_;
};

TEST_F(ScrambleTables, KnownAnswerForSimpleTables) {
  BuildSettings s = saved_;
  s.mid_pad = "PPPPPPPPPPPPPPPPPPPP";
  s.mid_key = "kkkkkkkkkkkkkkkkkkkk";
  for (int i = 0; i < 20; ++i) s.mid_positions[i] = 19 - i;
  s.mid_mask = "AAAAAAAAAAAAAAAAAAAA";
  s.mid_subst = "ABCDEFGHIJKLABCDEFGH";
  SetBuildSettings(s);
  // With a constant key each output is input[19 - i] ^ 'A': letters of the input give
  // control characters (replaced by substitute letter i + i), digits give lower-case letters.
  EXPECT_EQ(ScrambleId20("0123456789ABCDEFGHIJ"), "ACEGI-KMOQS-XYVWT-URSPQ");
  EXPECT_EQ(ScrambleId20("  0123456789ABCDEFGHIJ\t"), "ACEGI-KMOQS-XYVWT-URSPQ");  // trimmed
  s.mid_pad = "ABCDEFGHIJKLMNOPQRST";
  SetBuildSettings(s);
  EXPECT_EQ(ScrambleId20("0123456789"), ScrambleId20("0123456789ABCDEFGHIJ"));  // padded
}

TEST_F(ScrambleTables, KnownAnswerForMixedTables) {
  // The service remembers identifiers it has seen, so the scramble of given tables must
  // never change. These are the tables this project builds with by default.
  BuildSettings s = saved_;
  s.mid_pad = "Q7RM2KX9VB4TN8PL3HWD";
  s.mid_key = "kP3xV9qL2mZ7tR5wN8yB";
  s.mid_positions = {7, 14, 2, 19, 0, 11, 5, 16, 9, 3, 18, 12, 1, 8, 15, 6, 13, 4, 10, 17};
  s.mid_mask = "KDMQHXRBTFWJZCLGNPSV";
  s.mid_subst = "ABCDEFGHIJKLABCDEFGH";
  SetBuildSettings(s);
  EXPECT_EQ(ScrambleId20("000906A3"), "AYEGE-KMOQJ-UWNR7-DFHJN");
  EXPECT_EQ(ScrambleId20(""), "UQEGI-KQSIS-UGIUB-DJHDD");
  EXPECT_EQ(ScrambleId20("   "), ScrambleId20(""));
}

TEST_F(ScrambleTables, AnyInputGivesDigitsAndCapitals) {
  SetBuildSettings(DefaultBuildSettings());
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  for (size_t start = 0; start + 20 <= all.size(); start += 7) {
    expect_groups(ScrambleId20(all.substr(start, 20)), 4);
  }
}

TEST(MachineId, StableAndWellFormed) {
  const std::string cpu = GetCpuSignature();
  ASSERT_EQ(cpu.size(), 8u);
  EXPECT_EQ(cpu.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  const std::string id = GetMachineId();
  expect_groups(id, 8);
  EXPECT_EQ(GetMachineId(), id);
  EXPECT_EQ(id.substr(0, 23), ScrambleId20(cpu));
  EXPECT_EQ(id.substr(24), ScrambleId20(GetDiskSerialText()));
}

TEST(MachineId, DiskIdentifyLayout) {
  unsigned char data[512];
  EXPECT_FALSE(ReadDiskIdentify(-1, data));
  EXPECT_FALSE(ReadDiskIdentify(1000, data));
  const std::string serial = GetDiskSerialText();
  if (serial.empty()) GTEST_SKIP() << "no disk of this machine tells its serial";
  bool found = false;
  for (int n = 0; n < 4 && !found; ++n) {
    if (!ReadDiskIdentify(n, data)) continue;
    found = true;
    const char* field = reinterpret_cast<const char*>(data + 20);
    EXPECT_EQ(std::string(field, strnlen(field, 20)), serial);
  }
  EXPECT_TRUE(found);
  EXPECT_LE(serial.size(), 20u);
}

}  // namespace
}  // namespace zavenko
