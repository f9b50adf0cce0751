// SPDX-License-Identifier: MIT
#include "files/whole_copies.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "draw/instance_checks.h"
#include "draw/pair_index.h"
#include "text/instance_size_range.h"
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

const char* const kForeign = "another instance or foreign data";

// The first and the last stretch of a copy of the instance.
struct Stretches {
  std::string head;
  std::string tail;
};

// What the file holds, by copies of `size` bytes: "" when its size is a
// whole number of them, each beginning and ending with the instance's
// stretches, and no stretch of it never written (searched for where
// `holes` says so); otherwise "part of a copy of this instance", "1 whole
// copy and part of another" or kForeign.
std::string found_in(const ExistingContent& existing, const Stretches& s, std::uint64_t size, bool holes) {
  // A stretch never written (a run killed while it placed its text) ends
  // the whole copies there, whatever the size says.
  if (const std::uint64_t written = holes ? existing.data_end() : existing.size();
      written < existing.size()) {
    const std::uint64_t before = written / size;
    return before == 0 ? "part of a copy of this instance" : copies(before) + " and part of another";
  }
  const std::uint64_t whole = existing.size() / size;
  for (std::uint64_t k = 0; k < whole; ++k) {
    if (!holds_at(existing, k * size, s.head) || !holds_at(existing, (k + 1) * size - s.tail.size(), s.tail))
      return kForeign;
  }
  const std::uint64_t rest = existing.size() % size;
  if (rest == 0) return "";
  if (!holds_at(existing, whole * size,
                s.head.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(rest, s.head.size())))))
    return kForeign;
  return whole == 0 ? "part of a copy of this instance" : copies(whole) + " and part of another";
}

// The size a copy must have when the file's size allows one number of
// copies only, whatever the draws (its size over the largest text and over
// the smallest round to the same count), and that count divides it; 0
// otherwise, or when that size could not hold the stretches.
std::uint64_t only_possible_size(std::uint64_t file_size, detail::SizeRange range, const Stretches& s) {
  const std::uint64_t fewest = file_size / range.most + (file_size % range.most != 0 ? 1 : 0);
  if (fewest == 0 || fewest != file_size / range.least || file_size % fewest != 0) return 0;
  const std::uint64_t size = file_size / fewest;
  return size >= std::max(s.head.size(), s.tail.size()) ? size : 0;
}

void check_copies(const ExistingContent& existing, const InstanceId& id, const std::string& advice,
                  unsigned workers) {
  const std::string holds = existing.path() + " holds ";
  const std::string refused = "; not appending to it" + advice;
  const std::uint64_t pairs = pair_count(id.N);
  if (pairs == 0) throw Error(holds + kForeign + refused);  // an instance of one point is empty
  const detail::PointTexts points(id.N);
  const std::uint64_t stretch = std::min(pairs, kStretchPairs);
  const auto s = std::make_shared<const Stretches>(
      Stretches{text_of(id, points, 0, stretch), text_of(id, points, pairs - stretch, stretch)});
  // A refusal made while the new copy is written says what the file holds
  // as the exact size of a copy tells it, holes searched for in any case.
  const auto refusal = [existing, s, id, workers, holds, refused] {
    const std::string what = found_in(existing, *s, instance_text_sizes({id}, workers)[0], true);
    return holds + (what.empty() ? kForeign : what) + refused;
  };
  // Zeros in a hole that the file system hides are refused by the
  // comparison below, and told by that refusal.
  const bool holes = existing.may_have_holes();
  // The exact size takes a pass over every draw of the instance (at 5000
  // points 17 ms of one CPU, a quarter of making the text), before each
  // append, one file after another. A file whose size allows one number of
  // copies only is checked by the size that number gives: the comparison
  // below refuses it unless the new copy has that size and every byte of it.
  // The exact size is computed where that does not hold, and for the
  // message of a refusal.
  std::uint64_t size = only_possible_size(existing.size(), detail::instance_text_size_range(id), *s);
  if (size == 0 || !found_in(existing, *s, size, holes).empty()) {
    size = instance_text_sizes({id}, workers)[0];
    if (const std::string what = found_in(existing, *s, size, holes); !what.empty())
      throw Error(holds + what + refused);
  }
  // The stretches above catch another seed or size at once; the rest of
  // every copy (zeros a download left, parts of two seeds joined) is
  // compared with the new copy as it is written, at the cost of reading
  // the file once.
  existing.compare_copies_while_appending(size, refusal);
}

}  // namespace

ExistingCheck whole_copies_of(const InstanceId& id, unsigned workers, std::string advice) {
  detail::check_instance_id(id);
  return [id, advice = std::move(advice), workers](const ExistingContent& existing) {
    check_copies(existing, id, advice, workers);
  };
}

}  // namespace zolt
