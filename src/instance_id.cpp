/*
 * Positions a generator by skipping all draws of earlier instances, then moving to a pair.
 */
#include "zolt/instance_id.h"

#include "pair_index.h"

namespace zolt {

Rng instance_generator(const InstanceId& id, std::uint64_t pair) {
  Rng rng(id.seed);
  rng.discard(static_cast<std::uint64_t>(id.tt - 1) * detail::draws_per_instance(id.N));
  return detail::generator_at_pair(rng, pair);
}

}  // namespace zolt
