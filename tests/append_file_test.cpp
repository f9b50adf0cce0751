// SPDX-License-Identifier: MIT
#include "files/append_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "common/file_system.h"
#include "files/new_file.h"
#include "support/error_message.h"
#include "support/failing_calls.h"
#include "support/file_state.h"
#include "support/temp_dir.h"
#include "zolt/error.h"

namespace {

namespace fs = std::filesystem;
using zolt::test::error_message;
using zolt::test::folder_state;
using zolt::test::LockHolder;
using zolt::test::read_file;
using zolt::test::TempDir;
using zolt::test::write_file;

// As a program that knows nothing of the lock appends.
void append_ignoring_the_lock(const fs::path& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

void append(const fs::path& path, const std::string& text) {
  zolt::AppendFile file(path.string());
  file.write(text.data(), text.size());
  file.commit();
}

TEST(AppendFile, CommitKeepsTheAppendAndNoCommitUndoesIt) {
  TempDir dir;
  const fs::path old = dir / "old.txt";
  write_file(old, "before\r\n");
  for (const fs::path& path : {old, dir / "new.txt"}) {
    const std::string before = read_file(path);
    {
      zolt::AppendFile file(path.string());
      file.write("lost\r\n", 6);
    }
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(fs::exists(path), path == old) << "a file this append created is removed again";
    append(path, "kept\r\n");
    EXPECT_EQ(read_file(path), before + "kept\r\n");
  }
}

// What stands at the name: each is either appended to or refused with one
// line, and in that case everything in the folder stays as it was.
TEST(AppendFile, AppendsOnlyToARegularFileThatEndsInAWholeLine) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& file)> make;
    std::string refusal;  // after the file's name; "" when appended to
  };
  const std::string broken = " ends inside a line (no CR LF at its end); not appending to it";
  const Case cases[] = {
      {"missing", [](const fs::path&) {}, ""},
      {"empty", [](const fs::path& f) { write_file(f, ""); }, ""},
      {"whole lines", [](const fs::path& f) { write_file(f, "any text\r\n"); }, ""},
      {"no line end", [](const fs::path& f) { write_file(f, "1   2    3.08 "); }, broken},
      {"one byte", [](const fs::path& f) { write_file(f, "1"); }, broken},
      {"CR only", [](const fs::path& f) { write_file(f, "1   2    3.08 \r"); }, broken},
      {"LF only", [](const fs::path& f) { write_file(f, "1   2    3.08 \n"); }, broken},
      {"dangling link", [](const fs::path& f) { fs::create_symlink("/nonexistent/x", f); },
       " is a symbolic link; not writing through it"},
      {"link to a file",
       [](const fs::path& f) {
         write_file(f.parent_path() / "target", "t\r\n");
         fs::create_symlink("target", f);
       },
       " is a symbolic link; not writing through it"},
      {"FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0666), 0); },
       " is a FIFO, not a regular file; not writing to it"},
      {"socket",
       [](const fs::path& f) {
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, f.c_str(), sizeof address.sun_path - 1);
         ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(s);
       },
       " is a socket, not a regular file; not writing to it"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir / "QORI1_3000.txt";
    c.make(file);
    const auto before = folder_state(dir.path());
    const std::string content = fs::is_regular_file(fs::symlink_status(file)) ? read_file(file) : "";
    const std::string failure = error_message([&] { append(file, "new\r\n"); });
    if (c.refusal.empty()) {
      EXPECT_EQ(failure, "(no error)") << c.what;
      EXPECT_EQ(read_file(file), content + "new\r\n") << c.what;
    } else {
      EXPECT_EQ(failure, file.string() + c.refusal) << c.what;
      EXPECT_EQ(folder_state(dir.path()), before) << c.what;
    }
  }
}

TEST(AppendFile, OpenFailureNamesTheFileAndTheReason) {
  TempDir dir;
  fs::create_directory(dir / "QORI1_3000.txt");
  EXPECT_EQ(error_message([&] { append(dir / "QORI1_3000.txt", "x\r\n"); }),
            "cannot open " + (dir / "QORI1_3000.txt").string() + ": Is a directory");
}

