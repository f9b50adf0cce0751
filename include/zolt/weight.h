// SPDX-License-Identifier: MIT
// The weight rules: the two draws of a pair, in the order they are taken, and
// how they become the pair's signed weight.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <optional>
#include <string_view>

#include "zolt/export.h"
#include "zolt/rng.h"

namespace zolt {

// Magnitudes are computed with plain double divisions, which give the
// intended doubles only when double expressions are evaluated in double.
// The package's CMake and pkg-config files ask for it where it is not the
// default.
static_assert(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1,
              "zolt needs double arithmetic evaluated in double precision: on 32-bit x86 compile with "
              "-msse2 -mfpmath=sse");

enum class WeightType { I, II };

// Every weight type with its name, in order: what the command, the Python
// package and file names call it.
struct WeightTypeName {
  WeightType type;
  std::string_view name;
};
inline constexpr std::array<WeightTypeName, 2> kWeightTypeNames{
    {{WeightType::I, "I"}, {WeightType::II, "II"}}};

// "I" or "II".
ZOLT_API std::string_view type_name(WeightType type);

// The type of that name, exactly as type_name() spells it; nullopt for any
// other text.
ZOLT_API std::optional<WeightType> weight_type_named(std::string_view name);

// The magnitude draw is reduced modulo this count to the index k.
inline constexpr int kMagnitudeCount = 30000;

// The stored magnitude for index k (0 <= k < kMagnitudeCount): the double
// nearest to k/3000 (type I) or to (30000 + k)/6000 (type II). One correctly
// rounded division gives exactly that double on every IEEE 754 host.
constexpr double magnitude(WeightType type, int k) {
  return type == WeightType::I ? k / 3000.0 : (30000 + k) / 6000.0;
}

// The two draws of one pair.
struct PairDraws {
  int sign;       // odd: the weight is positive; even: negative
  int magnitude;  // reduced modulo kMagnitudeCount to the index k

  constexpr bool negative() const { return (sign & 1) == 0; }
  constexpr int k() const { return magnitude % kMagnitudeCount; }
};

// Draws per pair; an instance of N points takes N(N - 1) draws.
inline constexpr int kDrawsPerPair = 2;

// The draws of the next pair: the sign draw, then the magnitude draw. Every
// file and matrix depends on this order; nothing else takes a pair's draws.
constexpr PairDraws draw_pair(Rng& rng) {
  const Rng::TwoDraws draws = rng.next_two();
  return {draws.first, draws.second};
}

// The stored weight of a pair from its draws. Negation is exact, so type I
// with an even sign draw and k = 0 gives negative zero.
constexpr double weight(WeightType type, PairDraws draws) {
  const double m = magnitude(type, draws.k());
  return draws.negative() ? -m : m;
}

// Which doubles an instance in memory holds. The benchmark is the file:
// every in-memory path gives the file values unless asked for the stored
// ones.
enum class Weights {
  // What reading the instance's file gives: each weight the double nearest
  // to its two-decimal text (-0.00 is negative zero).
  file,
  // The unrounded doubles behind the text, as the fixed programs store them
  // and as weight() gives them; their text is the file's, their values are
  // not.
  stored,
};

// The weights of one type in the values `weights` names, as a look-up in a
// table of the kMagnitudeCount magnitudes made once per process. Throws
// zolt::Error for a type other than I and II or an unknown Weights.
class WeightValues {
 public:
  ZOLT_API explicit WeightValues(WeightType type, Weights weights = Weights::file);

  // Magnitude k (0 <= k < kMagnitudeCount).
  double magnitude(int k) const { return magnitudes_[k]; }
  // The weight of a pair from its draws, the sign applied exactly.
  double operator()(PairDraws draws) const {
    const double m = magnitudes_[draws.k()];
    return draws.negative() ? -m : m;
  }

 private:
  const double* magnitudes_;
};

// The same in whole hundredths, the file's texts without the point: 100
// times the file value, exactly (-0.00 is 0). Throws zolt::Error for a type
// other than I and II.
class WeightHundredths {
 public:
  ZOLT_API explicit WeightHundredths(WeightType type);

  std::int16_t magnitude(int k) const { return magnitudes_[k]; }
  std::int16_t operator()(PairDraws draws) const {
    const std::int16_t m = magnitudes_[draws.k()];
    return draws.negative() ? static_cast<std::int16_t>(-m) : m;
  }

 private:
  const std::int16_t* magnitudes_;
};

}  // namespace zolt
