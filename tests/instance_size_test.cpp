// SPDX-License-Identifier: MIT
#include "zolt/instance_size.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/instance_size_range.h"
#include "zolt/error.h"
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
TEST(InstanceSize, IsThatOfTheWrittenText) {
  const std::vector<InstanceId> ids{
      {WeightType::I, 1, 7u, 1},        {WeightType::I, 2, 7u, 1},         {WeightType::II, 3, 1u, 2},
      {WeightType::II, 200, 42u, 1},    {WeightType::I, 999, 3u, 4},       {WeightType::II, 1200, 5u, 11},
      {WeightType::II, 3000, 1000u, 1}, {WeightType::II, 3000, 1000u, 10},
  };
  const std::vector<std::uint64_t> bytes = zolt::instance_text_sizes(ids, 0);
  ASSERT_EQ(bytes.size(), ids.size());
  for (std::size_t n = 0; n < ids.size(); ++n) {
    EXPECT_EQ(bytes[n], streamed_bytes(ids[n])) << "N " << ids[n].N << ", instance " << ids[n].tt;
    // So do the bounds that take no draws.
    const zolt::detail::SizeRange range = zolt::detail::instance_text_size_range(ids[n]);
    EXPECT_LE(range.least, bytes[n]) << "N " << ids[n].N;
    EXPECT_GE(range.most, bytes[n]) << "N " << ids[n].N;
  }
  // One thread gives the same sums as many.
  EXPECT_EQ(zolt::instance_text_sizes(ids, 1), bytes);
}

// An id that names no instance has no size, not a size of 0.
TEST(InstanceSize, RefusesWhatNamesNoInstance) {
  for (const InstanceId& id :
       {InstanceId{WeightType::I, -1, 7u, 1}, InstanceId{WeightType::I, 0, 7u, 1},
        InstanceId{WeightType::II, 5, 7u, 0}, InstanceId{static_cast<WeightType>(3), 5, 7u, 1}}) {
    EXPECT_THROW(zolt::instance_text_sizes({{WeightType::I, 4, 1u, 1}, id}), zolt::Error)
        << id.N << " " << id.tt;
  }
}

}  // namespace
