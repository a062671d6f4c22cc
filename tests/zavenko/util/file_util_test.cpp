/*
 * Checks the file helpers: path joining and name checks, wildcard matching, existence and size
 * queries, and the creation, copying, deletion and reading of files and trees. The pure string
 * functions run through tables, mostly with the failing input printed. Tests that touch the disk
 * build their input inside their own zavtest::TempDir, so none relies on what another left behind.
 * Several of them place symbolic links in a source, target or doomed tree and then inspect the
 * link's destination, to prove that work on the tree did not reach outside it.
 */
#include "zavenko/util/file_util.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"

namespace zavenko {
namespace {

namespace fs = std::filesystem;

TEST(FileUtil, ProgramFolderIsTheExecutablesFolder) {
  std::string folder = GetProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Appending an empty component gives both sides a trailing separator, so "/x/bin/" and "/x/bin"
  // compare equal and only the folder itself is tested.
  EXPECT_EQ(fs::path(folder) / "", fs::canonical("/proc/self/exe").parent_path() / "");
}

TEST(FileUtil, JoinPathPutsExactlyOneSeparator) {
  // Only the seam between the two parts is adjusted. An empty base adds no separator, so "" and
  // "b" stay the relative "b" instead of becoming "/b", and the trailing slash of "b/c/" survives.
  struct {
    const char* base;
    const char* name;
    const char* joined;
  } cases[] = {{"/a/", "b", "/a/b"},      {"/a", "b", "/a/b"}, {"/a/", "/b", "/a/b"},
               {"/a", "/b", "/a/b"},      {"", "b", "b"},      {"/a/", "", "/a/"},
               {"/a/", "b/c/", "/a/b/c/"}};
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.base, c.name), c.joined) << c.base << c.name;
}

TEST(FileUtil, NameChecksRefuseWhatCouldLeaveTheFolder) {
  // Dots are refused only when they form the whole name "." or "..", so "..a", "a.." and ".hidden"
  // remain usable.
  for (const char* good : {"a.txt", "中文.mp3", "..a", "a..", ".hidden", "a b"})
    EXPECT_TRUE(IsPlainFileName(good)) << good;
  // Backslash and colon are ordinary characters in a Linux file name, but they are refused too
  // because Windows reads them as a folder separator and a drive mark.
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "c:x", "/"})
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  // The explicit length keeps the NUL and the "b" after it. Built from the bare literal, the
  // string would end at the NUL and become the acceptable name "a".
  EXPECT_FALSE(IsPlainFileName(std::string("a\0b", 3)));
  for (const char* good : {"a", "a/b/c.txt", "0/17/x"}) EXPECT_TRUE(IsSafeRelativePath(good));
  // Every part between slashes must stand as a name of its own: "a//b" and "a/" fail for an empty
  // part, "./a" and "a/../b" for a dot part, and "/etc/x" for being absolute.
  for (const char* bad : {"", "/etc/x", "a/../b", "../x", "a//b", "a/", "./a", "a\\..\\b"})
    EXPECT_FALSE(IsSafeRelativePath(bad)) << bad;
}

