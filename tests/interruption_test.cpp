// SPDX-License-Identifier: MIT
#include "zolt/interruption.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "zolt/instance_fill.h"
#include "zolt/instance_reader.h"
#include "zolt/instance_rows.h"
#include "zolt/instance_text.h"
#include "zolt/verify_file.h"

namespace {

using zolt::InstanceId;
using zolt::WeightType;

// Every long call of the library stops with Interrupted once a stop is
// asked for, whichever engine it runs on; with the stop taken back it works.
TEST(Interruption, EveryLongCallStopsWhenAStopIsAskedFor) {
  // The seed and size stay small, as every call in the table runs twice: once to be stopped and
  // once to the end.
  const InstanceId id{WeightType::I, 400, 1u, 1};
  zolt::test::TempDir dir;
  std::string text;
  // The text is made before any stop is asked for, so the file that the reading and verifying
  // calls open is whole.
  zolt::stream_instance_text(id, 0, [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
    text.append(data, size);
    return true;
  });
  const std::string path = (dir / "QORI1_400.txt").string();
  zolt::test::write_file(path, text);
  // fill_instance gets only a pointer, so the buffer must hold all 400 x 400 = 160000 weights.
  std::vector<double> matrix(400 * 400);
  // The lambdas capture by reference: id, path and matrix must outlive this table.
  const std::vector<std::pair<const char*, std::function<void()>>> calls{
      {"stream_instance_text",
       [&] {
         zolt::stream_instance_text(
             id, 2, [](const char*, std::size_t, std::uint64_t, std::uint64_t) { return true; });
       }},
      {"place_instance_texts",
       [&] {
         zolt::place_instance_texts(
             {id, id}, 2, [](std::size_t, std::uint64_t, const char*, std::size_t, std::uint64_t) {},
             [](std::size_t) {});
       }},
      {"stream_instance_rows", [&] { zolt::stream_instance_rows(id, 2, [](const double*, int, int) {}); }},
      {"fill_instance", [&] { zolt::fill_instance(id, matrix.data(), 2); }},
      {"read_instance_file", [&] { zolt::read_instance_file(path); }},
      {"verify_file", [&] { zolt::verify_file(path, id, 2); }},
  };
  for (const auto& [name, call] : calls) {
    // The stop is already standing when the call begins, so the test depends on no timing.
    zolt::request_stop(SIGTERM);
    try {
      call();
      // This failure is not fatal, so clear_stop below still runs and the remaining calls are
      // tried.
      ADD_FAILURE() << name << " did not stop";
    } catch (const zolt::Interrupted& e) {
      EXPECT_EQ(e.signal(), SIGTERM) << name;
      EXPECT_STREQ(e.what(), "interrupted by SIGTERM") << name;
    }
    // The request outlasts the exception; left standing, it would stop the second call too.
    zolt::clear_stop();
    EXPECT_NO_THROW(call()) << name;
  }
}

}  // namespace
