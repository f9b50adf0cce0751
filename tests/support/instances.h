// SPDX-License-Identifier: MIT
// Instances for tests, made the plain way or through the library, as
// matrices, texts and files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/matrix.h"
#include "zolt/instance_id.h"

namespace zolt::test {

// Instance tt of a run drawn the plain way: one generator from the seed,
// stepped draw by draw through every pair of the instances before it and
// then of this one, into a matrix with both triangles and 0.0 on the
// diagonal.
Matrix plain_instance(const InstanceId& id);

// plain_instance(id) with every weight off the diagonal replaced by the
// value of its text as the reference model writes it, read back with strtod:
// what reading the instance's file must give.
Matrix plain_file_values(const InstanceId& id);
// The same in float32, each text read back with strtof.
std::vector<float> plain_file_values_f32(const InstanceId& id);

// The file text of plain_instance(id) as a plainly written writer makes it.
std::string plain_instance_text(const InstanceId& id);

// The library's text: streamed from the generator, and written from the
// upper triangle of a matrix.
std::string streamed_text(const InstanceId& id, unsigned workers = 0);
std::string written_text(const Matrix& m);

// Appends the streamed text of the instance to `path`, committed.
void append_instance_file(const std::filesystem::path& path, const InstanceId& id);

}  // namespace zolt::test