TEST(FileUtil, WildcardsKeepTheirWindowsMeaning) {
  // A trailing ".*" also matches a name without a dot, so "*.*" takes "17" and "u?it7.*" takes
  // "unit7". Case is ignored and the whole name must match, which keeps "*.db" away from
  // "a.db-journal". In "abcbc" against "a*bc" the star must stretch over the first "bc"; a matcher
  // that settled for the earliest "bc" would have text left over and fail.
  struct {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"17", "*.*", true},
      {"a.db", "*.*", true},
      {"17", "*", true},
      {".x", "*", true},
      {"A.DB", "*.db", true},
      {"a.db-journal", "*.db", false},
      {"a.mp3", "?.MP3", true},
      {"ab.mp3", "?.mp3", false},
      {"abc", "a*c", true},
      {"abcbc", "a*bc", true},
      {"ab", "a*c", false},
      {"x.wav", "*.wav", true},
      {"x.wav.tmp", "*.wav", false},
      {"unit7", "unit*.*", true},
      {"unit7", "u?it7.*", true},
      {"unit7.a", "unit*.*", true},
      {"book7", "unit*.*", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(FileUtil, ExistenceTellsFilesFromFolders) {
  zavtest::TempDir dir;
  dir.WriteFile("f.txt", "x");
  EXPECT_TRUE(PathExists(dir.path()));
  EXPECT_TRUE(DirectoryExists(dir.path()));
  EXPECT_TRUE(PathExists(dir.Join("f.txt")));
  EXPECT_FALSE(DirectoryExists(dir.Join("f.txt")));
  EXPECT_FALSE(PathExists(dir.Join("none")));
  // An empty path is answered with false and is not taken for the current folder.
  EXPECT_FALSE(PathExists(""));
}

TEST(FileUtil, CreateDirectoryTreeMakesMissingLevels) {
  zavtest::TempDir dir;
  EXPECT_TRUE(CreateDirectoryTree(dir.Join("a/b/c")));
  EXPECT_TRUE(DirectoryExists(dir.Join("a/b/c")));
  EXPECT_TRUE(CreateDirectoryTree(dir.Join("a/b/c/")));  // Already there.
  EXPECT_TRUE(CreateDirectoryTree(dir.Join("w\\x")));    // "\" separates too.
  EXPECT_TRUE(DirectoryExists(dir.Join("w/x")));
  dir.WriteFile("file", "x");
  // Success means that a folder stands at the path afterwards, so an existing regular file there
  // is a failure, and so is one in the place of a parent.
  EXPECT_FALSE(CreateDirectoryTree(dir.Join("file")));
  EXPECT_FALSE(CreateDirectoryTree(dir.Join("file/sub")));
  EXPECT_FALSE(CreateDirectoryTree(""));
}

TEST(FileUtil, FileSizeIncludingBeyondFourGiB) {
  zavtest::TempDir dir;
  dir.WriteFile("small", "12345");
  EXPECT_EQ(GetFileSize64(dir.Join("small")), 5u);
  // Zero is the answer for a missing path and for a folder as well as for an empty file, so
  // callers cannot tell these apart by size.
  EXPECT_EQ(GetFileSize64(dir.Join("missing")), 0u);
  EXPECT_EQ(GetFileSize64(dir.path()), 0u);
  // The value is 5368709123. Cut to 32 bits it would become 1073741827, a plausible size, so the
  // exact comparison is what exposes a truncated result.
  const uint64_t big = (5ull << 30) + 3;  // Sparse: takes no disk space.
  platform::UniqueFd fd(open(dir.Join("big").c_str(), O_CREAT | O_WRONLY, 0644));
  ASSERT_GE(fd.get(), 0);
  ASSERT_EQ(ftruncate(fd.get(), static_cast<off_t>(big)), 0);
  fd.reset();
  EXPECT_EQ(GetFileSize64(dir.Join("big")), big);
}

TEST(FileUtil, DeleteDirectoryTreeRemovesAllButNeverFollowsLinks) {
  zavtest::TempDir dir;
  dir.WriteFile("tree/a/b/deep.txt", "x");
  dir.WriteFile("tree/ro.txt", "x");
  // Removing an entry on Linux needs write permission on its folder, not on the file, so a
  // read-only file must not stop the deletion.
  chmod(dir.Join("tree/ro.txt").c_str(), 0444);
  dir.WriteFile("outside/keep.txt", "keep");
  // The link sits inside the doomed tree and leads to a folder outside it. The link itself has to
  // go; descending through it would delete keep.txt.
  ASSERT_EQ(symlink(dir.Join("outside").c_str(), dir.Join("tree/a/link").c_str()), 0);
  EXPECT_EQ(DeleteDirectoryTree(dir.Join("tree")), 0);
  EXPECT_FALSE(PathExists(dir.Join("tree")));
  EXPECT_EQ(dir.ReadFile("outside/keep.txt"), "keep");

  dir.WriteFile("single.txt", "x");
  // A path to a single file is accepted as well, while a missing path is reported by a nonzero
  // result.
  EXPECT_EQ(DeleteDirectoryTree(dir.Join("single.txt")), 0);
  EXPECT_FALSE(PathExists(dir.Join("single.txt")));
  EXPECT_NE(DeleteDirectoryTree(dir.Join("missing")), 0);
}

TEST(FileUtil, CopyDirectoryTreeReplacesKeepsAndSkips) {
  zavtest::TempDir dir;
  dir.WriteFile("src/a.txt", "new a");
  dir.WriteFile("src/.dotfile", "dot");
  dir.WriteFile("src/sub/b.txt", "b");
  // Entries named .git are left out of the copy, whereas .dotfile is copied, so the rule is not
  // about leading dots in general.
  dir.WriteFile("src/.git/c", "skipped");
  dir.WriteFile("outside/secret", "secret");
  // Links in the source are skipped, whether they lead to a folder or a file; following them would
  // bring outside content into the target.
  ASSERT_EQ(symlink(dir.Join("outside").c_str(), dir.Join("src/linkdir").c_str()), 0);
  ASSERT_EQ(symlink(dir.Join("outside/secret").c_str(), dir.Join("src/linkfile").c_str()), 0);
  // The target exists beforehand with one name that the source shares and one that it lacks. The
  // copy merges: a.txt is replaced and other.txt stays.
  dir.WriteFile("dst/a.txt", "old a");
  dir.WriteFile("dst/other.txt", "kept");

  EXPECT_TRUE(CopyDirectoryTree(dir.Join("src"), dir.Join("dst")));
  EXPECT_EQ(dir.ReadFile("dst/a.txt"), "new a");
  EXPECT_EQ(dir.ReadFile("dst/other.txt"), "kept");
  EXPECT_EQ(dir.ReadFile("dst/.dotfile"), "dot");
  EXPECT_EQ(dir.ReadFile("dst/sub/b.txt"), "b");
  EXPECT_FALSE(PathExists(dir.Join("dst/.git")));
  EXPECT_FALSE(PathExists(dir.Join("dst/linkdir")));
  EXPECT_FALSE(PathExists(dir.Join("dst/linkfile")));

  EXPECT_TRUE(CopyDirectoryTree(dir.Join("src"), dir.Join("fresh")));
  EXPECT_EQ(dir.ReadFile("fresh/sub/b.txt"), "b");
  EXPECT_FALSE(CopyDirectoryTree(dir.Join("missing"), dir.Join("x")));
  // A missing source must fail before the target folder is created.
  EXPECT_FALSE(PathExists(dir.Join("x")));
}

// A link standing in the target, to a file, a folder or nothing, is replaced by the copied
// entry: nothing outside the target is written, and the copy leaves no stray entries.
TEST(FileUtil, CopyDirectoryTreeNeverWritesThroughLinksInTheTarget) {
  zavtest::TempDir dir;
  dir.WriteFile("src/a.txt", "new a");
  dir.WriteFile("src/gone.txt", "new gone");
  dir.WriteFile("src/sub/b.txt", "new b");
  dir.WriteFile("src/deep/inner/c.txt", "new c");
  dir.WriteFile("outside/a.txt", "outside a");
  dir.WriteFile("outside/folder/keep", "k");
  // This makes dst/deep/inner a real folder, so that one of the links below sits under levels that
  // already exist. The .keep file must still be there after the copy.
  dir.WriteFile("dst/deep/inner/.keep", "");
  ASSERT_EQ(symlink(dir.Join("outside/a.txt").c_str(), dir.Join("dst/a.txt").c_str()), 0);
  // This link dangles. Opening it for writing with creation allowed would follow it and create
  // outside/new.txt, which the check further down rules out.
  ASSERT_EQ(symlink(dir.Join("outside/new.txt").c_str(), dir.Join("dst/gone.txt").c_str()), 0);
  // Here the source has a folder where the target has a link to a folder. Accepting the link as an
  // existing folder would put b.txt into outside/folder.
  ASSERT_EQ(symlink(dir.Join("outside/folder").c_str(), dir.Join("dst/sub").c_str()), 0);
  ASSERT_EQ(symlink(dir.Join("outside/folder").c_str(), dir.Join("dst/deep/inner/c.txt").c_str()),
            0);
  // The execute bits set here are missing from an ordinary newly created file, so finding 0750 on
  // the copy shows that the mode was carried over.
  ASSERT_EQ(chmod(dir.Join("src/a.txt").c_str(), 0750), 0);

  ASSERT_TRUE(CopyDirectoryTree(dir.Join("src"), dir.Join("dst")));

  const struct {
    const char* path;
    const char* bytes;
  } copied[] = {
      {"dst/a.txt", "new a"},
      {"dst/gone.txt", "new gone"},
      {"dst/sub/b.txt", "new b"},
      {"dst/deep/inner/c.txt", "new c"},
  };
  for (const auto& c : copied) {
    struct stat st;
    // lstat describes the entry itself. With stat, a link that had survived and led to a regular
    // file would pass the type check.
    ASSERT_EQ(lstat(dir.Join(c.path).c_str(), &st), 0) << c.path;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << c.path;
    EXPECT_EQ(dir.ReadFile(c.path), c.bytes) << c.path;
  }
  struct stat sub;
  ASSERT_EQ(lstat(dir.Join("dst/sub").c_str(), &sub), 0);
  EXPECT_TRUE(S_ISDIR(sub.st_mode));
  struct stat mode;
  ASSERT_EQ(stat(dir.Join("dst/a.txt").c_str(), &mode), 0);
  EXPECT_EQ(mode.st_mode & 0777, 0750u);

  EXPECT_EQ(dir.ReadFile("outside/a.txt"), "outside a");
  EXPECT_FALSE(PathExists(dir.Join("outside/new.txt")));
  // The complete listing is compared, so an extra file under any name is noticed. Sorting is
  // needed because directory iteration has no defined order.
  std::vector<std::string> outside;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Join("outside"))) {
    outside.push_back(entry.path().lexically_relative(dir.Join("outside")).string());
  }
  std::sort(outside.begin(), outside.end());
  EXPECT_EQ(outside, (std::vector<std::string>{"a.txt", "folder", "folder/keep"}));
  // The same comparison on the target reveals leftovers, such as a temporary name used while
  // replacing an entry.
  std::vector<std::string> target;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Join("dst"))) {
    target.push_back(entry.path().lexically_relative(dir.Join("dst")).string());
  }
  std::sort(target.begin(), target.end());
  EXPECT_EQ(target, (std::vector<std::string>{"a.txt", "deep", "deep/inner", "deep/inner/.keep",
                                              "deep/inner/c.txt", "gone.txt", "sub", "sub/b.txt"}));
}

