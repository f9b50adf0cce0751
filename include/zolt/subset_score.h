// SPDX-License-Identifier: MIT
// A claimed result checked exactly: the weight of a subset of an instance's
// points, from the whole hundredths of the file, and whether a number that
// a paper or a solver printed for it is right.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zolt/export.h"
#include "zolt/instance_view.h"

namespace zolt {

// The points of a subset file: point numbers from 1, as the instance files
// count them, separated by blanks or line ends; `#` starts a comment that
// runs to the end of its line. Returns them from 0, in the file's order.
// Throws zolt::Error "<name>: line L: ..." for a token that is no point
// number, a point below 1 or above N, a point listed twice, and
// "<name>: ..." for a subset without points.
ZOLT_API std::vector<int> parse_subset(std::string_view text, std::string_view name, int N);
// The same of a file; "cannot read <path>: <reason>" when it cannot be read.
ZOLT_API std::vector<int> read_subset_file(const std::string& path, int N);

struct SubsetScore {
  int points = 0;
  // The total weight of the pairs inside the subset, in whole hundredths:
  // exact (0 for one point, which has no pairs).
  std::int64_t hundredths = 0;
  // The weight per point, hundredths / (100 points), in lowest terms
  // (denominator above 0).
  std::int64_t per_point_numerator = 0;
  std::int64_t per_point_denominator = 1;

  // The total as the file writes numbers, "-1234.56".
  ZOLT_API std::string weight_text() const;
  // The weight per point rounded once from the exact fraction to
  // `decimals` places, ties to even: "2.469120".
  ZOLT_API std::string per_point_text(int decimals = 6) const;
  // The double nearest to each.
  double weight() const { return static_cast<double>(hundredths) / 100; }
  double per_point() const {
    return static_cast<double>(per_point_numerator) / static_cast<double>(per_point_denominator);
  }
};

// Of the points (from 0) of an instance in hundredths. Throws zolt::Error
// for no points, a point out of range or listed twice.
ZOLT_API SubsetScore score_subset(InstanceViewI16 m, const std::vector<int>& points);

enum class ScoreQuantity { weight, per_point };

struct ClaimCheck {
  bool matches = false;
  // The true value at the precision of the claim (as many decimals), for
  // the message that the claim is wrong.
  std::string actual;
};

// Whether `claim`, a decimal number such as "-1234.5" or "2.47", is the
// quantity rounded to the decimals it was written with (on an exact tie
// either neighbour matches). Throws zolt::Error for a claim that is no
// decimal number.
ZOLT_API ClaimCheck check_claim(const SubsetScore& score, ScoreQuantity quantity, std::string_view claim);

// A claim as a person writes it, "weight=VALUE" or "per-point=VALUE"
// (zolt score --claim, zolt.score(claim=...)): the quantity, and VALUE as
// written, for check_claim().
struct Claim {
  ScoreQuantity quantity = ScoreQuantity::weight;
  std::string value;
};

// Throws zolt::Error "'TEXT' is not weight=VALUE or per-point=VALUE, VALUE
// a decimal number such as -1234.56" for any other form.
ZOLT_API Claim parse_claim(std::string_view text);

// "weight" or "per-point", as a claim names the quantity.
ZOLT_API const char* claim_name(ScoreQuantity quantity);

}  // namespace zolt