// A missing folder is no race with another creator: it is told once, and
// the append gives up at once.
TEST(AppendFile, MissingFolderIsReportedOnce) {
  TempDir dir;
  const fs::path path = dir / "missing" / "a.txt";
  EXPECT_EQ(error_message([&] { append(path, "x\r\n"); }),
            "cannot create " + path.string() + ": No such file or directory");
  // The folder removed while this writer waited for the file in it.
  fs::create_directory(dir / "gone");
  const fs::path inside = dir / "gone" / "a.txt";
  LockHolder other(inside);
  std::atomic<bool> told{false};
  std::thread remove_folder([&] {
    while (!told) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fs::remove_all(dir / "gone");
    other.release();
  });
  const std::string failure = error_message(
      [&] { zolt::AppendFile file(inside.string(), [&](const std::string&) { told = true; }); });
  remove_folder.join();
  EXPECT_EQ(failure, "cannot create " + inside.string() + ": No such file or directory");
}

// The check sees what the file holds, with the lock held, and only for a
// file that is not empty; a refusal leaves the file as it was.
TEST(AppendFile, CheckDecidesWhatMayBeAppendedTo) {
  TempDir dir;
  const fs::path path = dir / "a.txt";
  std::vector<std::string> seen;
  const zolt::ExistingCheck check = [&](const zolt::ExistingContent& existing) {
    std::string content(static_cast<std::size_t>(existing.size()) + 5, '\0');
    content.resize(existing.read_at(0, content.data(), content.size()));
    seen.push_back(content);
    if (content != "ok\r\n" && content != "ok\r\nok\r\n") throw zolt::Error(existing.path() + " refused");
  };
  const auto append_checked = [&] {
    zolt::AppendFile file(path.string(), {}, check);
    file.write("ok\r\n", 4);
    file.commit();
  };
  append_checked();  // a new file is not checked
  append_checked();
  write_file(path, "no");  // no line end: the check, not the CR LF rule, decides
  EXPECT_EQ(error_message(append_checked), path.string() + " refused");
  EXPECT_EQ(read_file(path), "no");
  EXPECT_EQ(seen, (std::vector<std::string>{"ok\r\n", "no"}));
}

// Another program that ignores the lock cuts the file or writes to it
// during the append: the next write or the commit fails, saying so, and
// only this writer's bytes are taken out (never the other program's, and
// the file is never grown with zeros).
TEST(AppendFile, FileChangedByAnotherProgramDuringTheAppend) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    bool before_last_write;
    std::string left;  // what the file holds afterwards
  };
  const Case cases[] = {
      {"cut to nothing", [](const fs::path& p) { fs::resize_file(p, 0); }, true, ""},
      {"cut into the old content", [](const fs::path& p) { fs::resize_file(p, 3); }, true, "old"},
      {"appended to", [](const fs::path& p) { append_ignoring_the_lock(p, "theirs\r\n"); }, true,
       "old\r\nmine\r\ntheirs\r\nmore\r\n"},
      {"cut after the last write", [](const fs::path& p) { fs::resize_file(p, 8); }, false, "old\r\n"},
      {"appended to after the last write",
       [](const fs::path& p) { append_ignoring_the_lock(p, "theirs\r\n"); }, false,
       "old\r\nmine\r\nmore\r\ntheirs\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path path = dir / "a.txt";
    write_file(path, "old\r\n");
    zolt::AppendFile file(path.string());
    file.write("mine\r\n", 6);
    if (c.before_last_write) c.change(path);
    const std::string failure = error_message([&] {
      file.write("more\r\n", 6);
      if (!c.before_last_write) c.change(path);
      file.commit();
    });
    EXPECT_EQ(failure.substr(0, failure.find(" (")),
              path.string() + " was changed by another program during this run")
        << c.what;
    const bool theirs_follow = c.left.find("theirs") != std::string::npos;
    EXPECT_EQ(failure.substr(failure.find(");")),
              theirs_follow ? "); another program's bytes follow this run's, so it is left as it is"
                            : "); this run's bytes were taken out again")
        << c.what;
    EXPECT_EQ(read_file(path), c.left) << c.what;
  }
}