TEST(FileUtil, CopyIntoItsOwnSubfolderEnds) {
  zavtest::TempDir dir;
  dir.WriteFile("src/a.txt", "a");
  // The target lies inside the source, so a copy that listed src after creating src/copy could
  // copy the copy into itself without end. The absence of src/copy/copy shows that the target is
  // left out.
  EXPECT_TRUE(CopyDirectoryTree(dir.Join("src"), dir.Join("src/copy")));
  EXPECT_EQ(dir.ReadFile("src/copy/a.txt"), "a");
  EXPECT_FALSE(PathExists(dir.Join("src/copy/copy")));
}

TEST(FileUtil, WavDurationIsWholeSecondsRoundedDown) {
  zavtest::TempDir dir;
  // 47999 frames at 16000 per second last just under 3 seconds and give 2; one frame more gives 3.
  // The stereo case gives 1, since a second channel adds data but no time.
  struct {
    int rate;
    long frames;
    int channels;
    double seconds;
  } cases[] = {{16000, 47999, 1, 2}, {16000, 48000, 1, 3}, {44100, 44100, 2, 1}, {8000, 10, 1, 0}};
  for (const auto& c : cases) {
    std::string path = dir.Join("s" + std::to_string(c.frames) + ".wav");
    zavtest::MakeWav(path, c.rate, c.frames, c.channels);
    EXPECT_EQ(GetWavDurationSeconds(path), c.seconds) << c.frames;
  }
  // Content that is no sound file gives 0, the same answer as for a missing file or a sound
  // shorter than one second.
  dir.WriteFile("bad.wav", "not a sound file at all");
  EXPECT_EQ(GetWavDurationSeconds(dir.Join("bad.wav")), 0);
  EXPECT_EQ(GetWavDurationSeconds(dir.Join("missing.wav")), 0);
}

