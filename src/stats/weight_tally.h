// SPDX-License-Identifier: MIT
// How often each weight occurs in an instance. File values are two-decimal
// texts read back, at most 19999 of them, so a tally of an instance of any
// size is small, and every order statistic of it exact.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace zolt::detail {

struct WeightCount {
  double value;
  std::uint64_t count;
};

class WeightTally {
 public:
  // `w` must not be NaN. Negative zero counts as zero.
  void add(double w) {
    if (std::fabs(w) < 100) {
      const double scaled = w * 100;
      const auto cents = static_cast<long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
      if (static_cast<double>(cents) / 100 == w) {
        ++by_cents_[static_cast<std::size_t>(cents + kMaxCents)];
        return;
      }
    }
    add_other(w);
  }

  // The weights that occur, in increasing order, each with its count.
  std::vector<WeightCount> sorted() const;

  // Whether every weight was the value of a two-decimal text, so that the
  // tally is one count per whole number of hundredths.
  bool hundredths_only() const { return others_.empty(); }
  // The count of weights of c hundredths, |c| <= kMaxCents.
  std::uint64_t count_of_hundredths(long c) const {
    return by_cents_[static_cast<std::size_t>(c + kMaxCents)];
  }
  static constexpr long kMaxCents = 9999;

 private:
  void add_other(double w);

  // The double nearest to cents / 100, which is what reading "c.cc" gives.
  std::array<std::uint64_t, 2 * kMaxCents + 1> by_cents_{};
  std::map<double, std::uint64_t> others_;
};

}  // namespace zolt::detail
