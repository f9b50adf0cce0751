// SPDX-License-Identifier: MIT
#include "files/new_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "common/file_system.h"
#include "files/file_calls.h"
#include "read/read_only_file.h"
#include "support/error_message.h"
#include "support/failing_calls.h"
#include "support/file_state.h"
#include "support/temp_dir.h"
#include "zolt/error.h"

namespace {

namespace fs = std::filesystem;
using zolt::NewFile;
using zolt::test::error_message;
using zolt::test::files_in;
using zolt::test::folder_state;
using zolt::test::LockHolder;
using zolt::test::read_file;
using zolt::test::TempDir;
using zolt::test::write_file;

// Takes a NewFile through its whole life in one call: construct, one write, commit. An exception
// from any of the three leaves through here, so a caller that wraps it in error_message sees the
// failure whichever step raised it, and the NewFile is then destroyed uncommitted.
void put(const fs::path& path, NewFile::Existing existing, const std::string& text) {
  NewFile file(path.string(), existing);
  file.write(text.data(), text.size());
  file.commit();
}

// Every case twice: with unnamed files (O_TMPFILE), and as on a file system
// without them, where a hidden file takes their place.
class NewFileTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the variant before the test body runs: false makes the opening of unnamed
  // files fail with EOPNOTSUPP, true first probes that they can be had here and skips the test if
  // not.
  void SetUp() override {
    if (!GetParam()) without_unnamed_files_.emplace(EOPNOTSUPP, zolt::test::FailingCalls::unnamed_files);
    if (GetParam()) {
      // The TempDir is a temporary that lasts to the end of this statement, so the folder exists
      // while the probe opens its file.
      const int fd = zolt::detail::fs::open_unnamed(zolt::test::TempDir().path().string());
      if (fd < 0) GTEST_SKIP() << "this build or file system has no unnamed files";
      zolt::detail::fs::close_file(fd);
    }
  }
  // A member, not a local of SetUp, so that the simulated failure stays in force through the test
  // body; empty in the unnamed variant.
  std::optional<zolt::test::FailingCalls> without_unnamed_files_;
};

INSTANTIATE_TEST_SUITE_P(NewFile, NewFileTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "UnnamedFiles" : "HiddenFiles"; });

TEST_P(NewFileTest, ReplacesOrRefusesWhatHasTheName) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& file)> make;
    NewFile::Existing existing;
    std::string refusal;  // after the file's name; "" when put in place
  };
  const auto none = [](const fs::path&) {};
  const auto old = [](const fs::path& f) { write_file(f, "old\r\n"); };
  // The target is relative and so resolves in the link's own folder: this link leads to a real
  // file, unlike the dangling one below.
  const auto link = [](const fs::path& f) {
    write_file(f.parent_path() / "target", "t\r\n");
    fs::create_symlink("target", f);
  };
  const std::string linked = " is a symbolic link; not writing through it";
  // The mode matters only for a regular file; links are refused under both. The dangling link must
  // be refused too, though a check that follows links would find nothing there.
  const Case cases[] = {
      {"no file, replace", none, NewFile::Existing::replace, ""},
      {"no file, refuse", none, NewFile::Existing::refuse, ""},
      {"a file, replace", old, NewFile::Existing::replace, ""},
      {"a file, refuse", old, NewFile::Existing::refuse, " already exists; not replacing it"},
      {"a link, replace", link, NewFile::Existing::replace, linked},
      {"a link, refuse", link, NewFile::Existing::refuse, linked},
      {"a dangling link", [](const fs::path& f) { fs::create_symlink("/nonexistent/x", f); },
       NewFile::Existing::replace, linked},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0666), 0); }, NewFile::Existing::replace,
       " is a FIFO, not a regular file; not writing to it"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir / "QORI1_300.npy";
    c.make(file);
    // Taken after the case is set up and before the write, so that a refusal can be shown to have
    // left the folder as it was.
    const auto before = folder_state(dir.path());
    const std::string failure = error_message([&] { put(file, c.existing, "new"); });
    if (c.refusal.empty()) {
      EXPECT_EQ(failure, "(no error)") << c.what;
      EXPECT_EQ(read_file(file), "new") << c.what;
      EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"QORI1_300.npy"}) << c.what << ": leftovers";
    } else {
      EXPECT_EQ(failure, file.string() + c.refusal) << c.what;
      EXPECT_EQ(folder_state(dir.path()), before) << c.what;
    }
  }
}

