// A consumer of the installed library at C++17: the version headers agree
// with the package, the first weight of the first fixed instance is right,
// the fill and the visit agree, and a zolt::Error thrown inside the library
// is caught here, which needs the library to export the exception's type.
#include <zolt/error.h>
#include <zolt/instance_fill.h>
#include <zolt/instance_pairs.h>
#include <zolt/instance_reader.h>
#include <zolt/version.h>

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
  // draws, so pair (1, 2) has sign draw 9835 (odd: +) and magnitude draw 9226.
  const zolt::InstanceId id{zolt::WeightType::I, 50, 3000, 1};
  std::vector<double> d(50 * 50);
  zolt::fill_instance(id, d.data(), 2);
  check(d[1] == 9226 / 3000.0 && d[50] == d[1], "wrong weight of the first pair");
  bool same = true;
  zolt::for_each_pair(
      id, [&](int i, int j, double w) { same = same && d[i * 50 + j] == w && d[j * 50 + i] == w; });
  check(same, "for_each_pair and fill_instance disagree");
  try {
    zolt::read_instance_text("1   2   x\r\n", "bad");
    check(false, "a malformed text was read");
  } catch (const zolt::Error& e) {
    check(std::strncmp(e.what(), "bad: line 1:", 12) == 0, "the reader's message lacks the name and line");
  }
  if (failures == 0) std::puts("cxx17_consumer: ok");
  return failures == 0 ? 0 : 1;
}
