// SPDX-License-Identifier: MIT
#include "files/whole_copies.h"

#include <algorithm>
#include <utility>

#include "draw/instance_checks.h"
#include "draw/pair_index.h"
#include "text/line_format.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"
#include "zolt/instance_size.h"

namespace zolt {

namespace {

// Pairs in each stretch compared: about 100 KB of text, enough that another
// seed, instance or size departs at once, and cheap to make and read.
constexpr std::uint64_t kStretchPairs = 4096;

// The text of `count` pairs of the instance from pair `first`.
std::string text_of(const InstanceId& id, const detail::PointTexts& points, std::uint64_t first,
                    std::uint64_t count) {
  std::string out(static_cast<std::size_t>(count) * detail::kMaxLine + detail::kCopySlack, '\0');
  const detail::TailTable& tails = detail::TailTable::get();
  Rng rng = instance_generator(id, first);
  const char* end = detail::put_lines(points, {first, count}, out.data(), [&](char* p, int, int) {
    return detail::put_text(p, tails.by_draw(id.type, draw_pair(rng)));
  });
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

bool holds_at(const ExistingContent& existing, std::uint64_t offset, const std::string& text) {
  std::string found(text.size(), '\0');
  return existing.read_at(offset, found.data(), found.size()) == text.size() && found == text;
}

std::string copies(std::uint64_t whole) {
  return std::to_string(whole) + (whole == 1 ? " whole copy" : " whole copies");
}

void check_copies(const ExistingContent& existing, const InstanceId& id, const std::string& advice,
                  unsigned workers) {
  auto refuse = [&](const std::string& found) {
    throw Error(existing.path() + " holds " + found + "; not appending to it" + advice);
  };
  const std::string foreign = "another instance or foreign data";
  const std::uint64_t pairs = pair_count(id.N);
  if (pairs == 0) refuse(foreign);  // an instance of one point is empty
  const std::uint64_t size = instance_text_sizes({id}, workers)[0];
  const detail::PointTexts points(id.N);
  const std::uint64_t stretch = std::min(pairs, kStretchPairs);
  const std::string head = text_of(id, points, 0, stretch);
  const std::string tail = text_of(id, points, pairs - stretch, stretch);
  // A stretch never written (a run killed while it placed its text) ends
  // the whole copies there, whatever the size says.
  if (const std::uint64_t written = existing.data_end(); written < existing.size()) {
    const std::uint64_t before = written / size;
    refuse(before == 0 ? "part of a copy of this instance" : copies(before) + " and part of another");
  }
  const std::uint64_t whole = existing.size() / size;
  for (std::uint64_t k = 0; k < whole; ++k) {
    if (!holds_at(existing, k * size, head) || !holds_at(existing, (k + 1) * size - tail.size(), tail))
      refuse(foreign);
  }
  const std::uint64_t rest = existing.size() % size;
  if (rest == 0) {
    // The stretches above catch another seed or size at once; the rest of
    // every copy (zeros a download left, parts of two seeds joined) is
    // compared with the new copy as it is written, at the cost of reading
    // the file once.
    existing.compare_copies_while_appending(
        size, existing.path() + " holds " + foreign + "; not appending to it" + advice);
    return;
  }
  if (!holds_at(existing, whole * size,
                head.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(rest, head.size())))))
    refuse(foreign);
  refuse(whole == 0 ? "part of a copy of this instance" : copies(whole) + " and part of another");
}

}  // namespace

ExistingCheck whole_copies_of(const InstanceId& id, unsigned workers, std::string advice) {
  detail::check_instance_id(id);
  return [id, advice = std::move(advice), workers](const ExistingContent& existing) {
    check_copies(existing, id, advice, workers);
  };
}

}  // namespace zolt
