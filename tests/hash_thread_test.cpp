// SPDX-License-Identifier: MIT
#include "hash_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every piece reaches the thread once, in the order given, whole and only
// its front bytes, though the giver writes over the buffer it gets back at
// once and runs ahead of a slow consumer; finish() returns only once all
// are consumed.
TEST(HashThread, ConsumesEveryPieceInOrder) {
  std::string consumed;
  std::vector<std::size_t> sizes;
  zolt::tool::HashThread thread([&](const char* data, std::size_t size) {
    if (sizes.size() % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    consumed.append(data, size);
    sizes.push_back(size);
  });
  std::string given;
  std::vector<char> buffer;
  for (int n = 0; n < 300; ++n) {
    std::string piece(static_cast<std::size_t>(n % 11) * 97, static_cast<char>('a' + n % 26));
    piece += std::to_string(n);
    given += piece;
    // The piece at the front of a buffer that holds more.
    buffer.resize(std::max(buffer.size(), piece.size() + 5));
    std::copy(piece.begin(), piece.end(), buffer.begin());
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(piece.size()), buffer.end(), '+');
    thread.give(buffer, piece.size());
    std::fill(buffer.begin(), buffer.end(), '#');  // what the giver got back is its own
  }
  thread.finish();
  EXPECT_EQ(sizes.size(), 300u);
  EXPECT_EQ(consumed, given);
}

}  // namespace
