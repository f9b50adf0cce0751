// SPDX-License-Identifier: MIT
#include "zolt/file_names.h"

#include <charconv>

#include "draw/instance_checks.h"
#include "zolt/error.h"
#include "zolt/fixed_builds.h"

namespace zolt {

namespace {

// Makes and reads the names of instance files: a prefix, tt, an underscore, N, an optional seed
// mark with the seed, and the extension. The seed is written only when it differs from that of the
// build found for the type and N, so a parsed name without one leaves the seed empty for the
// caller to settle. The parser accepts only names ending in ".txt"; instance_file_base_name()
// first takes off directories and a compression extension where a path has them.
constexpr std::string_view kTextExtension = ".txt";

constexpr std::string_view kSeedMark = "-s";

// A non-empty run of decimal digits as a number.
template <class Number = int>
std::optional<Number> decimal(std::string_view digits) {
  // Looked at before from_chars(), which would take a minus sign for a signed Number.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  Number value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Overflow ends here: 4294967296 does not fit a 32-bit seed and gives nullopt, not a wrapped
  // value.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view file_prefix(WeightType type) {
  // Must come first, as the choice below would name any value other than I "QORII".
  detail::check_weight_type("file_prefix", type);
  return type == WeightType::I ? "QORI" : "QORII";
}

std::string instance_file_name(std::string_view prefix, int tt, int N, std::string_view extension) {
  if (tt < 1 || N < 1) {
    throw Error("instance_file_name: tt = " + std::to_string(tt) + " and N = " + std::to_string(N) +
                ", but both are at least 1");
  }
  std::string name(prefix);
  name += std::to_string(tt);
  name += '_';
  name += std::to_string(N);
  name += extension;
  return name;
}

std::string instance_file_name(std::string_view prefix, const InstanceId& id, std::string_view extension) {
  const auto build = find_build(id.type, id.N);
  if (build && build->seed == id.seed) return instance_file_name(prefix, id.tt, id.N, extension);
  // The mark and seed travel as the front of the extension, so the other overload still checks tt
  // and N. Prefix "QORI", tt 1, N 50, seed 7 and ".txt" give "QORI1_50-s7.txt".
  std::string seeded(kSeedMark);
  seeded += std::to_string(id.seed.value());
  seeded += extension;
  return instance_file_name(prefix, id.tt, id.N, seeded);
}

std::optional<InstanceFileName> parse_instance_file_name(std::string_view name,
                                                         std::optional<std::string_view> prefix) {
  // The size test keeps the subtraction from wrapping, and also refuses a name that is nothing but
  // the extension.
  if (name.size() <= kTextExtension.size() ||
      name.substr(name.size() - kTextExtension.size()) != kTextExtension)
    return std::nullopt;
  name.remove_suffix(kTextExtension.size());
  // The last underscore, so that a prefix may hold others: "my_set3_20.txt" has prefix "my_set",
  // tt 3 and N 20.
  const auto underscore = name.rfind('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  const std::string_view head = name.substr(0, underscore);
  if (prefix && head.substr(0, prefix->size()) != *prefix) return std::nullopt;
  // Where tt starts. Without a given prefix it is the whole run of digits ending the head: "A12"
  // reads as "A" and 12, but as "A1" and 2 when the caller gives "A1". A prefix ending in a digit
  // therefore has to be given.
  const std::size_t digits =
      prefix ? prefix->size() : head.find_last_not_of("0123456789") + 1;  // npos + 1 == 0
  std::string_view points = name.substr(underscore + 1);
  std::optional<std::uint32_t> seed;
  // The seed is cut off before N is read, since decimal() refuses anything but digits. A mark with
  // no digits after it refuses the whole name.
  if (const auto mark = points.find(kSeedMark); mark != std::string_view::npos) {
    seed = decimal<std::uint32_t>(points.substr(mark + kSeedMark.size()));
    if (!seed) return std::nullopt;
    points = points.substr(0, mark);
  }
  const auto tt = decimal(head.substr(digits));
  const auto N = decimal(points);
  if (!tt || !N) return std::nullopt;
  return InstanceFileName{std::string(head.substr(0, digits)), *tt, *N, seed};
}

// The result is a view into `path`, so it lasts only as long as those characters do.
std::string_view instance_file_base_name(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  // At most one extension goes: "out/QORI1_50.txt.gz" becomes "QORI1_50.txt". A file called just
  // ".gz" keeps its name.
  for (const std::string_view packed : {".gz", ".zst"}) {
    if (path.size() > packed.size() && path.substr(path.size() - packed.size()) == packed) {
      path.remove_suffix(packed.size());
      break;
    }
  }
  return path;
}

}  // namespace zolt