// A second writer of the same file waits for the first; its own undo then
// cuts back only to what the file held when it got the lock.
// The file, or its whole folder, is removed while the append goes on: the
// writes land in an unlinked file, so the commit must not report success,
// and nothing is created again in its place.
TEST(AppendFile, FileRemovedDuringTheAppendFailsTheCommit) {
  struct Case {
    const char* what;
    bool existed;       // the file held a copy before the append
    bool whole_folder;  // the folder is removed, not just the file
  };
  const Case cases[] = {
      {"a new file removed", false, false},
      {"an existing file removed", true, false},
      {"the folder of a new file removed", false, true},
      {"the folder of an existing file removed", true, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path folder = dir / "out";
    fs::create_directory(folder);
    const fs::path path = folder / "a.txt";
    if (c.existed) write_file(path, "old\r\n");
    zolt::AppendFile file(path.string());
    file.write("mine\r\n", 6);
    c.whole_folder ? static_cast<void>(fs::remove_all(folder)) : static_cast<void>(fs::remove(path));
    EXPECT_EQ(error_message([&] { file.commit(); }),
              path.string() + " was removed during this run; what this run wrote to it went with it")
        << c.what;
    EXPECT_FALSE(fs::exists(path)) << c.what;
  }
}

TEST(AppendFile, WaitsForTheWriterThatHoldsTheLock) {
  TempDir dir;
  const fs::path path = dir / "a.txt";
  write_file(path, "first\r\n");
  LockHolder other(path);
  std::atomic<bool> told{false};
  std::thread finish_other([&] {
    while (!told) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    other.append("second\r\n");
    other.release();
  });
  std::string waited_for;
  {
    zolt::AppendFile file(path.string(), [&](const std::string& name) {
      waited_for = name;
      told = true;
    });
    finish_other.join();
    file.write("third\r\n", 7);
  }
  EXPECT_EQ(waited_for, path.string());
  EXPECT_EQ(read_file(path), "first\r\nsecond\r\n");
  append(path, "third\r\n");
  EXPECT_EQ(read_file(path), "first\r\nsecond\r\nthird\r\n");
}

// The writer waited for removed the file: the append goes to the file the
// name gives now, never to the removed one.
TEST(AppendFile, WaitingForAFileThatIsThenRemoved) {
  TempDir dir;
  const fs::path path = dir / "a.txt";
  LockHolder other(path);
  std::atomic<bool> told{false};
  std::thread finish_other([&] {
    while (!told) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fs::remove(path);
    other.release();
  });
  {
    zolt::AppendFile file(path.string(), [&](const std::string&) { told = true; });
    finish_other.join();
    file.write("mine\r\n", 6);
    file.commit();
  }
  EXPECT_EQ(read_file(path), "mine\r\n");
}

// Threads of one process take turns as processes do; only the thread that
// holds the file already is refused, since it would wait for itself.
TEST(AppendFile, AnotherThreadWaitsItsTurnAndTheSameThreadIsRefused) {
  TempDir dir;
  const fs::path path = dir / "a.txt";
  write_file(path, "x\r\n");
  zolt::AppendFile first(path.string());
  EXPECT_EQ(error_message([&] { zolt::AppendFile second(path.string()); }),
            path.string() + " is being appended to by this thread already");
  zolt::AppendFile other_file((dir / "b.txt").string());  // another file is no conflict
  std::atomic<bool> waiting{false};
  std::thread later([&] {
    zolt::AppendFile file(path.string(), [&](const std::string&) { waiting = true; });
    file.write("second\r\n", 8);
    file.commit();
  });
  while (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  first.write("first\r\n", 7);
  first.commit();
  later.join();
  EXPECT_EQ(read_file(path), "x\r\nfirst\r\nsecond\r\n");
}

// Two names of one file (hard links) opened by one thread: the second would
// wait for the first's lock for ever, and is refused by the names of both,
// whether the file is appended to or replaced.
TEST(AppendFile, TwoNamesOfOneFileInOneThreadAreToldAsOne) {
  enum class Kind { append, replace };
  // Before the lock was known here, a replace waited for itself: the wait
  // notice ends that wait as a failure.
  const zolt::WaitNotice waited = [](const std::string& file) {
    throw zolt::Error("waited for " + file + ", which this thread holds");
  };
  using Held = std::variant<std::monostate, zolt::AppendFile, zolt::NewFile>;
  const auto open_as = [&](Held& held, Kind kind, const std::string& path) {
    if (kind == Kind::append) {
      held.emplace<zolt::AppendFile>(path, waited);
    } else {
      held.emplace<zolt::NewFile>(path, zolt::NewFile::Existing::replace, waited);
    }
  };
  const std::string appends = "appends to already as A; not appending to it under another name";
  const std::string writes = "writes already as A; not writing it under another name";
  struct Case {
    Kind first, second;
    const std::string& told;
  };
  const Case cases[] = {{Kind::append, Kind::append, appends},
                        {Kind::append, Kind::replace, writes},
                        {Kind::replace, Kind::replace, writes},
                        {Kind::replace, Kind::append, appends}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.first) << " then " << static_cast<int>(c.second));
    TempDir dir;
    const std::string a = (dir / "a.txt").string();
    const std::string b = (dir / "b.txt").string();
    write_file(a, "x\r\n");
    fs::create_hard_link(a, b);
    std::string told = c.told;
    told.replace(told.find(" A;"), 2, " " + a);
    Held first;
    open_as(first, c.first, a);
    Held second;
    EXPECT_EQ(error_message([&] { open_as(second, c.second, b); }),
              b + " and " + a + " are one file (two names of it, hard links), which this run " + told);
    first = std::monostate{};
    EXPECT_EQ(read_file(a), "x\r\n");
    // Given up, the file is no longer this thread's.
    open_as(second, c.second, b);
  }
}

