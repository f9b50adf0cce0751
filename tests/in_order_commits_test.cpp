// SPDX-License-Identifier: MIT
#include "in_order_commits.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zolt::tool::InOrderCommits;

std::string order_text(const std::vector<std::size_t>& order) {
  std::string text;
  for (const std::size_t t : order) text += std::to_string(t);
  return text;
}

// Files done in any order are committed in instance order, each once every
// file before it is done: after each step, the files committed so far.
TEST(InOrderCommits, CommitsAPrefixWhateverTheOrderDone) {
  struct Case {
    std::vector<std::size_t> done;
    std::vector<std::string> committed;  // after each done()
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, {"0", "01", "012", "0123"}},
      {{3, 2, 1, 0}, {"", "", "", "0123"}},
      {{1, 3, 0, 2}, {"", "", "01", "0123"}},
      {{2, 0, 3, 1}, {"", "0", "0", "0123"}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> order;
    InOrderCommits commits(4, [&](std::size_t t) { order.push_back(t); });
    for (std::size_t step = 0; step < c.done.size(); ++step) {
      commits.done(c.done[step]);
      EXPECT_EQ(order_text(order), c.committed[step]) << "done " << order_text(c.done) << ", step " << step;
      EXPECT_EQ(commits.committed(), c.committed[step].size());
    }
  }
}

// A commit that fails is told to the caller whose done() ran it, and no file
// after it is committed, even when done later.
TEST(InOrderCommits, AFailedCommitStopsTheCommits) {
  std::vector<std::size_t> order;
  InOrderCommits commits(4, [&](std::size_t t) {
    order.push_back(t);
    if (t == 1) throw std::runtime_error("cannot commit 1");
  });
  commits.done(2);
  commits.done(0);
  EXPECT_THROW(commits.done(1), std::runtime_error);
  commits.done(3);
  EXPECT_EQ(order_text(order), "01");
  EXPECT_EQ(commits.committed(), 1u);
}

}  // namespace