TEST(FileUtil, ImageTypeFromFirstTwoBytes) {
  zavtest::TempDir dir;
  // The names carry no extension, so the content alone decides. "BM...." is no complete bitmap yet
  // passes on its first two bytes, while "B" is too short and "MB" has them in the wrong order.
  struct {
    std::string bytes;
    bool image;
  } cases[] = {{"BM....", true},      {"\xFF\xD8\xFF\xE0", true},
               {"GIF89a", true},      {"\x89PNG\r\n\x1A\n", true},
               {"B", false},          {"", false},
               {"PK\x03\x04", false}, {"MB", false}};
  int i = 0;
  for (const auto& c : cases) {
    std::string name = "img" + std::to_string(i++);
    dir.WriteFile(name, c.bytes);
    EXPECT_EQ(IsKnownImageFile(dir.Join(name)), c.image) << name;
  }
  EXPECT_FALSE(IsKnownImageFile(dir.Join("missing")));
}

TEST(FileUtil, DeleteFilesInFolderByPattern) {
  zavtest::TempDir dir;
  dir.WriteFile("f/a.db", "");
  dir.WriteFile("f/B.DB", "");
  dir.WriteFile("f/c.txt", "");
  dir.WriteFile("f/sub.db/inner", "");
  EXPECT_TRUE(DeleteFilesInFolder(dir.Join("f"), "*.db"));
  EXPECT_FALSE(PathExists(dir.Join("f/a.db")));
  EXPECT_FALSE(PathExists(dir.Join("f/B.DB")));
  EXPECT_TRUE(PathExists(dir.Join("f/c.txt")));
  EXPECT_TRUE(PathExists(dir.Join("f/sub.db/inner")));  // Folders are left alone.

  EXPECT_FALSE(DeleteFilesInFolder(dir.Join("f"), "*.mp3"));  // Nothing matched.
  // The result says whether an entry matched, not whether one was deleted: the pattern hits
  // sub.db, which is a folder and stays.
  EXPECT_TRUE(DeleteFilesInFolder(dir.Join("f"), "sub*"));    // Only a folder matched.
  EXPECT_FALSE(DeleteFilesInFolder(dir.Join("f"), "../*"));   // Patterns name entries only.
  EXPECT_TRUE(DeleteFilesInFolder(dir.Join("f"), "*.*"));
  EXPECT_FALSE(PathExists(dir.Join("f/c.txt")));
  EXPECT_FALSE(DeleteFilesInFolder(dir.Join("missing"), "*.*"));

  dir.WriteFile("g/keep-me", "x");
  dir.WriteFile("target/precious", "x");
  // The matched entry is a link to a folder; what lies behind it must survive.
  ASSERT_EQ(symlink(dir.Join("target").c_str(), dir.Join("g/link").c_str()), 0);
  EXPECT_TRUE(DeleteFilesInFolder(dir.Join("g"), "link"));
  EXPECT_TRUE(PathExists(dir.Join("target/precious")));
}

