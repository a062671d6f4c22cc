#include "zavenko/util/unzip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/support/zip_maker.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

using zavtest::MakeZip;
using zavtest::ZipEntry;

// Names of everything below `folder`, relative and sorted, folders with a trailing "/".
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = e.path().lexically_relative(folder).string();
    names.push_back(e.is_directory() && !e.is_symlink() ? name + "/" : name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

using Names = std::vector<std::string>;

class Unzip : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateDirectoryTree(target())); }
  std::string zip() const { return dir_.Join("in.zip"); }
  std::string target() const { return dir_.Join("out/"); }
  zavtest::TempDir dir_;
};

TEST_F(Unzip, KeepsFoldersOrFlattensNestedEntries) {
  const std::string big(20000, 'q');  // More than one read chunk.
  MakeZip(zip(), {{"a/", ""}, {"a/b/", ""}, {"a/b/c.txt", "c"}, {"big.bin", big}});
  EXPECT_EQ(UnzipToFolder(zip(), target()), 0);
  EXPECT_EQ(Listing(target()), (Names{"a/", "a/b/", "a/b/c.txt", "big.bin"}));
  EXPECT_EQ(dir_.ReadFile("out/a/b/c.txt"), "c");
  EXPECT_EQ(dir_.ReadFile("out/big.bin"), big);

  zavtest::TempDir flat;
  EXPECT_EQ(UnzipToFolderFlat(zip(), flat.path()), 0);
  EXPECT_EQ(Listing(flat.path()), (Names{"big.bin", "c.txt"}));
}

TEST_F(Unzip, CreatesFoldersThatHaveNoEntry) {
  MakeZip(zip(), {{"x/y.txt", "y"}, {"p\\q\\r.txt", "r"}});
  EXPECT_EQ(UnzipToFolder(zip(), target()), 0);
  EXPECT_EQ(Listing(target()), (Names{"p/", "p/q/", "p/q/r.txt", "x/", "x/y.txt"}));
}

TEST_F(Unzip, ReplacesExistingFilesAndFlatNameCollisionsKeepTheLater) {
  dir_.WriteFile("out/x/y.txt", "old and longer");
  MakeZip(zip(), {{"x/y.txt", "new"}, {"one/same.txt", "first"}, {"two/same.txt", "second"}});
  EXPECT_EQ(UnzipToFolder(zip(), target()), 0);
  EXPECT_EQ(dir_.ReadFile("out/x/y.txt"), "new");
  EXPECT_EQ(UnzipToFolderFlat(zip(), target()), 0);
  EXPECT_EQ(dir_.ReadFile("out/same.txt"), "second");
  EXPECT_EQ(dir_.ReadFile("out/y.txt"), "new");
}

TEST_F(Unzip, EmptyArchiveSucceedsAndNonArchiveFails) {
  MakeZip(zip(), {});
  EXPECT_EQ(UnzipToFolder(zip(), target()), 0);
  EXPECT_EQ(UnzipToFolderFlat(zip(), target()), 0);
  dir_.WriteFile("not.zip", "PK but not really an archive");
  EXPECT_EQ(UnzipToFolder(dir_.Join("not.zip"), target()), -1);
  EXPECT_EQ(UnzipToFolderFlat(dir_.Join("missing.zip"), target()), -1);
  EXPECT_TRUE(Listing(target()).empty());
  MakeZip(zip(), {{"a.txt", "a"}});
  EXPECT_EQ(UnzipToFolder(zip(), dir_.Join("no-such-target")), -1);
  EXPECT_FALSE(PathExists(dir_.Join("no-such-target")));
}

TEST_F(Unzip, DamagedEntryFailsAndKeepsEarlierEntries) {
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored" : "deflated");
    zavtest::TempDir out;
    const std::string content(3000, 'd');
    MakeZip(zip(),
            {{"first.txt", "first"}, {"bad.txt", content, false, stored}, {"last.txt", "last"}});
    zavtest::DamageZipEntry(zip(), "bad.txt");
    EXPECT_EQ(UnzipToFolder(zip(), out.path()), -1);
    EXPECT_EQ(out.ReadFile("first.txt"), "first");
    EXPECT_FALSE(PathExists(out.Join("last.txt")));
    // The failing entry leaves no partial file, and an older file of its name stays whole.
    EXPECT_EQ(Listing(out.path()), (Names{"first.txt"}));
    out.WriteFile("bad.txt", "old bad");
    EXPECT_EQ(UnzipToFolderFlat(zip(), out.path()), -1);
    EXPECT_EQ(Listing(out.path()), (Names{"bad.txt", "first.txt"}));
    EXPECT_EQ(out.ReadFile("bad.txt"), "old bad");
  }
}

