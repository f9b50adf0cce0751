#include "zolt/weight.h"

#include <cmath>

namespace zolt {

std::optional<int> magnitude_index(WeightType type, double w) {
  const double m = std::fabs(w);
  if (!(m < 10.0)) return std::nullopt;  // also rejects NaN
  // Every stored magnitude times its denominator lies within a tiny fraction
  // of an integer, so rounding recovers k; the final comparison rejects
  // doubles that are no stored magnitude at all.
  const long k = type == WeightType::I ? std::lround(m * 3000.0) : std::lround(m * 6000.0) - 30000;
  if (k < 0 || k >= kMagnitudeCount) return std::nullopt;
  const int index = static_cast<int>(k);
  if (magnitude(type, index) != m) return std::nullopt;
  return index;
}

std::string_view type_name(WeightType type) { return type == WeightType::I ? "I" : "II"; }

std::optional<WeightType> parse_type(std::string_view text) {
  if (text == "I" || text == "i" || text == "1") return WeightType::I;
  if (text == "II" || text == "ii" || text == "2") return WeightType::II;
  return std::nullopt;
}

}  // namespace zolt
