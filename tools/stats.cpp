// SPDX-License-Identifier: MIT
#include "stats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "json.h"

namespace zolt::tool {

namespace {

// Turns rows of instance statistics into an aligned text table or a JSON array. Both take the same
// rows and the quantile list kStatsQuantiles, which must run parallel to each row's quantiles. NaN
// marks a number that does not exist, and the small formatters here catch it before printing: "-"
// in the table, null in JSON. The table is built as strings first, since a column's width is known
// only after its last cell.
std::string fixed(double x, int decimals) {
  if (std::isnan(x)) return "-";
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.*f", decimals, x);
  return text.data();
}

// NaN is tested here as well, or the cell would read "-%". A share of 0.125 gives "12.50%".
std::string percent(double share) { return std::isnan(share) ? "-" : fixed(100 * share, 2) + "%"; }

std::string json_number(double x) { return std::isnan(x) ? "null" : shortest(x); }

std::string quantile_name(double p) {
  if (p == 0.5) return "median";
  // Rounded, not truncated, because 100 * p may land just below a whole number. 0.25 gives "q25";
  // two quantiles that round to the same percent would get the same name.
  std::string name = std::to_string(std::lround(100 * p));  // appended: g++ 12 warns falsely on "q" + text
  name.insert(name.begin(), 'q');
  return name;
}

}  // namespace

std::string stats_table(const std::vector<StatsRow>& rows) {
  std::vector<std::string> header{"instance", "points", "pairs", "sum",      "mean",
                                  "sd",       "min",    "max",   "negative", "zero"};
  for (const double p : kStatsQuantiles) header.push_back(quantile_name(p));
  std::vector<std::vector<std::string>> table{header};
  for (const StatsRow& r : rows) {
    const InstanceStats& s = r.stats;
    std::vector<std::string> row{r.name,
                                 std::to_string(s.points),
                                 std::to_string(s.pairs),
                                 fixed(s.sum, 2),
                                 fixed(s.mean, 6),
                                 fixed(s.standard_deviation, 6),
                                 fixed(s.min, 2),
                                 fixed(s.max, 2),
                                 percent(s.negative_share),
                                 percent(s.zero_share)};
    // Adds one cell per quantile, in the order of the header's names. A row longer than the header
    // would index past the end of width below.
    for (const double q : s.quantiles) row.push_back(fixed(q, 2));
    table.push_back(std::move(row));
  }
  // The header is row 0 of the table, so its titles count towards the widths too.
  std::vector<std::size_t> width(header.size());
  for (const auto& row : table) {
    for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
  }
  std::string out;
  for (const auto& row : table) {
    // The name left-aligned, the numbers right-aligned.
    out += row[0] + std::string(width[0] - row[0].size(), ' ');
    // No width is less than its cell's size, so the unsigned subtraction cannot wrap around.
    for (std::size_t c = 1; c < row.size(); ++c)
      out += "  " + std::string(width[c] - row[c].size(), ' ') + row[c];
    out += '\n';
  }
  return out;
}

std::string stats_json(const std::vector<StatsRow>& rows) {
  std::string out = "[\n";
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const InstanceStats& s = rows[n].stats;
    out += "  {\"instance\": " + json_string(rows[n].name) + ", \"points\": " + std::to_string(s.points) +
           ", \"pairs\": " + std::to_string(s.pairs) + ", \"sum\": " + json_number(s.sum) +
           ", \"mean\": " + json_number(s.mean) +
           ", \"standard_deviation\": " + json_number(s.standard_deviation) +
           ", \"min\": " + json_number(s.min) + ", \"max\": " + json_number(s.max) +
           ", \"negative_share\": " + json_number(s.negative_share) +
           ", \"zero_share\": " + json_number(s.zero_share) + ", \"quantiles\": {";
    for (std::size_t q = 0; q < kStatsQuantiles.size(); ++q) {
      out += (q > 0 ? ", \"" : "\"") + shortest(kStatsQuantiles[q]) + "\": " + json_number(s.quantiles[q]);
    }
    // A comma follows every object but the last, as JSON allows no trailing one. Without rows the
    // result is an empty array.
    out += std::string("}}") + (n + 1 < rows.size() ? ",\n" : "\n");
  }
  return out + "]\n";
}

}  // namespace zolt::tool
