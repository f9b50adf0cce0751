// SPDX-License-Identifier: MIT
#include "verify.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "zolt/error.h"
#include "zolt/file_names.h"
#include "zolt/fixed_builds.h"

namespace zolt::tool {

namespace {

// The instance that `name` tells, the file `path` named in messages.
InstanceId instance_named(const std::string& name, const std::string& path, const VerifyOverrides& o) {
  // Empty when the name does not have the expected form; then the overrides must supply type,
  // points and instance.
  const auto parts = parse_instance_file_name(instance_file_base_name(name), o.prefix);
  std::optional<WeightType> type = o.type;
  std::optional<int> N = o.N;
  std::optional<int> tt = o.tt;
  if (parts) {
    // The type follows from the prefix only when it equals a type's own file prefix. With any
    // other prefix the name still gives N and tt, but the type has to come from the override.
    if (!type && parts->prefix == file_prefix(WeightType::I)) type = WeightType::I;
    if (!type && parts->prefix == file_prefix(WeightType::II)) type = WeightType::II;
    if (!N) N = parts->N;
    if (!tt) tt = parts->tt;
  }
  // The range test covers overrides and parsed numbers alike, so a zero is reported like an absent
  // value.
  if (!type || !N || !tt || *N < 1 || *tt < 1) {
    std::vector<std::string> missing;
    if (!type) missing.emplace_back("--type");
    if (!N || *N < 1) missing.emplace_back("--points");
    if (!tt || *tt < 1) missing.emplace_back("--instance");
    // At least one entry exists, because the three tests above are those of the enclosing
    // condition.
    std::string options = missing[0];
    // Joins as in a sentence: all three give "--type, --points and --instance".
    for (std::size_t n = 1; n < missing.size(); ++n)
      options += (n + 1 < missing.size() ? ", " : " and ") + missing[n];
    throw Error("cannot tell the instance of " + path + " from its name; give " + options);
  }
  // The override wins, then the seed in the name, then the fixed build's. The build is looked up
  // last because it needs the type and N settled above.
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

// "2, 5-9": the numbers in increasing order, runs as ranges.
std::string number_list(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t n = 0; n < numbers.size();) {
    // end stops one past the run that starts at n. For 2, 5, 6, 7, 8, 9 the first run is 2 alone
    // and the second spans indexes 1 to 5, giving "2, 5-9". The numbers must be sorted and free of
    // repeats, or runs break apart.
    std::size_t end = n + 1;
    while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1) ++end;
    if (!text.empty()) text += ", ";
    text += std::to_string(numbers[n]);
    if (end - n > 1) {
      text += '-';
      text += std::to_string(numbers[end - 1]);
    }
    n = end;
  }
  return text;
}

std::string part_text(int k, int m) {
  std::string text = "part ";
  text += std::to_string(k);
  text += " of ";
  text += std::to_string(m);
  return text;
}

// The name of the whole file without its folder.
std::string_view file_name_of(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

InstanceId instance_of(const std::string& path, const VerifyOverrides& o) {
  return instance_named(path, path, o);
}

Expected expected_of(const std::string& path, const VerifyOverrides& o) {
  const auto part = parse_part_file_name(path);
  if (!part) return {instance_named(path, path, o), std::nullopt, ""};
  std::string whole(part->whole);
  // The instance comes from the whole file's name, but messages show the path the user gave.
  // Braced initializers run left to right, so whole is read before it is moved from.
  return {instance_named(whole, path, o), part->part, std::move(whole)};
}

VerifyResult verify_expected(const InstanceSource& source, const Expected& e, unsigned jobs,
                             const WaitNotice& on_wait) {
  if (!e.part) return verify_instance(source, e.id, jobs, on_wait);
  VerifyResult r =
      verify_instance_part(source, e.id, instance_part(e.id.N, e.part->k, e.part->m), jobs, on_wait);
  // Inserts right after the opening "ok (", so this relies on a good verdict's message starting
  // with those four characters. Other messages stay as they are.
  if (r.ok) r.message.insert(std::string_view("ok (").size(), part_text(e.part->k, e.part->m) + ", ");
  return r;
}

std::vector<std::string> part_set_faults(const std::vector<Expected>& named) {
  // One set per instance, M and name of the whole file (without its
  // folder: parts may lie in several), in the order of the first part.
  struct Set {
    // Points into named, which outlives the sets.
    const Expected* first;
    std::vector<int> ks;  // in the order given
  };
  std::vector<Set> sets;
  for (const Expected& e : named) {
    if (!e.part) continue;
    // The folder is ignored but the file name is not: parts of one instance under differently
    // named whole files form separate sets.
    const auto same = std::find_if(sets.begin(), sets.end(), [&](const Set& s) {
      const Expected& f = *s.first;
      return f.id.type == e.id.type && f.id.N == e.id.N && f.id.seed == e.id.seed && f.id.tt == e.id.tt &&
             f.part->m == e.part->m && file_name_of(f.whole) == file_name_of(e.whole);
    });
    if (same == sets.end()) {
      sets.push_back({&e, {e.part->k}});
    } else {
      same->ks.push_back(e.part->k);
    }
  }
  std::vector<std::string> faults;
  for (const Set& s : sets) {
    // Counts parts as given, so the same part named twice still goes through the checks.
    if (s.ks.size() < 2) continue;  // a part alone is checked alone
    const int m = s.first->part->m;
    const std::string whole(file_name_of(s.first->whole));
    // Indexed by k itself, from 1 to m; slot 0 stays unused.
    std::vector<int> given(static_cast<std::size_t>(m) + 1, 0);
    std::vector<int> twice;
    for (const int k : s.ks) {
      // Equal to 2, not at least 2, so a part given three times is listed once.
      if (++given[static_cast<std::size_t>(k)] == 2) twice.push_back(k);
    }
    std::sort(twice.begin(), twice.end());
    for (const int k : twice) faults.push_back(whole + ": " + part_text(k, m) + " is given twice");
    // Only the first step down is reported. For 1, 3, 2 it says that part 3 comes before part 2.
    // Equal neighbours pass here, being reported as given twice.
    for (std::size_t n = 1; n < s.ks.size(); ++n) {
      if (s.ks[n] < s.ks[n - 1]) {
        faults.push_back(whole + ": the parts are out of order: " + part_text(s.ks[n - 1], m) +
                         " comes before part " + std::to_string(s.ks[n]) +
                         "; joined in this order they are not the file");
        break;
      }
    }
    std::vector<int> missing;
    // Counting upwards gives number_list the increasing order it needs.
    for (int k = 1; k <= m; ++k) {
      if (given[static_cast<std::size_t>(k)] == 0) missing.push_back(k);
    }
    if (!missing.empty()) {
      faults.push_back(whole + ": " + (missing.size() == 1 ? "part " : "parts ") + number_list(missing) +
                       " of " + std::to_string(m) + (missing.size() == 1 ? " is" : " are") + " missing");
    }
  }
  return faults;
}

}  // namespace zolt::tool
