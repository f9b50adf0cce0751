// SPDX-License-Identifier: MIT
// zolt score: a subset's weight, exact, one line per subset file for people
// or JSON for scripts, and whether a claim about it holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zolt/subset_score.h"

namespace zolt::tool {

struct ScoreRow {
  std::string subset;  // the subset file
  SubsetScore score;
  std::optional<ClaimCheck> claim;
};

// "FILE: 3 points, weight -1.50, per point -0.500000 (-1/2)", and with a
// claim whether it holds.
std::string score_line(const ScoreRow& row, const std::optional<Claim>& claim);
std::string score_json(const std::vector<ScoreRow>& rows, const std::optional<Claim>& claim);

}  // namespace zolt::tool