// Zeros deflate about 1030:1, so a 200 MiB entry fits in a 200 KiB archive; real XML and
// sound entries stay far below the ratio bounds. Entries of exactly 1 MiB of zeros each pass
// the entry ratio, yet together they pass the archive's total ratio (a split bomb). An
// archive past a bound, or one that would leave the disk short of its margin, is refused
// before anything is written, and a file already in the target is left as it was.
TEST_F(Unzip, RefusesArchivesThatUnpackPastTheirBounds) {
  zavtest::MakeWav(dir_.Join("tone.wav"), 16000, 1 << 20);  // 2 MiB of sound
  const std::string wav = dir_.ReadFile("tone.wav");
  std::string xml = "<list>";
  for (int i = 0; xml.size() < (3u << 20); ++i) {
    xml += "<item sid=\"" + std::to_string(i) + "\" ftime=\"00:0" + std::to_string(i % 10) +
           "\">Sentence " + std::to_string(i) + " of the unit.</item>\n";
  }
  xml += "</list>";
  const std::string zeros(200u << 20, '\0');
  const std::string half(600u << 10, 'h');
  UnzipLimits small_total;
  small_total.max_total = 1u << 20;
  UnzipLimits tight_ratio;
  tight_ratio.ratio_from = 1000;
  tight_ratio.max_ratio = 10;
  std::vector<ZipEntry> split_bomb;
  for (int i = 0; i < 40; ++i)
    split_bomb.push_back({"z/" + std::to_string(i) + ".bin", std::string(1u << 20, '\0')});
  UnzipLimits disk_full;
  disk_full.free_bytes = [](const std::string&) -> int64_t { return (128 << 20) + 1000; };
  UnzipLimits unreadable_disk;
  unreadable_disk.free_bytes = [](const std::string&) -> int64_t { return -1; };

  struct Case {
    const char* label;
    std::vector<ZipEntry> entries;
    UnzipLimits limits;
    int result;
  };
  const Case cases[] = {
      {"zero bomb", {{"a.txt", "a"}, {"data/bomb.bin", zeros}}, {}, -1},
      {"sound and xml", {{"a.txt", "a"}, {"data/tone.wav", wav}, {"data/list.xml", xml}}, {}, 0},
      {"stored zeros", {{"data/z.bin", std::string(2u << 20, '\0'), false, true}}, {}, 0},
      {"total past", {{"a.txt", "a"}, {"data/h1", half}, {"data/h2", half}}, small_total, -1},
      {"total at",
       {{"data/h1", half}, {"data/h2", std::string((1u << 20) - half.size(), 'h')}},
       small_total,
       0},
      {"ratio past", {{"a.txt", "a"}, {"data/h1", half}}, tight_ratio, -1},
      {"small entry any ratio", {{"data/z.bin", std::string(1000, '\0')}}, tight_ratio, 0},
      {"split bomb", split_bomb, {}, -1},
      {"margin not left", {{"a.txt", "a"}, {"data/h1", half}}, disk_full, -1},
      {"margin left", {{"data/h1", std::string(900, 'h')}}, disk_full, 0},
      {"free space unknown", {{"a.txt", "a"}}, unreadable_disk, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MakeZip(zip(), c.entries);
    if (std::string(c.label) == "zero bomb" || std::string(c.label) == "split bomb") {
      EXPECT_LT(GetFileSize64(zip()), 256u << 10);
    }
    for (bool flat : {false, true}) {
      zavtest::TempDir out;
      out.WriteFile("a.txt", "old");
      const int result = flat ? UnzipToFolderFlat(zip(), out.path(), c.limits)
                              : UnzipToFolder(zip(), out.path(), c.limits);
      EXPECT_EQ(result, c.result) << (flat ? "flat" : "folders");
      if (c.result == 0) {
        for (const ZipEntry& entry : c.entries) {
          const std::string name = flat ? GetFileName(entry.name) : entry.name;
          EXPECT_TRUE(out.ReadFile(name) == entry.content) << name;
        }
      } else {
        EXPECT_EQ(Listing(out.path()), (Names{"a.txt"}));
        EXPECT_EQ(out.ReadFile("a.txt"), "old");
      }
    }
  }
}

// Other downloads fill the same disk while an archive inflates: the free space is read
// again as the bytes go out, and once the rest would not leave the margin the entry being
// written is dropped whole and nothing after it is written.
TEST_F(Unzip, StopsWhenTheDiskFillsWhileInflating) {
  const std::string four(4u << 20, 's');
  MakeZip(
      zip(),
      {{"1.bin", four, false, true}, {"2.bin", four, false, true}, {"3.bin", four, false, true}});
  for (bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "flat" : "folders");
    zavtest::TempDir out;
    int reads = 0;
    UnzipLimits filling;
    filling.free_bytes = [&reads](const std::string&) -> int64_t {
      return ++reads == 1 ? int64_t{1} << 40 : 64 << 20;
    };
    const int result = flat ? UnzipToFolderFlat(zip(), out.path(), filling)
                            : UnzipToFolder(zip(), out.path(), filling);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(Listing(out.path()), (Names{"1.bin"}));
    EXPECT_TRUE(out.ReadFile("1.bin") == four);
  }
}

