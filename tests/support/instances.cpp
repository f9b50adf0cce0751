// SPDX-License-Identifier: MIT
#include "support/instances.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "files/append_file.h"
#include "support/reference_text.h"
#include "zolt/instance_text.h"
#include "zolt/instance_writer.h"
#include "zolt/rng.h"
#include "zolt/weight.h"

namespace zolt::test {

// Makes the same instance by several routes, so that a test can compare the library's output with
// a slow, plain model. plain_instance() is the root of the plain side: its matrix goes through the
// reference text to become file values in double or float, or whole lines of text. The library
// side collects the chunks that stream_instance_text() and write_instance() hand to a callback,
// into a string or a file.
Matrix plain_instance(const InstanceId& id) {
  Matrix m(id.N);
  Rng rng(id.seed);
  // Earlier instances are drawn in full and overwritten, because the generator must pass through
  // their draws. With N = 4 an instance has 6 pairs, so instance 3 starts after 12 calls of
  // draw_pair(). The order of the pairs, row by row above the diagonal, is part of the result.
  for (int tt = 1; tt <= id.tt; ++tt) {
    for (int i = 0; i < id.N; ++i) {
      for (int j = i + 1; j < id.N; ++j) {
        m.rows[i][j] = weight(id.type, draw_pair(rng));
        m.rows[j][i] = m.rows[i][j];
      }
    }
  }
  return m;
}

namespace {

// The plain instance with each weight off the diagonal replaced by
// read(its reference text), in T.
template <class T, class Read>
std::vector<T> text_values(const InstanceId& id, Read&& read) {
  const Matrix m = plain_instance(id);
  const auto N = static_cast<std::size_t>(id.N);
  std::vector<T> out(N * N, T{0});
  // An instance has at most 120,000 different weights, and the reference
  // text is slow: each is read once.
  std::unordered_map<std::uint64_t, T> value_of;
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      const double w = m.cells[i * N + j];
      // The key is the bit pattern, so 0.0 and -0.0, which compare equal as doubles, keep separate
      // entries. try_emplace() puts in a placeholder for a new weight, which the next line fills.
      auto [at, fresh] = value_of.try_emplace(std::bit_cast<std::uint64_t>(w));
      if (fresh) at->second = read(reference_weight_text(w).c_str());
      out[i * N + j] = at->second;
      out[j * N + i] = at->second;
    }
  }
  return out;
}

}  // namespace

Matrix plain_file_values(const InstanceId& id) {
  Matrix m(id.N);
  const std::vector<double> values =
      text_values<double>(id, [](const char* text) { return std::strtod(text, nullptr); });
  std::copy(values.begin(), values.end(), m.cells.begin());  // the row pointers stay valid
  return m;
}

// strtof rounds the decimal text once. Narrowing the strtod result would round twice and could
// differ in the last bit.
std::vector<float> plain_file_values_f32(const InstanceId& id) {
  return text_values<float>(id, [](const char* text) { return std::strtof(text, nullptr); });
}

std::string plain_instance_text(const InstanceId& id) {
  const Matrix m = plain_instance(id);
  return reference_lines(id.N, m.rows.data());
}

// The text is right only if the chunks arrive in order and one at a time: the callback ignores the
// two positions it is given.
std::string streamed_text(const InstanceId& id, unsigned workers) {
  std::string text;
  stream_instance_text(id, workers, [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
    text.append(data, size);
    return true;
  });
  return text;
}

std::string written_text(const Matrix& m) {
  std::string text;
  write_instance(static_cast<int>(m.rows.size()), m.rows.data(),
                 [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
                   text.append(data, size);
                   return true;
                 });
  return text;
}

void append_instance_file(const std::filesystem::path& path, const InstanceId& id) {
  AppendFile file(path.string());
  stream_instance_text(id, 0, [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
    file.write(data, size);
    return true;
  });
  // Reached only once the whole stream has been written; an exception on the way skips the commit.
  file.commit();
}

}  // namespace zolt::test