TEST_P(NewFileTest, NothingChangesWithoutCommit) {
  TempDir dir;
  write_file(dir / "old.txt", "old\r\n");
  for (const char* name : {"old.txt", "new.txt"}) {
    // Destroyed uncommitted at the end of each round, once over an existing name and once over a
    // free one.
    NewFile file((dir / name).string(), NewFile::Existing::replace);
    file.write("new", 3);
    EXPECT_EQ(read_file(dir / "old.txt"), "old\r\n");
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
    // Only the unnamed variant can be checked while the file is open; a hidden file would appear
    // in this listing.
    if (GetParam()) {
      EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"old.txt"}) << "an unnamed file shows nowhere";
    }
  }
  EXPECT_EQ(read_file(dir / "old.txt"), "old\r\n");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"old.txt"});
}

TEST_P(NewFileTest, ReplacementKeepsThePermissionBits) {
  TempDir dir;
  // The umask belongs to the whole process, so it is fixed here to make the results predictable
  // and put back at the end.
  const mode_t umask_before = umask(022);
  // 0664 is the telling case: creation under umask 022 would give 0644, so the group's write bit
  // survives only if the mode is set explicitly.
  for (const fs::perms bits : {fs::perms(0600), fs::perms(0640), fs::perms(0664), fs::perms(0444)}) {
    const fs::path path = dir / "a.txt";
    write_file(path, "old\r\n");
    fs::permissions(path, bits);
    put(path, NewFile::Existing::replace, "new\r\n");
    EXPECT_EQ(fs::status(path).permissions(), bits) << static_cast<unsigned>(bits);
    EXPECT_EQ(read_file(path), "new\r\n");
    fs::remove(path);
  }
  put(dir / "fresh.txt", NewFile::Existing::replace, "new\r\n");
  EXPECT_EQ(fs::status(dir / "fresh.txt").permissions(), fs::perms(0644))
      << "a new file: 0666 less the umask";
  umask(umask_before);
}

// A file that appears under the name while the new one is written belongs
// to another writer: replace waits for it and takes its place; refuse
// leaves it alone.
TEST_P(NewFileTest, AFileThatAppearsMeanwhile) {
  for (const auto existing : {NewFile::Existing::replace, NewFile::Existing::refuse}) {
    TempDir dir;
    const fs::path path = dir / "a.txt";
    NewFile file(path.string(), existing);
    file.write("new", 3);
    // The name was free when the NewFile was constructed, so only a check made in commit can
    // notice this file.
    write_file(path, "theirs\r\n");
    const std::string failure = error_message([&] { file.commit(); });
    if (existing == NewFile::Existing::replace) {
      EXPECT_EQ(failure, "(no error)");
      EXPECT_EQ(read_file(path), "new");
    } else {
      EXPECT_EQ(failure, path.string() + " already exists; not replacing it");
      EXPECT_EQ(read_file(path), "theirs\r\n");
    }
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"a.txt"});
  }
}

TEST_P(NewFileTest, WaitsForTheWriterThatHoldsTheLock) {
  TempDir dir;
  const fs::path path = dir / "a.txt";
  write_file(path, "old\r\n");
  // The lock must be held before the NewFile below is constructed, or there would be nothing to
  // wait for.
  LockHolder other(path);
  std::atomic<bool> told{false};
  // The other writer goes on only once the wait has been reported, so the order rests on the flag
  // and not on timing.
  std::thread finish_other([&] {
    while (!told) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    other.append("theirs\r\n");
    other.release();
  });
  std::string waited_for;
  NewFile file(path.string(), NewFile::Existing::replace, [&](const std::string& name) {
    waited_for = name;
    told = true;
  });
  finish_other.join();
  EXPECT_EQ(waited_for, path.string());
  // Nothing has been committed yet, so the name still shows the old file, with the line appended
  // under the lock.
  EXPECT_EQ(read_file(path), "old\r\ntheirs\r\n") << "the other writer finished first";
  file.write("new", 3);
  file.commit();
  EXPECT_EQ(read_file(path), "new");
}

