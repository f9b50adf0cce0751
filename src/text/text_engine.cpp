// SPDX-License-Identifier: MIT
#include "text/text_engine.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "common/parallel.h"

namespace zolt::detail {

namespace {

// Where each chunk of each text begins, learned as the chunks are made: the
// offset of chunk c is known once chunks 0 ... c - 1 have their sizes. The
// threads take chunks in order, so the chunks before one being placed are
// all being made and a wait here is short; and since a chunk's size is
// recorded before its thread waits for anything, no wait waits on a waiter.
class Offsets {
 public:
  explicit Offsets(const std::vector<const TextChunks*>& texts) : texts_(texts.size()) {
    for (std::size_t t = 0; t < texts.size(); ++t) {
      texts_[t].sizes.assign(texts[t]->count(), kUnknown);
      texts_[t].starts.assign(texts[t]->count() + 1, 0);
    }
  }

  // Records the size of chunk c of text t and returns its offset once known;
  // nullopt when the text was given up meanwhile.
  std::optional<std::uint64_t> place(std::size_t t, std::size_t c, std::uint64_t size) {
    std::unique_lock lock(mutex_);
    Text& text = texts_[t];
    text.sizes[c] = size;
    const std::size_t before = text.known;
    while (text.known < text.sizes.size() && text.sizes[text.known] != kUnknown) {
      text.starts[text.known + 1] = text.starts[text.known] + text.sizes[text.known];
      ++text.known;
    }
    if (text.known != before && waiting_ > 0) known_.notify_all();
    if (text.known < c) {
      ++waiting_;
      known_.wait(lock, [&] { return t >= given_up_ || text.known >= c; });
      --waiting_;
    }
    if (t >= given_up_) return std::nullopt;
    return text.starts[c];
  }

  // Waits until every chunk of text t before c has passed (pass()); false
  // when the text was given up meanwhile. The chunks before c were all taken
  // before it, and the lowest of them waits for nothing of its text, so the
  // wait ends.
  bool take_turn(std::size_t t, std::size_t c) {
    std::unique_lock lock(mutex_);
    Text& text = texts_[t];
    if (text.passed != c) {
      ++waiting_;
      known_.wait(lock, [&] { return t >= given_up_ || text.passed == c; });
      --waiting_;
    }
    return t < given_up_;
  }

  // The chunk whose turn it was has passed: the next one may.
  void pass(std::size_t t) {
    const std::lock_guard lock(mutex_);
    ++texts_[t].passed;
    if (waiting_ > 0) known_.notify_all();
  }

  // Lets every wait for a chunk of text t or a later one go.
  void give_up_from(std::size_t t) {
    const std::lock_guard lock(mutex_);
    given_up_ = std::min(given_up_, t);
    known_.notify_all();
  }

 private:
  static constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();
  struct Text {
    std::vector<std::uint64_t> sizes;   // by chunk, kUnknown until made
    std::vector<std::uint64_t> starts;  // by chunk, valid up to `known`
    std::size_t known = 0;              // chunks 0 ... known - 1 have sizes
    std::size_t passed = 0;             // chunks 0 ... passed - 1 went in order
  };

  std::mutex mutex_;
  std::condition_variable known_;
  std::vector<Text> texts_;
  unsigned waiting_ = 0;
  std::size_t given_up_ = std::numeric_limits<std::size_t>::max();  // this text and later ones
};

// The failure of the earliest text that failed: that text and every later
// one are given up, the ones before it are finished.
class FirstFailedText {
 public:
  explicit FirstFailedText(std::size_t texts) : first_(texts) {}

  bool given_up(std::size_t t) const { return t >= first_.load(std::memory_order_relaxed); }

  // Called while the failure of text t is being handled.
  void keep(std::size_t t) {
    const std::lock_guard lock(mutex_);
    if (t >= first_) return;
    first_ = t;
    failure_ = std::current_exception();
  }

  void rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::mutex mutex_;
  std::atomic<std::size_t> first_;
  std::exception_ptr failure_;
};

// A chunk of one of the texts.
struct Item {
  std::size_t text;
  std::size_t chunk;
};

// Chunk 0 of every text, then chunk 1 of every text, and so on: threads that
// take items in this order work on different texts, and so different files.
std::vector<Item> interleaved(const std::vector<const TextChunks*>& texts) {
  std::vector<Item> items;
  std::size_t most = 0;
  for (const TextChunks* t : texts) {
    most = std::max(most, t->count());
  }
  for (std::size_t c = 0; c < most; ++c) {
    for (std::size_t t = 0; t < texts.size(); ++t) {
      if (c < texts[t]->count()) items.push_back({t, c});
    }
  }
  return items;
}

}  // namespace

bool stream_text(const TextChunks& text, unsigned workers, const TextSink& sink) {
  return run_in_order(
      text.count(), workers, [&](std::size_t chunk, std::vector<char>& out) { return text.make(chunk, out); },
      [&](std::size_t chunk, std::vector<char>& bytes, std::size_t size) {
        const PairRange range = text.pairs(chunk);
        return sink(bytes.data(), size, range.first, range.count);
      });
}

void place_texts(const std::vector<const TextChunks*>& texts, unsigned workers, const PlacedTextSink& place,
                 const std::function<void(std::size_t)>& done, const InOrderTextSink& in_order) {
  for (std::size_t t = 0; t < texts.size(); ++t) {
    if (texts[t]->count() == 0) done(t);
  }
  const std::vector<Item> items = interleaved(texts);
  Offsets offsets(texts);
  FirstFailedText failed(texts.size());
  const auto left = std::make_unique<std::atomic<std::size_t>[]>(texts.size());
  for (std::size_t t = 0; t < texts.size(); ++t) left[t] = texts[t]->count();
  run_unordered(items.size(), workers, [&](std::size_t n, std::vector<char>& buffer) {
    const auto [t, c] = items[n];
    if (failed.given_up(t)) return;
    try {
      const std::size_t size = texts[t]->make(c, buffer);
      const std::optional<std::uint64_t> at = offsets.place(t, c, size);
      if (!at) return;
      place(t, *at, buffer.data(), size, texts[t]->pairs(c).count);
      if (in_order) {
        if (!offsets.take_turn(t, c)) return;
        in_order(t, buffer, size);
        offsets.pass(t);
      }
      if (left[t].fetch_sub(1) == 1) done(t);
    } catch (...) {
      failed.keep(t);
      offsets.give_up_from(t);
    }
  });
  failed.rethrow();
}

}  // namespace zolt::detail
