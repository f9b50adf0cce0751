// SPDX-License-Identifier: MIT
#include "support/instances.h"

#include "support/reference_text.h"
#include "zolt/append_file.h"
#include "zolt/instance_text.h"
#include "zolt/instance_writer.h"
#include "zolt/rng.h"
#include "zolt/weight.h"

namespace zolt::test {

Matrix plain_instance(const InstanceId& id) {
  Matrix m(id.N);
  Rng rng(id.seed);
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

std::string plain_instance_text(const InstanceId& id) {
  const Matrix m = plain_instance(id);
  return reference_lines(id.N, m.rows.data());
}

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
  file.commit();
}

}  // namespace zolt::test
