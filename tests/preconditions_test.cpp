// SPDX-License-Identifier: MIT
// Every public function refuses arguments that name nothing with a
// zolt::Error that says what is wrong: no signal, no write out of bounds,
// no meaningless result and no exception of another type.
#include "common/preconditions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "draw/fill_rows.h"
#include "draw/weight_values.h"
#include "support/error_message.h"
#include "zolt/file_names.h"
#include "zolt/instance_fill.h"
#include "zolt/instance_pairs.h"
#include "zolt/instance_rows.h"
#include "zolt/instance_text.h"
#include "zolt/instance_writer.h"
#include "zolt/make_instance.h"

namespace {

using zolt::InstanceId;
using zolt::WeightType;

// These four messages carry no function name, since several functions refuse the same bad id with
// the same words. The other messages expected below start with the name of what refused.
const std::string kNoPoints = "invalid instance: N = 0, but an instance has at least 1 point";
const std::string kMinusOne = "invalid instance: N = -1, but an instance has at least 1 point";
const std::string kInstanceZero = "invalid instance: tt = 0, but the instances of a run are numbered from 1";
const std::string kTypeSeven = "invalid instance: weight type 7 is neither I nor II";

// The numbers in the cases below follow from these 10 points: 10 * 9 / 2 = 45 pairs, rows 0 to 9
// and a matrix of 100 values. Each bad id that follows has a single fault, so the expected message
// does not depend on the order in which the fields are checked.
const InstanceId kGood{WeightType::I, 10, 5u, 1};
const InstanceId kNoPointsId{WeightType::I, 0, 5u, 1};
const InstanceId kMinusOneId{WeightType::I, -1, 5u, 1};
const InstanceId kInstanceZeroId{WeightType::II, 10, 5u, 0};
// The cast makes a value that matches neither enumerator, which the type system alone does not
// keep out.
const InstanceId kTypeSevenId{static_cast<WeightType>(7), 10, 5u, 1};
const auto kWeightsSeven = static_cast<zolt::Weights>(7);
// fill_rows takes the table itself instead of a weight type and a Weights value, so its cases need
// a real one: then the rows or the output are the only fault in the call.
const double* const kMagnitudes =
    zolt::detail::magnitude_table<double>("test", WeightType::I, zolt::Weights::file);

// Both sinks ignore what they are given. They serve the calls that must be refused for another
// reason than a null sink.
bool text_sink(const char*, std::size_t, std::uint64_t, std::uint64_t) { return true; }
void row_sink(const double*, int, int) {}

TEST(Preconditions, InvalidArgumentsAreErrorsWithTheirReason) {
  // Room for the whole 10 x 10 matrix of kGood, filled with a marker value: the last loop of this
  // test finds any element that a refused call has overwritten.
  std::vector<double> out(100, 7.0);
  // All ten row pointers share the first ten values of out. They only have to be non-null, as the
  // writer cases that use them are refused for N or for the sink.
  std::vector<const double*> rows(10, out.data());
  // Each call is wrapped in a function so that it runs in the loop below and not while the table
  // is built. The fill_rows messages name the first and last row asked for, the last being first +
  // count - 1: 8 and 3 give "8 to 10", and 2 and -1 give "2 to 0".
  const struct {
    std::string call;
    std::function<void()> run;
    std::string message;
  } cases[] = {
      {"rows of no points", [] { zolt::stream_instance_rows(kNoPointsId, 0, row_sink); }, kNoPoints},
      {"rows without a sink", [] { zolt::stream_instance_rows(kGood, 0, {}); },
       "stream_instance_rows: the sink is null"},
      {"text of instance 0", [] { zolt::stream_instance_text(kInstanceZeroId, 0, text_sink); },
       kInstanceZero},
      {"text without a sink", [] { zolt::stream_instance_text(kGood, 0, {}); },
       "stream_instance_text: the sink is null"},
      {"fill of N = -1", [&] { zolt::fill_instance(kMinusOneId, out.data()); }, kMinusOne},
      {"fill of type 7", [&] { zolt::fill_instance(kTypeSevenId, out.data()); }, kTypeSeven},
      {"fill with weights 7", [&] { zolt::fill_instance(kGood, out.data(), 0, kWeightsSeven); },
       "fill_instance: weights 7 are neither file nor stored"},
      {"matrix with weights 7", [] { zolt::make_instance_f32(kGood, 0, kWeightsSeven); },
       "make_instance: weights 7 are neither file nor stored"},
      {"rows with weights 7", [] { zolt::stream_instance_rows(kGood, 0, row_sink, kWeightsSeven); },
       "stream_instance_rows: weights 7 are neither file nor stored"},
      {"pairs with weights 7",
       [] {
         // The expected message names WeightValues and not for_each_pair, so it pins down where
         // the weights are refused. A change that checks them earlier has to change this text too.
         zolt::for_each_pair(
             kGood, [](int, int, double) {}, kWeightsSeven);
       },
       "WeightValues: weights 7 are neither file nor stored"},
      {"values of type 7", [] { zolt::WeightValues(static_cast<WeightType>(7)); },
       "WeightValues: weight type 7 is neither I nor II"},
      {"fill of no matrix", [] { zolt::fill_instance(kGood, static_cast<double*>(nullptr)); },
       "fill_instance: the matrix is null"},
      {"float fill of instance 0",
       [] {
         // The float pointer selects the other overload of fill_instance. This buffer is local to
         // the case, so the marker check on out does not cover it.
         std::vector<float> f(100);
         zolt::fill_instance(kInstanceZeroId, f.data());
       },
       kInstanceZero},
      {"matrix of N = -1", [] { zolt::make_instance(kMinusOneId); }, kMinusOne},
      {"float matrix of no points", [] { zolt::make_instance_f32(kNoPointsId); }, kNoPoints},
      {"pairs of instance 0", [] { zolt::for_each_pair(kInstanceZeroId, [](int, int, double) {}); },
       kInstanceZero},
      {"generator past the last pair", [] { zolt::instance_generator(kGood, 46); },
       "instance_generator: pair 46 is past the 45 pairs of 10 points"},
      {"rows from row -1", [&] { zolt::detail::fill_rows(kGood, kMagnitudes, -1, 3, out.data()); },
       "fill_rows: rows -1 to 1 are not rows of the 10 points"},
      {"rows past the last", [&] { zolt::detail::fill_rows(kGood, kMagnitudes, 8, 3, out.data()); },
       "fill_rows: rows 8 to 10 are not rows of the 10 points"},
      {"a negative count of rows", [&] { zolt::detail::fill_rows(kGood, kMagnitudes, 2, -1, out.data()); },
       "fill_rows: rows 2 to 0 are not rows of the 10 points"},
      {"rows into nothing", [] { zolt::detail::fill_rows(kGood, kMagnitudes, 0, 2, nullptr); },
       "fill_rows: the output is null"},
      {"writer of N = -1", [&] { zolt::write_instance(-1, rows.data(), text_sink); },
       "write_instance: N = -1 points"},
      {"writer of no matrix", [] { zolt::write_instance(10, nullptr, text_sink); },
       "write_instance: the matrix D is null"},
      {"writer without a sink", [&] { zolt::write_instance(10, rows.data(), {}); },
       "write_instance: the sink is null"},
      {"name of type 7", [] { zolt::type_name(static_cast<WeightType>(7)); },
       "type_name: weight type 7 is neither I nor II"},
      {"prefix of type 7", [] { zolt::file_prefix(static_cast<WeightType>(7)); },
       "file_prefix: weight type 7 is neither I nor II"},
      {"file name of instance 0", [] { zolt::instance_file_name("QORI", 0, 3000); },
       "instance_file_name: tt = 0 and N = 3000, but both are at least 1"},
  };
  // The whole text is compared, so rewording a message in the library means updating it here.
  // EXPECT lets the remaining cases run after a mismatch, and the label tells which call it was.
  for (const auto& c : cases) EXPECT_EQ(zolt::test::error_message(c.run), c.message) << c.call;
  // Nothing was written where the refused calls were pointed.
  for (const double d : out) ASSERT_EQ(d, 7.0);
}

// The edges that are allowed: one point (no pair), an empty block of rows,
// the position just past the last pair, and no pairs to write.
TEST(Preconditions, SmallestInstancesAreInstances) {
  // With N = 1 the matrix is the diagonal alone, a single 0.0.
  const InstanceId one{WeightType::I, 1, 5u, 1};
  const zolt::InstanceMatrix m = zolt::make_instance(one);
  EXPECT_EQ(std::vector<double>(m.weights.begin(), m.weights.end()), std::vector<double>{0.0});
  // The visitor asks to stop at its first call, so a result of true shows that it was not called.
  EXPECT_TRUE(zolt::for_each_pair(one, [](int, int, double) { return false; }));
  // With two draws per pair, 45 pairs take 90 draws, which is where instance 2 of the same seed
  // begins. Hence 45 is accepted as a position, while 46 is refused above.
  EXPECT_EQ(zolt::instance_generator(kGood, 45).state(),
            zolt::instance_generator({WeightType::I, 10, 5u, 2}).state());
  // Row 10 is past the last row, but a block of no rows may start there, and the null output is
  // accepted because nothing is written to it.
  EXPECT_NO_THROW(zolt::detail::fill_rows(kGood, kMagnitudes, 10, 0, nullptr));
  // A null matrix is refused for N = 10 above but accepted here, where there is no row to read.
  EXPECT_TRUE(zolt::write_instance(0, nullptr, text_sink));
}

}  // namespace
