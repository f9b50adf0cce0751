// SPDX-License-Identifier: MIT
#include "in_order_commits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "zolt/error.h"

namespace {

using zolt::tool::BatchEnd;
using zolt::tool::InOrderCommits;
using zolt::tool::write_in_batches;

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

// A disk with room for `room` files, where the files of a batch fill at
// once, so that a batch of several that does not fit fails with `err`
// before any of it is done, while a file alone fails only where it does not
// fit. Whatever the batches, the files written are those that one at a time
// writes, and a second failure of a file ends the run with its own failure.
TEST(WriteInBatches, ShortOfSpaceGoesOnOneFileAtATime) {
  struct Case {
    std::size_t at_once;
    std::size_t room;
    int err;
    std::string calls;  // each batch as first+files
    std::string failure;
  };
#ifdef EDQUOT
  const int quota = EDQUOT;
#else
  const int quota = ENOSPC;
#endif
  const Case cases[] = {
      {4, 10, ENOSPC, "0+4 4+4 8+2", ""},
      {4, 6, ENOSPC, "0+4 4+4 4+1 5+1 6+1", "cannot write file 6"},
      {4, 6, quota, "0+4 4+4 4+1 5+1 6+1", "cannot write file 6"},
      {3, 0, ENOSPC, "0+3 0+1", "cannot write file 0"},
      {1, 2, ENOSPC, "0+1 1+1 2+1", "cannot write file 2"},
      // Only a want of space is met again: not another reason, nor an error
      // without one.
      {4, 6, EIO, "0+4 4+4", "cannot write file 4"},
      {4, 6, 0, "0+4 4+4", "cannot write file 4"},
      {20, 9, ENOSPC, "0+10 0+1 1+1 2+1 3+1 4+1 5+1 6+1 7+1 8+1 9+1", "cannot write file 9"},
  };
  for (const Case& c : cases) {
    std::string calls;
    std::size_t written = 0;
    const auto write = [&](std::size_t first, std::size_t files) {
      if (calls.size() > 200) throw std::logic_error("the batches never end: " + calls);
      if (!calls.empty()) calls += ' ';
      calls += std::to_string(first) + '+' + std::to_string(files);
      EXPECT_EQ(first, written) << "every file before the batch is written, and none after";
      if (written + files > c.room) {
        const std::string failure = std::string("cannot write file ") + std::to_string(first);
        return BatchEnd{0, c.err == 0 ? std::make_exception_ptr(zolt::Error(failure))
                                      : std::make_exception_ptr(zolt::SystemError(failure, c.err))};
      }
      written += files;
      return BatchEnd{files, nullptr};
    };
    std::string failure;
    try {
      write_in_batches(10, c.at_once, write);
    } catch (const zolt::Error& e) {
      failure = e.what();
    }
    EXPECT_EQ(calls, c.calls) << c.at_once << " at once, room " << c.room;
    EXPECT_EQ(failure, c.failure) << c.at_once << " at once, room " << c.room;
  }
}

// A batch that fails for want of space after committing some of its files
// goes on from the first file not done, and a file alone that fails ends
// the run; so does a failure that claims every file of its batch done.
TEST(WriteInBatches, GoesOnFromTheFirstFileNotDone) {
  const auto full = [](const char* what) { return std::make_exception_ptr(zolt::SystemError(what, ENOSPC)); };
  struct Case {
    std::vector<BatchEnd> ends;  // of each batch in turn
    std::string calls;
    std::string failure;
  };
  const Case cases[] = {
      {{{2, full("full")}, {1, nullptr}, {0, full("full again")}}, "0+5 2+1 3+1 ", "full again"},
      {{{5, full("full")}}, "0+5 ", "full"},
  };
  for (const Case& c : cases) {
    std::string calls;
    std::size_t call = 0;
    std::string failure;
    try {
      write_in_batches(9, 5, [&](std::size_t first, std::size_t files) {
        calls += std::to_string(first) + '+' + std::to_string(files) + ' ';
        if (call == c.ends.size()) throw std::logic_error("the batches go on after " + calls);
        return c.ends[call++];
      });
    } catch (const zolt::SystemError& e) {
      failure = e.what();
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(failure, c.failure);
  }
}

}  // namespace
