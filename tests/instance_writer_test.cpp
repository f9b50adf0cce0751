#include "zolt/instance_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/instances.h"
#include "support/matrix.h"
#include "support/reference_text.h"
#include "support/temp_dir.h"
#include "zolt/append_file.h"
#include "zolt/error.h"
#include "zolt/refill.h"

namespace {

using zolt::test::Matrix;

using zolt::test::read_file;
using zolt::test::TempDir;
using zolt::test::write_file;
using zolt::test::written_text;

TEST(InstanceWriter, ThreePointsGiveThreeLines) {
  Matrix m(3);
  m.rows[0][1] = 0.125;
  m.rows[0][2] = -0.0;
  m.rows[1][2] = -zolt::magnitude(zolt::WeightType::I, 29999);
  m.rows[2][0] = 99.0;  // the lower triangle is not read
  EXPECT_EQ(written_text(m), "1   2    0.13 \r\n1   3   -0.00 \r\n2   3   -10.00 \r\n");
}

TEST(InstanceWriter, OnePointGivesNoText) {
  int calls = 0;
  EXPECT_TRUE(zolt::write_instance(
      1, Matrix(1).rows.data(),
      [&](const char*, std::size_t, std::uint64_t, std::uint64_t) { return ++calls > 0; }));
  EXPECT_EQ(calls, 0);
}

// Several chunks of drawn weights, plus doubles that no rule stores, which
// take the formatted path: all equal the plain writer.
TEST(InstanceWriter, EqualsAPlainWriter) {
  const int N = 420;
  Matrix m(N);
  zolt::Rng rng(10000);
  zolt::refill(zolt::WeightType::II, N, m.rows.data(), rng);
  EXPECT_EQ(zolt::test::first_difference(written_text(m), zolt::test::reference_lines(N, m.rows.data())), "");
  m.rows[3][400] = 123.456;
  m.rows[200][201] = -1e20;
  m.rows[418][419] = std::nextafter(0.125, 0.0);
  EXPECT_EQ(zolt::test::first_difference(written_text(m), zolt::test::reference_lines(N, m.rows.data())), "");
}

// The sink sees the chunks in order and can stop the writer.
TEST(InstanceWriter, SinkGetsChunksInOrderAndCanStop) {
  const int N = 1000;
  Matrix m(N);
  zolt::Rng rng(1);
  zolt::refill(zolt::WeightType::I, N, m.rows.data(), rng);
  std::uint64_t next = 0;
  int calls = 0;
  EXPECT_FALSE(zolt::write_instance(N, m.rows.data(),
                                    [&](const char*, std::size_t, std::uint64_t first, std::uint64_t pairs) {
                                      EXPECT_EQ(first, next);
                                      next += pairs;
                                      return ++calls < 4;
                                    }));
  EXPECT_EQ(calls, 4);
  EXPECT_THROW(zolt::write_instance(N, m.rows.data(),
                                    [&](const char*, std::size_t, std::uint64_t, std::uint64_t) -> bool {
                                      throw std::runtime_error("sink failed");
                                    }),
               std::runtime_error);
}

TEST(AppendFile, OpenFailureNamesTheFileAndTheReason) {
  TempDir dir;
  std::filesystem::create_directory(dir / "QORI1_3000.txt");
  try {
    zolt::AppendFile file((dir / "QORI1_3000.txt").string());
    FAIL() << "opened a folder";
  } catch (const zolt::Error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot open " + (dir / "QORI1_3000.txt").string() + ": Is a directory");
  }
}

// A file-size limit makes a write fail part-way: the file is put back as it
// was, or removed when the append created it.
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
};

TEST_F(FileSizeLimit, FailedWriteUndoesTheAppend) {
  TempDir dir;
  const std::string big(10000, 'x');
  for (const bool existed : {true, false}) {
    const auto path = dir / (existed ? "old.txt" : "new.txt");
    if (existed) write_file(path, "kept\r\n");
    zolt::AppendFile file(path.string());
    file.write(big.data(), 1000);  // fits
    try {
      file.write(big.data(), big.size());
      FAIL() << "wrote past the limit";
    } catch (const zolt::Error& e) {
      EXPECT_EQ(std::string(e.what()), "cannot write " + path.string() + ": File too large");
    }
    if (existed) {
      EXPECT_EQ(read_file(path), "kept\r\n");
    } else {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

TEST(AppendFile, NoCommitNoAppend) {
  TempDir dir;
  write_file(dir / "a.txt", "before");
  {
    zolt::AppendFile file((dir / "a.txt").string());
    file.write("after", 5);
  }
  EXPECT_EQ(read_file(dir / "a.txt"), "before");
  {
    zolt::AppendFile file((dir / "a.txt").string());
    file.write("after", 5);
    file.commit();
  }
  EXPECT_EQ(read_file(dir / "a.txt"), "beforeafter");
}

}  // namespace
