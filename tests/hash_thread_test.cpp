// SPDX-License-Identifier: MIT
#include "hash_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every piece reaches the thread once, in the order given, whole, though
// the giver reuses its buffer at once and runs ahead of a slow consumer;
// finish() returns only once all are consumed.
TEST(HashThread, ConsumesEveryPieceInOrder) {
  std::string consumed;
  std::vector<std::size_t> sizes;
  zolt::tool::HashThread thread([&](const char* data, std::size_t size) {
    if (sizes.size() % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    consumed.append(data, size);
    sizes.push_back(size);
  });
  std::string given;
  std::string buffer;
  for (int n = 0; n < 300; ++n) {
    buffer.assign(static_cast<std::size_t>(n % 11) * 97, static_cast<char>('a' + n % 26));
    buffer += std::to_string(n);
    given += buffer;
    thread.give(buffer.data(), buffer.size());
    buffer.assign(buffer.size(), '#');  // the copy, not the buffer, is consumed
  }
  thread.finish();
  EXPECT_EQ(sizes.size(), 300u);
  EXPECT_EQ(consumed, given);
}

}  // namespace
