// SPDX-License-Identifier: MIT
#include "score.h"

#include "json.h"

namespace zolt::tool {

namespace {

// Turns scores into text for people or into a JSON array, one entry per subset. Both forms take
// the claim once for all rows and its outcome from each row, and leave the claim out unless both
// are there.
std::string fraction(const SubsetScore& s) {
  return std::to_string(s.per_point_numerator) + "/" + std::to_string(s.per_point_denominator);
}

}  // namespace

std::string score_line(const ScoreRow& row, const std::optional<Claim>& claim) {
  const SubsetScore& s = row.score;
  std::string line = row.subset + ": " + std::to_string(s.points) + (s.points == 1 ? " point" : " points") +
                     ", weight " + s.weight_text() + (s.points == 1 ? " (one point: no pairs)" : "") +
                     ", per point " + s.per_point_text() + " (" + fraction(s) + ")";
  // claim holds what was claimed, row.claim how this subset compares with it; both are optional
  // and both are read below, so both must be set.
  if (claim && row.claim) {
    line += row.claim->matches ? "; the claimed " + std::string(claim_name(claim->quantity)) + " " +
                                     claim->value + " matches"
                               : "; the claimed " + std::string(claim_name(claim->quantity)) + " " +
                                     claim->value + " does not match: it is " + row.claim->actual;
  }
  return line + "\n";
}

std::string score_json(const std::vector<ScoreRow>& rows, const std::optional<Claim>& claim) {
  std::string out = "[\n";
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const SubsetScore& s = rows[n].score;
    // The per-point score appears as a single number and as numerator and denominator, so the
    // ratio can be read without rounding.
    out += "  {\"subset\": " + json_string(rows[n].subset) + ", \"points\": " + std::to_string(s.points) +
           ", \"hundredths\": " + std::to_string(s.hundredths) + ", \"weight\": " + shortest(s.weight()) +
           ", \"per_point\": " + shortest(s.per_point()) + ", \"per_point_fraction\": [" +
           std::to_string(s.per_point_numerator) + ", " + std::to_string(s.per_point_denominator) + "]";
    if (claim && rows[n].claim) {
      // The quantity goes between quotes unescaped, unlike the other strings, so claim_name() must
      // return text that JSON needs no escapes for.
      out += ", \"claim\": {\"quantity\": \"" + std::string(claim_name(claim->quantity)) +
             "\", \"value\": " + json_string(claim->value) +
             ", \"actual\": " + json_string(rows[n].claim->actual) +
             ", \"matches\": " + (rows[n].claim->matches ? "true" : "false") + "}";
    }
    // JSON allows no comma after the last object: of two rows, only n = 0 gets one. Without rows
    // the result is still a valid empty array.
    out += std::string("}") + (n + 1 < rows.size() ? ",\n" : "\n");
  }
  return out + "]\n";
}

}  // namespace zolt::tool
