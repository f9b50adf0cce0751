// SPDX-License-Identifier: MIT
// A consumer of the installed library at C++17: the version headers agree
// with the package, the first weight of the first fixed instance is right,
// the matrix, its float form and the visit agree, a subset's weight is that
// of its pairs, and a zolt::Error thrown inside the library is caught here,
// which needs the library to export the exception's type.
#include <zolt/error.h>
#include <zolt/instance_pairs.h>
#include <zolt/instance_reader.h>
#include <zolt/make_instance.h>
#include <zolt/subset.h>
#include <zolt/version.h>
#include <zolt/zolt.h>

#include <cstdio>
#include <cstring>
#include <vector>

static_assert(__cplusplus == 201703L, "this consumer checks that the headers need no more than C++17");
static_assert(ZOLT_VERSION == ZOLT_VERSION_MAJOR * 10000 + ZOLT_VERSION_MINOR * 100 + ZOLT_VERSION_PATCH);

namespace {

int failures = 0;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "cxx17_consumer: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main() {
#ifdef ZOLT_EXPECTED_VERSION
  check(std::strcmp(ZOLT_VERSION_STRING, ZOLT_EXPECTED_VERSION) == 0,
        "version.h is not the package's version");
#endif
  // Instance 1 of ZOLT_instance_I_3000, shrunk to 50 points: the same first
  // draws, so pair (1, 2) has sign draw 9835 (odd: +) and magnitude draw 9226:
  // stored 9226/3000, written and read back as 3.08.
  const zolt::InstanceId id{zolt::WeightType::I, 50, 3000u, 1};
  const zolt::InstanceMatrix m = zolt::make_instance(id, 2);
  const zolt::InstanceMatrixF32 f = zolt::make_instance_f32(id);
  const zolt::InstanceMatrix stored = zolt::make_instance(id, 2, zolt::Weights::stored);
  check(m.N == 50 && m(0, 1) == 3.08 && m(1, 0) == m(0, 1), "wrong file value of the first pair");
  check(stored(0, 1) == 9226 / 3000.0, "wrong stored weight of the first pair");
  check(m.identity.seed == 3000u && m.identity.tt == 1, "the matrix does not know its instance");
  bool same = true;
  double pairs_of_the_first_ten = 0;
  zolt::for_each_pair(id, [&](int i, int j, double w) {
    same = same && m(i, j) == w && m(j, i) == w && f(i, j) == static_cast<float>(w);
    if (j < 10) pairs_of_the_first_ten += w;
    return i < 10;  // the rows of points 0 to 9 are enough
  });
  check(same, "for_each_pair, make_instance and make_instance_f32 disagree");
  std::vector<bool> first_ten(50, false);
  for (int p = 0; p < 10; ++p) first_ten[p] = true;
  const double weight = zolt::subset_weight(m, first_ten);
  check(weight > pairs_of_the_first_ten - 1e-9 && weight < pairs_of_the_first_ten + 1e-9,
        "subset_weight is not the sum of the pairs inside the subset");
  try {
    zolt::read_instance_text("1   2   x\r\n", "bad");
    check(false, "a malformed text was read");
  } catch (const zolt::Error& e) {
    check(std::strncmp(e.what(), "bad: line 1:", 12) == 0, "the reader's message lacks the name and line");
  }
  if (failures == 0) std::puts("cxx17_consumer: ok");
  return failures == 0 ? 0 : 1;
}