// The append-only attribute (chattr +a) lets bytes be added but never cut
// off: a failed append could not be undone, so the append is refused before
// anything is written.
TEST(AppendFile, AnAppendOnlyFileIsRefusedAsItIs) {
  TempDir dir;
  const fs::path path = dir / "a.txt";
  write_file(path, "x\r\n");
  const std::function<bool(bool)> set_append_only = [&](bool on) {
    return zolt::test::set_append_only(path, on);
  };
  if (!set_append_only(true))
    GTEST_SKIP() << "cannot set the append-only attribute here (tmpfs, or not root)";
  struct Clear {
    const std::function<bool(bool)>& set;
    ~Clear() { set(false); }  // else the folder cannot be removed
  } clear{set_append_only};
  for (const bool at_offsets : {false, true}) {
    SCOPED_TRACE(at_offsets ? "written at offsets" : "appended");
    EXPECT_EQ(error_message([&] {
                zolt::AppendFile file(path.string());
                at_offsets ? file.write_at("y\r\n", 3, 0) : file.write("y\r\n", 3);
                file.commit();
              }),
              "not appending to " + path.string() +
                  ": it is append-only (chattr +a), so an append that failed could not be cut off again; it "
                  "holds what it held");
    EXPECT_EQ(read_file(path), "x\r\n");
  }
}

// Text placed at offsets hides a cut by another program behind a file of
// the expected size: the hole it leaves fails the commit, and only this
// run's bytes are taken out; also where the file held far more than the
// stretch below the new bytes that the commit searches first.
TEST(AppendFile, ACutHiddenByPlacedTextFailsTheCommit) {
  for (const std::size_t lines : {1, 2100}) {
    TempDir dir;
    const fs::path path = dir / "a.txt";
    const std::string line = std::string(8190, 'x') + "\r\n";
    std::string block;
    for (std::size_t n = 0; n < lines; ++n) block += line;
    write_file(path, block);
    zolt::AppendFile file(path.string());
    file.write_at(line.data(), line.size(), 0);
    fs::resize_file(path, 0);
    file.write_at(line.data(), line.size(), line.size());
    ASSERT_EQ(fs::file_size(path), block.size() + 2 * line.size()) << "the size alone shows nothing";
    // Asked as the writer asks: a build of portable POSIX calls only cannot.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const long long hole = zolt::detail::fs::first_hole(fd, 0);
    ::close(fd);
    if (hole < 0) GTEST_SKIP() << "this build asks for no holes (portable POSIX calls only)";
    if (hole >= static_cast<long long>(block.size())) GTEST_SKIP() << "this file system keeps no holes";
    EXPECT_EQ(error_message([&] { file.commit(); }),
              path.string() +
                  " was changed by another program during this run (its bytes from 0 on were cut and "
                  "written again as zeros); this run's bytes were taken out again")
        << block.size() << " bytes before";
    EXPECT_EQ(fs::file_size(path), 0) << block.size() << " bytes before";
  }
}

