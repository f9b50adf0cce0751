// SPDX-License-Identifier: MIT
#include "verify.h"

#include <string_view>
#include <vector>

#include "zolt/error.h"
#include "zolt/file_names.h"
#include "zolt/fixed_builds.h"

namespace zolt::tool {

InstanceId instance_of(const std::string& path, const VerifyOverrides& o) {
  const auto parts = parse_instance_file_name(instance_file_base_name(path), o.prefix);
  std::optional<WeightType> type = o.type;
  std::optional<int> N = o.N;
  std::optional<int> tt = o.tt;
  if (parts) {
    if (!type && parts->prefix == file_prefix(WeightType::I)) type = WeightType::I;
    if (!type && parts->prefix == file_prefix(WeightType::II)) type = WeightType::II;
    if (!N) N = parts->N;
    if (!tt) tt = parts->tt;
  }
  if (!type || !N || !tt || *N < 1 || *tt < 1) {
    std::vector<std::string> missing;
    if (!type) missing.emplace_back("--type");
    if (!N || *N < 1) missing.emplace_back("--points");
    if (!tt || *tt < 1) missing.emplace_back("--instance");
    std::string options = missing[0];
    for (std::size_t n = 1; n < missing.size(); ++n)
      options += (n + 1 < missing.size() ? ", " : " and ") + missing[n];
    throw Error("cannot tell the instance of " + path + " from its name; give " + options);
  }
  std::optional<std::uint32_t> seed = o.seed;
  if (!seed && parts) seed = parts->seed;
  if (!seed) {
    const auto build = find_build(*type, *N);
    if (!build) {
      throw Error("no fixed build has type " + std::string(type_name(*type)) + " with " + std::to_string(*N) +
                  " points; give --seed for " + path);
    }
    seed = build->seed;
  }
  return {*type, *N, *seed, *tt};
}

}  // namespace zolt::tool