TEST(FileUtil, ReadFileToStringAppendsAllBytes) {
  zavtest::TempDir dir;
  // The length is given because the literal contains NUL bytes, which would otherwise end the
  // string after "a". They must come back unchanged.
  const std::string binary("a\0b\0\xFF", 5);
  dir.WriteFile("bin", binary);
  dir.WriteFile("empty", "");
  dir.WriteFile("large", std::string(10000, 'z'));
  std::string out = "pre";
  EXPECT_TRUE(ReadFileToString(dir.Join("bin"), out));
  EXPECT_EQ(out, "pre" + binary);
  // An empty file is a success that appends nothing, unlike a missing file or a folder, which are
  // failures that leave the output as it was.
  EXPECT_TRUE(ReadFileToString(dir.Join("empty"), out));
  EXPECT_EQ(out, "pre" + binary);
  std::string large;
  EXPECT_TRUE(ReadFileToString(dir.Join("large"), large));
  EXPECT_EQ(large, std::string(10000, 'z'));
  EXPECT_FALSE(ReadFileToString(dir.Join("missing"), out));
  EXPECT_FALSE(ReadFileToString(dir.path(), out));
  EXPECT_EQ(out, "pre" + binary);
  // Sizes about the read's pieces, and a file whose stated size is 0 yet has bytes.
  for (size_t size : {4095u, 4096u, 4097u, 65536u}) {
    // The differing last byte shows that the end of the file arrived in its place, also when the
    // size is one byte off a 4096-byte block.
    std::string text(size, 'q');
    text.back() = 'e';
    dir.WriteFile("sized", text);
    std::string read;
    EXPECT_TRUE(ReadFileToString(dir.Join("sized"), read));
    EXPECT_EQ(read, text) << size;
  }
  std::string status;
  // Files under /proc report a size of 0, so the read has to continue until end of file instead of
  // trusting the size.
  EXPECT_TRUE(ReadFileToString("/proc/self/status", status));
  EXPECT_NE(status.find("Pid:"), std::string::npos);
}

}  // namespace
}  // namespace zavenko
