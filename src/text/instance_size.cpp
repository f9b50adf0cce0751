// SPDX-License-Identifier: MIT
#include "zolt/instance_size.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "common/parallel.h"
#include "draw/instance_checks.h"
#include "text/instance_size_range.h"
#include "text/line_format.h"
#include "zolt/instance_pairs.h"

namespace zolt {

namespace {

// Pairs per work item: small enough to spread 40 files over the cores,
// large enough that the jump to its first draw costs nothing.
constexpr std::uint64_t kChunkPairs = 1 << 20;

int digits(int p) {
  int d = 1;
  while (p >= 10) {
    p /= 10;
    ++d;
  }
  return d;
}

// Length of the weight text for every pair of draws, by (sign draw & 1,
// magnitude draw), from the writer's own table of line tails: indexing by
// the draw itself spares the reduction modulo kMagnitudeCount in the loop.
// Made once per process; formatting the 65536 weights of each type here
// took longer than counting a 5000-point instance on all cores.
struct TextLengths {
  static constexpr std::size_t kDraws = Rng::kMax + 1;
  // A tail is three blanks, the weight text, a blank and CR LF.
  static constexpr int kTailFrame = 3 + 1 + 2;
  std::array<std::uint8_t, 2 * kDraws> of{};
  explicit TextLengths(WeightType type) {
    const detail::TailTable& tails = detail::TailTable::get();
    for (int sign = 0; sign < 2; ++sign) {
      for (int m = 0; m <= Rng::kMax; ++m) {
        of[static_cast<std::size_t>(sign) * kDraws + static_cast<std::size_t>(m)] =
            static_cast<std::uint8_t>(tails.by_draw(type, {sign, m}).size - kTailFrame);
      }
    }
  }
  static const TextLengths& of_type(WeightType type) {
    static const TextLengths i(WeightType::I);
    static const TextLengths ii(WeightType::II);
    return type == WeightType::I ? i : ii;
  }
  std::uint8_t shortest() const { return *std::min_element(of.begin(), of.end()); }
  std::uint8_t longest() const { return *std::max_element(of.begin(), of.end()); }
  std::uint8_t operator()(int sign_draw, int magnitude_draw) const {
    return of[static_cast<std::size_t>(sign_draw & 1) * kDraws + static_cast<std::size_t>(magnitude_draw)];
  }
};

// The bytes of a line other than its point numbers and weight text: two
// gaps of three blanks, the trailing blank, CR LF.
constexpr std::uint64_t kLineFrame = 3 + 3 + 1 + 2;

// Point numbers: each point stands in N - 1 lines.
std::uint64_t point_bytes(int N) {
  std::uint64_t sum = 0;
  for (int p = 1; p <= N; ++p) sum += static_cast<std::uint64_t>(digits(p));
  return sum * static_cast<std::uint64_t>(N > 0 ? N - 1 : 0);
}

// Weight texts of `count` pairs from pair `first`. Each draw waits for the
// one before it, so four stretches are drawn side by side, four times as
// fast as one.
std::uint64_t text_bytes(const InstanceId& id, const TextLengths& lengths, std::uint64_t first,
                         std::uint64_t count) {
  constexpr int kLanes = 4;
  const std::uint64_t part = count / kLanes;
  std::array<Rng, kLanes> rng;
  for (int l = 0; l < kLanes; ++l) {
    rng[l] = instance_generator(id, first + static_cast<std::uint64_t>(l) * part);
  }
  auto text = [&](Rng& r) {
    const PairDraws draws = draw_pair(r);
    return lengths(draws.sign, draws.magnitude);
  };
  std::uint64_t sum = 0;
  for (std::uint64_t n = 0; n < part; ++n) {
    for (Rng& r : rng) sum += text(r);
  }
  // The pairs after the last lane's stretch.
  for (std::uint64_t n = kLanes * part; n < count; ++n) sum += text(rng[kLanes - 1]);
  return sum;
}

}  // namespace

namespace detail {

SizeRange instance_text_size_range(const InstanceId& id) {
  const std::uint64_t pairs = pair_count(id.N);
  const std::uint64_t frame = point_bytes(id.N) + kLineFrame * pairs;
  const TextLengths& lengths = TextLengths::of_type(id.type);
  return {frame + pairs * lengths.shortest(), frame + pairs * lengths.longest()};
}

}  // namespace detail

std::vector<std::uint64_t> instance_text_sizes(const std::vector<InstanceId>& ids, unsigned jobs) {
  // N below 1 has no file: its size would be a made-up 0.
  for (const InstanceId& id : ids) detail::check_instance_id(id);
  struct Item {
    std::size_t file;
    std::uint64_t first;
    std::uint64_t count;
  };
  std::vector<Item> items;
  std::vector<std::uint64_t> bytes(ids.size());
  for (std::size_t f = 0; f < ids.size(); ++f) {
    const std::uint64_t pairs = pair_count(ids[f].N);
    bytes[f] = point_bytes(ids[f].N) + kLineFrame * pairs;
    for (std::uint64_t first = 0; first < pairs; first += kChunkPairs) {
      items.push_back({f, first, std::min(kChunkPairs, pairs - first)});
    }
  }

  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  detail::run_workers(jobs != 0 ? jobs : detail::worker_count(), items.size(), [&](unsigned) {
    for (std::size_t n; (n = next++) < items.size();) {
      const Item& it = items[n];
      const InstanceId& id = ids[it.file];
      const std::uint64_t sum = text_bytes(id, TextLengths::of_type(id.type), it.first, it.count);
      const std::lock_guard lock(mutex);
      bytes[it.file] += sum;
    }
  });
  return bytes;
}

}  // namespace zolt
