// SPDX-License-Identifier: MIT
#include "files/whole_copies.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/file_system.h"
#include "support/error_message.h"
#include "support/temp_dir.h"
#include "zolt/instance_text.h"

namespace {

using zolt::InstanceId;
using zolt::WeightType;
using zolt::test::error_message;
using zolt::test::read_file;
using zolt::test::TempDir;
using zolt::test::write_file;

std::string text_of(const InstanceId& id) {
  std::string text;
  zolt::stream_instance_text(id, 0, [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
    text.append(data, size);
    return true;
  });
  return text;
}

// What appending a copy of instance `id` to a file holding `content` says:
// "(no error)", or the refusal after the file's name, without the advice.
// The append is never committed.
std::string verdict(const InstanceId& id, const std::string& content) {
  TempDir dir;
  const std::string path = (dir / "f.txt").string();
  write_file(path, content);
  const std::string copy = text_of(id);
  const std::string failure = error_message([&] {
    zolt::AppendFile file(path, {}, zolt::whole_copies_of(id, 0, ""));
    file.write(copy.data(), copy.size());
  });
  EXPECT_EQ(read_file(path), content) << "the file is left as it was";
  return failure.rfind(path, 0) == 0 ? failure.substr(path.size() + 1) : failure;
}

// A small instance, whose first and last stretches overlap, and one with
// more pairs than the two stretches checked before the append hold, whose
// middle is compared while the new copy is written.
TEST(WholeCopies, OnlyWholeCopiesOfTheSameInstanceAreAppendedTo) {
  const std::string foreign = "holds another instance or foreign data; not appending to it";
  const std::string accepted = "(no error)";
  for (const int N : {20, 200}) {
    const InstanceId id{WeightType::I, N, 1u, 1};
    const std::string copy = text_of(id);
    const std::string last_changed = copy.substr(0, copy.size() - 4) + "9 \r\n";
    const std::string first_line = copy.substr(0, copy.find('\n') + 1);
    std::string middle_changed = copy;
    middle_changed[copy.find(" \r\n", copy.size() / 2) - 1] ^= 1;
    std::string middle_zeros = copy;
    middle_zeros.replace(copy.size() / 2, 64, 64, '\0');
    // Lines taken out of the middle or repeated there, first and last
    // stretches kept: a size that a copy could have, but not this one's.
    const std::size_t cut = copy.find('\n', copy.size() / 2) + 1;
    const std::size_t cut_end = copy.find('\n', cut + 200) + 1;
    const std::string middle_missing = copy.substr(0, cut) + copy.substr(cut_end);
    const std::string middle_repeated = copy.substr(0, cut_end) + copy.substr(cut);
    std::vector<std::pair<std::string, std::string>> cases{
        {copy, accepted},
        {copy + copy + copy, accepted},
        {first_line, "holds part of a copy of this instance; not appending to it"},
        {copy + first_line, "holds 1 whole copy and part of another; not appending to it"},
        {copy + copy + first_line, "holds 2 whole copies and part of another; not appending to it"},
        {copy + "x", foreign},
        {text_of({WeightType::I, N, 2u, 1}), foreign},
        {text_of({WeightType::I, N, 1u, 2}), foreign},
        {text_of({WeightType::II, N, 1u, 1}), foreign},
        {copy + text_of({WeightType::I, N, 1u, 2}), foreign},
        {copy + last_changed, foreign},
        {middle_changed, foreign},
        {copy + middle_zeros + copy, foreign},
        {middle_repeated, foreign},
        {std::string(copy.size(), ' '), foreign},
        {"x" + copy, foreign},
    };
    // A part is told by its start; the small instance's first stretch is
    // the whole copy, which these lack.
    const std::string part = "holds part of a copy of this instance; not appending to it";
    const std::string whole_and_part = "holds 1 whole copy and part of another; not appending to it";
    cases.emplace_back(middle_missing, N == 20 ? foreign : part);
    cases.emplace_back(copy + middle_missing, N == 20 ? foreign : whole_and_part);
    for (const auto& [content, expected] : cases) {
      EXPECT_EQ(verdict(id, content), expected) << "N " << N << ", " << content.size() << " bytes";
    }
  }
}

// A run killed while it placed its text leaves the file at its full size
// with stretches never written: those holes are no whole copy, even where
// the first and last stretches of the copy are there.
TEST(WholeCopies, AStretchNeverWrittenIsNoWholeCopy) {
  const InstanceId id{WeightType::I, 300, 1u, 1};
  const std::string copy = text_of(id);
  TempDir dir;
  const std::string path = (dir / "f.txt").string();
  write_file(path, copy + copy);
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // The second copy's middle punched out, as if never written.
  const off_t start = static_cast<off_t>(copy.size()) + 65536;
  const bool punched = ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, start, 65536) == 0;
  // Asked as the check asks: a build of portable POSIX calls only cannot.
  const long long hole = zolt::detail::fs::first_hole(fd, 0);
  ::close(fd);
  if (hole < 0) GTEST_SKIP() << "this build asks for no holes (portable POSIX calls only)";
  if (!punched || hole >= static_cast<long long>(2 * copy.size()))
    GTEST_SKIP() << "this file system keeps no holes";
  EXPECT_EQ(error_message([&] { zolt::AppendFile file(path, {}, zolt::whole_copies_of(id, 0, "")); }),
            path + " holds 1 whole copy and part of another; not appending to it");
}

// A file whose size one copy could have is checked as one copy of that
// size: a copy followed by the first and the last stretch of another fits
// it at 1000 points, and passes until the new copy ends short of it; the
// refusal then says what the exact size tells, and the file is as it was.
TEST(WholeCopies, ARefusalSaysWhatTheExactSizeTells) {
  const InstanceId id{WeightType::I, 1000, 1u, 1};
  const std::string copy = text_of(id);
  const std::string part =
      copy.substr(0, copy.find('\n', 150000) + 1) + copy.substr(copy.find('\n', copy.size() - 150000) + 1);
  TempDir dir;
  const std::string path = (dir / "f.txt").string();
  write_file(path, copy + part);
  EXPECT_EQ(error_message([&] {
              zolt::AppendFile file(path, {}, zolt::whole_copies_of(id, 0, ""));
              file.write(copy.data(), copy.size());
              file.commit();
            }),
            path + " holds 1 whole copy and part of another; not appending to it");
  EXPECT_EQ(read_file(path), copy + part);
}

TEST(WholeCopies, AnInstanceOfOnePointIsEmpty) {
  EXPECT_EQ(verdict({WeightType::I, 1, 1u, 1}, "1   2    3.08 \r\n"),
            "holds another instance or foreign data; not appending to it");
}

TEST(WholeCopies, TheAdviceFollowsTheRefusal) {
  TempDir dir;
  write_file(dir / "f.txt", "x");
  EXPECT_EQ(
      error_message([&] {
        zolt::AppendFile file((dir / "f.txt").string(), {}, zolt::whole_copies_of({WeightType::I, 3, 1u, 1}));
      }),
      (dir / "f.txt").string() +
          " holds another instance or foreign data; not appending to it ('zolt verify' tells what it holds; "
          "'zolt generate --replace' writes it anew)");
}

}  // namespace
