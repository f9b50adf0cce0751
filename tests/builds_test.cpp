#include "builds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zolt/instance_text.h"

namespace {

using zolt::InstanceId;
using zolt::WeightType;

std::uint64_t streamed_bytes(const InstanceId& id) {
  std::uint64_t bytes = 0;
  zolt::stream_instance_text(id, 0, [&](const char*, std::size_t size, std::uint64_t, std::uint64_t) {
    bytes += size;
    return true;
  });
  return bytes;
}

// The sizes must be those of the text the writer makes, -10.00 lines (one
// byte longer) and point numbers of every width included.
TEST(Builds, FileBytesAreThoseOfTheWrittenText) {
  const std::vector<InstanceId> ids{
      {WeightType::I, 1, 7, 1},        {WeightType::I, 2, 7, 1},         {WeightType::II, 3, 1, 2},
      {WeightType::II, 200, 42, 1},    {WeightType::I, 999, 3, 4},       {WeightType::II, 1200, 5, 11},
      {WeightType::II, 3000, 1000, 1}, {WeightType::II, 3000, 1000, 10},
  };
  const std::vector<std::uint64_t> bytes = zolt::tool::instance_file_bytes(ids, 0);
  ASSERT_EQ(bytes.size(), ids.size());
  for (std::size_t n = 0; n < ids.size(); ++n) {
    EXPECT_EQ(bytes[n], streamed_bytes(ids[n])) << "N " << ids[n].N << ", instance " << ids[n].tt;
  }
  // One thread gives the same sums as many.
  EXPECT_EQ(zolt::tool::instance_file_bytes(ids, 1), bytes);
}

TEST(Builds, TableAndJsonListEveryBuildAndFile) {
  const auto builds = zolt::tool::fixed_build_files(0);
  ASSERT_EQ(builds.size(), zolt::kBuilds.size());
  const std::string table = zolt::tool::builds_table(builds);
  const std::string json = zolt::tool::builds_json(builds);
  EXPECT_EQ(
      table.substr(0, table.find('\n')),
      "program                type  points  seed   files                                 bytes per file");
  for (const auto& b : builds) {
    const auto [low, high] = std::minmax_element(b.bytes.begin(), b.bytes.end());
    // A build's row: its program first, its files, the range of the ten sizes last.
    const std::size_t row = table.find(std::string("\n").append(b.build.program).append(" "));
    ASSERT_NE(row, std::string::npos) << table;
    const std::string line = table.substr(row + 1, table.find('\n', row + 1) - row - 1);
    EXPECT_NE(line.find(b.names.front() + " ... " + b.names.back() + "  "), std::string::npos) << line;
    const std::string range = std::to_string(*low) + " to " + std::to_string(*high);
    ASSERT_GT(line.size(), range.size());
    EXPECT_EQ(line.substr(line.size() - range.size() - 1), ' ' + range) << line;
    for (std::size_t n = 0; n < b.names.size(); ++n) {
      EXPECT_NE(json.find("{\"instance\": " + std::to_string(n + 1) + ", \"name\": \"" + b.names[n] +
                          "\", \"bytes\": " + std::to_string(b.bytes[n]) + "}"),
                std::string::npos)
          << b.names[n];
    }
  }
}

}  // namespace