// A file-size limit makes a write fail part-way: the file is put back as it
// was, or removed when the append created it; an undo that fails too is
// told in the same line.
class FileSizeLimit : public ::testing::Test {
 protected:
  void SetUp() override {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit small{4096, saved_.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  void TearDown() override {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }
  rlimit saved_{};
  sighandler_t old_handler_ = SIG_DFL;
  const std::string big = std::string(10000, 'x');
};

TEST_F(FileSizeLimit, FailedWriteUndoesTheAppend) {
  TempDir dir;
  for (const bool existed : {true, false}) {
    const auto path = dir / (existed ? "old.txt" : "new.txt");
    if (existed) write_file(path, "kept\r\n");
    zolt::AppendFile file(path.string());
    file.write(big.data(), 1000);  // fits
    EXPECT_EQ(error_message([&] { file.write(big.data(), big.size()); }),
              "cannot write " + path.string() + ": File too large");
    // The cause is told as a system error, and stays one for a later write.
    EXPECT_EQ(zolt::test::system_error_code([&] { file.write(big.data(), 10); }), EFBIG);
    EXPECT_EQ(read_file(path), existed ? "kept\r\n" : "");
    EXPECT_EQ(fs::exists(path), existed);
  }
}

// Pieces written at offsets, in any order, land after what the file held;
// once one fails, the file is put back and every later piece fails the
// same way instead of growing it again.
TEST_F(FileSizeLimit, WritesAtOffsets) {
  TempDir dir;
  const auto path = dir / "old.txt";
  write_file(path, "kept\r\n");
  {
    zolt::AppendFile file(path.string());
    file.write_at("cc\r\n", 4, 4);
    file.write_at("aa\r\n", 4, 0);
    file.commit();
  }
  EXPECT_EQ(read_file(path), "kept\r\naa\r\ncc\r\n");
  zolt::AppendFile file(path.string());
  file.write_at(big.data(), 100, 2000);
  const std::string failure = "cannot write " + path.string() + ": File too large";
  EXPECT_EQ(error_message([&] { file.write_at(big.data(), 100, 5000); }), failure);
  EXPECT_EQ(error_message([&] { file.write_at(big.data(), 100, 0); }), failure);
  EXPECT_EQ(zolt::test::system_error_code([&] { file.write_at(big.data(), 100, 0); }), EFBIG);
  EXPECT_EQ(read_file(path), "kept\r\naa\r\ncc\r\n");
}

TEST_F(FileSizeLimit, FailedUndoIsReported) {
  TempDir dir;
  for (const bool existed : {true, false}) {
    const auto path = dir / (existed ? "old.txt" : "new.txt");
    if (existed) write_file(path, "kept\r\n");
    zolt::AppendFile file(path.string());
    file.write(big.data(), 1000);
    const zolt::test::FailingCalls failing(EIO);  // ftruncate() and unlink()
    EXPECT_EQ(error_message([&] { file.write(big.data(), big.size()); }),
              "cannot write " + path.string() + ": File too large and could not restore " + path.string() +
                  ": Input/output error");
  }
}

// Calls that fail where no test can make a real file system fail: a close
// that reports a failed write-back undoes the append (a second descriptor
// still holds the lock); an fstat that fails leaves the file exactly as it
// was, since its old size is not known, and never cuts it to nothing.
TEST(AppendFile, FailingCallsLeaveTheFileAsItWas) {
  struct Case {
    std::function<void(const fs::path&)> run;
    std::string failure;  // after the file's name
  };
  const Case cases[] = {
      {[](const fs::path& path) {
         zolt::AppendFile file(path.string());
         file.write("lost\r\n", 6);
         const zolt::test::FailingCalls failing(EIO, zolt::test::FailingCalls::close);
         file.commit();
       },
       "cannot close "},
      {[](const fs::path& path) {
         const zolt::test::FailingCalls failing(EIO, zolt::test::FailingCalls::fstat);
         zolt::AppendFile file(path.string());
       },
       "cannot open "},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path path = dir / "a.txt";
    write_file(path, "kept\r\n");
    // Run once: the failed close leaves a descriptor that holds the lock.
    std::string message;
    int code = -1;
    try {
      c.run(path);
    } catch (const zolt::SystemError& e) {
      message = e.what();
      code = e.code();
    } catch (const zolt::Error& e) {
      message = e.what();
      code = 0;
    }
    EXPECT_EQ(message, c.failure + path.string() + ": Input/output error");
    EXPECT_EQ(code, EIO) << c.failure;
    EXPECT_EQ(read_file(path), "kept\r\n") << c.failure;
  }
}

TEST(AppendFile, AbandonTellsAFailedUndoWithTheFailureBeingHandled) {
  TempDir dir;
  const fs::path path = dir / "a.txt";
  write_file(path, "kept\r\n");
  zolt::AppendFile file(path.string());
  file.write("x\r\n", 3);
  std::string told;
  try {
    throw std::runtime_error("a worker failed");
  } catch (...) {
    const zolt::test::FailingCalls failing(EIO);
    told = error_message([&] { file.abandon(); });
  }
  EXPECT_EQ(told, "a worker failed and could not restore " + path.string() + ": Input/output error");
  zolt::AppendFile again(path.string());  // the lock was given up
  EXPECT_EQ(error_message([&] { again.abandon(); }), "(no error)") << "an undo that works says nothing";
}

}  // namespace