// Where flock is emulated by a write lock (NFS), the old file is locked
// through a descriptor open for writing.
TEST_P(NewFileTest, ReplacesWhereAnExclusiveLockNeedsWriting) {
  TempDir dir;
  write_file(dir / "a.txt", "old\r\n");
  // In the hidden-file variant this is in force together with the fixture's own failing call.
  const zolt::test::FailingCalls nfs(EBADF, zolt::test::FailingCalls::read_only_flock);
  put(dir / "a.txt", NewFile::Existing::replace, "new\r\n");
  EXPECT_EQ(read_file(dir / "a.txt"), "new\r\n");
}

TEST_P(NewFileTest, WriteFailureNamesTheUsersFileAndKeepsTheOld) {
  TempDir dir;
  const fs::path path = dir / "a.npy";
  write_file(path, "old");
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default SIGXFSZ ends the process; ignored, it lets the write past the limit fail with
  // EFBIG, whose text is expected below.
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered: the hard one is kept, so the saved value can be restored
  // without privileges.
  const rlimit small{4096, saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string big(10000, 'x');
  const std::string failure = error_message([&] { put(path, NewFile::Existing::replace, big); });
  // Restored before the checks, because the limit applies to every file the process writes.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(failure, "cannot write " + path.string() + ": File too large");
  EXPECT_EQ(read_file(path), "old");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"a.npy"});
}

TEST_P(NewFileTest, PiecesAtOffsetsInAnyOrder) {
  TempDir dir;
  const fs::path path = dir / "a.txt";
  NewFile file(path.string(), NewFile::Existing::replace);
  // The last piece goes first, leaving bytes 0 to 7 as a gap that the next two writes fill.
  file.write_at("cc\r\n", 4, 8);
  file.write_at("aa\r\n", 4, 0);
  file.write_at("bb\r\n", 4, 4);
  file.commit();
  EXPECT_EQ(read_file(path), "aa\r\nbb\r\ncc\r\n");
}

TEST_P(NewFileTest, FolderThatCannotTakeIt) {
  TempDir dir;
  // The folder is never made, and the message must name the file asked for, not the folder that is
  // absent.
  EXPECT_EQ(error_message([&] { put(dir / "missing" / "a.txt", NewFile::Existing::replace, "x"); }),
            "cannot create " + (dir / "missing" / "a.txt").string() + ": No such file or directory");
}

}  // namespace

namespace {

// Offsets past 4 GiB reach the file on 32-bit hosts too: a sparse file with
// a few bytes written beyond them reads them back there.
TEST(NewFile, WritesAndReadsBackPastFourGiB) {
  TempDir dir;
  const fs::path path = dir / "large.txt";
  // 5 GiB + 3 is 5368709123; cut to 32 bits it would be 1073741827, so a truncated offset would
  // show in the file's size.
  const std::uint64_t offset = (std::uint64_t{5} << 30) + 3;
  {
    NewFile file(path.string(), NewFile::Existing::refuse);
    file.write_at("tail", 4, offset);
    file.commit();
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), offset + 4);
  const zolt::detail::ReadOnlyFile file(path.string());
  EXPECT_EQ(file.size(), offset + 4);
  char got[8] = {};
  // Eight bytes are asked for from two before the tail, but only six remain: two zeros from the
  // hole, then "tail".
  EXPECT_EQ(file.read_at(offset - 2, got, sizeof got), 6u);
  // The length is given because the expected text starts with zero bytes, at which a plain C
  // string would end.
  EXPECT_EQ(std::string(got, 6), std::string("\0\0tail", 6));
}

}  // namespace
