// SPDX-License-Identifier: MIT
#include "builds.h"

#include <algorithm>

#include "zolt/file_names.h"
#include "zolt/instance_size.h"

namespace zolt::tool {

// Lists the fixed builds with the names and sizes of their files, and renders that list as an
// aligned text table or as JSON. fixed_build_files() collects the ids of all builds first, so that
// one call to instance_text_sizes() measures them together on the given jobs, and then deals the
// sizes back out in the same order. Both renderers work from the finished list alone and measure
// nothing themselves.
std::vector<BuildFiles> fixed_build_files(unsigned jobs) {
  std::vector<InstanceId> ids;
  for (const Build& b : kBuilds) {
    for (int tt = 1; tt <= kInstancesPerRun; ++tt) ids.push_back({b.type, b.N, b.seed, tt});
  }
  const std::vector<std::uint64_t> bytes = instance_text_sizes(ids, jobs);
  std::vector<BuildFiles> out;
  // Runs on across the builds and is not reset: with ten instances per run, instance 1 of the
  // second build reads bytes[10]. Both loops must therefore keep the order in which the ids were
  // pushed.
  std::size_t n = 0;
  for (const Build& b : kBuilds) {
    BuildFiles& f = out.emplace_back(BuildFiles{b, {}, {}});
    for (int tt = 1; tt <= kInstancesPerRun; ++tt, ++n) {
      f.names[static_cast<std::size_t>(tt - 1)] = instance_file_name(file_prefix(b.type), tt, b.N);
      f.bytes[static_cast<std::size_t>(tt - 1)] = bytes[n];
    }
  }
  return out;
}

std::string builds_table(const std::vector<BuildFiles>& builds) {
  std::vector<std::array<std::string, 6>> rows{
      {"program", "type", "points", "seed", "files", "bytes per file"}};
  for (const BuildFiles& f : builds) {
    const auto [low, high] = std::minmax_element(f.bytes.begin(), f.bytes.end());
    rows.push_back(
        {std::string(f.build.program), std::string(type_name(f.build.type)), std::to_string(f.build.N),
         std::to_string(f.build.seed), f.names.front() + " ... " + f.names.back(),
         *low == *high ? std::to_string(*low) : std::to_string(*low) + " to " + std::to_string(*high)});
  }
  std::array<std::size_t, 6> width{};
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
  }
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      out += row[c];
      // Each cell but the last is padded to its column's width plus two spaces: a 4-character cell
      // in a column 7 wide gets 5. The last stays bare, so no line ends in blanks.
      if (c + 1 < row.size()) out += std::string(width[c] - row[c].size() + 2, ' ');
    }
    out += '\n';
  }
  return out;
}

std::string builds_json(const std::vector<BuildFiles>& builds) {
  // Every text here is a fixed ASCII name that needs no escaping.
  std::string out = "[\n";
  for (std::size_t b = 0; b < builds.size(); ++b) {
    const BuildFiles& f = builds[b];
    out += "  {\"program\": \"" + std::string(f.build.program) + "\", \"type\": \"" +
           std::string(type_name(f.build.type)) + "\", \"points\": " + std::to_string(f.build.N) +
           ", \"seed\": " + std::to_string(f.build.seed) + ", \"files\": [\n";
    for (std::size_t n = 0; n < f.names.size(); ++n) {
      out += "    {\"instance\": " + std::to_string(n + 1) + ", \"name\": \"" + f.names[n] +
             "\", \"bytes\": " + std::to_string(f.bytes[n]) + "}" + (n + 1 < f.names.size() ? ",\n" : "\n");
    }
    out += std::string("  ]}") + (b + 1 < builds.size() ? ",\n" : "\n");
  }
  return out + "]\n";
}

}  // namespace zolt::tool
