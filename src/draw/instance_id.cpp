// SPDX-License-Identifier: MIT
#include "zolt/instance_id.h"

#include <string>

#include "draw/instance_checks.h"
#include "draw/pair_index.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"

namespace zolt {

// Places a generator at the first draw of a pair by jumping from the seed, first over the tt - 1
// earlier instances, then over the earlier pairs of this one.
Rng instance_generator(const InstanceId& id, std::uint64_t pair) {
  detail::check_instance_id(id);
  // A pair equal to the count passes: it is where the next instance begins.
  if (pair > pair_count(id.N)) {
    throw Error("instance_generator: pair " + std::to_string(pair) + " is past the " +
                std::to_string(pair_count(id.N)) + " pairs of " + std::to_string(id.N) + " points");
  }
  Rng rng(id.seed);
  rng.discard(static_cast<std::uint64_t>(id.tt - 1) * detail::draws_per_instance(id.N));
  return detail::generator_at_pair(rng, pair);
}

}  // namespace zolt