TEST_F(Unzip, RefusesEntryOutsideTarget) {
  const std::string outside = dir_.Join("evil.txt");
  const char* names[] = {
      "../evil.txt", "a/../../evil.txt", "..\\evil.txt", "a/../b.txt", "/tmp/evil.txt",
      "./a.txt",     "a//b.txt",         "c:evil.txt",   "../",        "a/../"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    MakeZip(zip(), {{"ok.txt", "ok"}, {name, "evil"}, {outside, "evil"}});
    EXPECT_EQ(UnzipToFolder(zip(), target()), -1);
    EXPECT_EQ(UnzipToFolderFlat(zip(), target()), -1);
    MakeZip(zip(), {{"ok.txt", "ok"}, {name, "evil"}});
    EXPECT_EQ(UnzipToFolder(zip(), target()), -1);
    EXPECT_EQ(UnzipToFolderFlat(zip(), target()), -1);
    // Checked before anything is written: not even the harmless entry is there.
    EXPECT_TRUE(Listing(target()).empty());
    EXPECT_FALSE(PathExists(outside));
    EXPECT_FALSE(PathExists("/tmp/evil.txt"));
  }
}

TEST_F(Unzip, NeverWritesThroughSymbolicLinks) {
  dir_.WriteFile("elsewhere/secret", "secret");
  ASSERT_EQ(symlink(dir_.Join("elsewhere").c_str(), dir_.Join("out/link").c_str()), 0);
  ASSERT_EQ(symlink(dir_.Join("elsewhere/secret").c_str(), dir_.Join("out/f.txt").c_str()), 0);

  MakeZip(zip(), {{"link/x.txt", "x"}});
  EXPECT_EQ(UnzipToFolder(zip(), target()), -1);
  MakeZip(zip(), {{"link/sub/", ""}});
  EXPECT_EQ(UnzipToFolder(zip(), target()), -1);
  EXPECT_EQ(Listing(dir_.Join("elsewhere")), (Names{"secret"}));

  // A link in the place of a file is replaced by the file, its target left alone.
  MakeZip(zip(), {{"f.txt", "new"}});
  EXPECT_EQ(UnzipToFolder(zip(), target()), 0);
  EXPECT_EQ(UnzipToFolderFlat(zip(), target()), 0);
  EXPECT_EQ(dir_.ReadFile("elsewhere/secret"), "secret");
  struct stat st;
  ASSERT_EQ(lstat(dir_.Join("out/f.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(dir_.ReadFile("out/f.txt"), "new");
}

TEST_F(Unzip, ConvertsGbkNamesUnlessMarkedUtf8) {
  MakeZip(zip(), {{"\xD6\xD0\xCE\xC4/\xBF\xCE\xCE\xC4.txt", "gbk"},
                  {"\xE8\xAF\xBE/\xE4\xB8\xAD.txt", "utf8", true}});
  EXPECT_EQ(UnzipToFolder(zip(), target()), 0);
  EXPECT_EQ(dir_.ReadFile("out/中文/课文.txt"), "gbk");
  EXPECT_EQ(dir_.ReadFile("out/课/中.txt"), "utf8");
  EXPECT_EQ(UnzipToFolderFlat(zip(), target()), 0);
  EXPECT_EQ(dir_.ReadFile("out/课文.txt"), "gbk");
  // 0x5C, the byte of "\", is the second byte of this GBK character, not a separator.
  MakeZip(zip(), {{"\x81\x5C.txt", "trail"}});
  EXPECT_EQ(UnzipToFolder(zip(), target()), 0);
  EXPECT_EQ(dir_.ReadFile("out/\xE4\xB9\x97.txt"), "trail");
  EXPECT_EQ(dir_.ReadFile("out/中.txt"), "utf8");
}

TEST_F(Unzip, CreatePathFoldersMakesPrefixesInsideOnly) {
  EXPECT_EQ(CreatePathFolders("p/q/r.txt", target()), 0);
  EXPECT_EQ(CreatePathFolders("plain.txt", target()), 0);
  EXPECT_EQ(CreatePathFolders("../up/x.txt", target()), 0);
  EXPECT_EQ(Listing(target()), (Names{"p/", "p/q/"}));
  EXPECT_FALSE(PathExists(dir_.Join("up")));
}

}  // namespace
}  // namespace zavenko
