// SPDX-License-Identifier: MIT
#include "zolt/instance_reader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "common/huge_pages.h"
#include "common/parallel.h"
#include "common/relaxed_store.h"
#include "draw/pair_index.h"
#include "draw/triangle.h"
#include "draw/weight_cents.h"
#include "read/byte_source.h"
#include "read/instance_parser.h"
#include "read/quoted_line.h"
#include "read/read_only_file.h"
#include "read/source.h"
#include "read/stretches.h"
#include "zolt/error.h"
#include "zolt/file_names.h"
#include "zolt/fixed_builds.h"
#include "zolt/instance_pairs.h"

namespace zolt {

namespace {

using detail::LineFields;
using detail::Pair;

std::string at_line(const std::string& name, std::uint64_t line, const std::string& what) {
  return name + (line == 0 ? "" : ": line " + std::to_string(line)) + ": " + what;
}

[[noreturn]] void fail(const std::string& name, std::uint64_t line, const std::string& what) {
  throw Error(at_line(name, line, what));
}

[[noreturn]] void fail_memory(const std::string& name, std::uint64_t line, const std::string& what) {
  throw OutOfMemory(at_line(name, line, what));
}

std::string points_text(int N) { return std::to_string(N) + (N == 1 ? " point" : " points"); }

// After the last line of a file whose last pair is `last`: the file must
// end where a copy ends.
void check_end(const std::string& name, int N, Pair last, std::uint64_t line, int copy) {
  const Pair next = detail::next_pair(N, last);
  if (next == Pair{1, 2}) return;
  fail(name, line,
       "the file ends here" + (copy > 1 ? ", inside copy " + std::to_string(copy) : std::string()) +
           "; expected the pair " + detail::pair_text(next) + " next, of " + std::to_string(pair_count(N)) +
           " lines for " + points_text(N));
}

void check_copy(const std::string& name, int want, int copies) {
  if (want < 1)
    throw Error(name + ": copy " + std::to_string(want) + " asked for; copies are counted from 1");
  if (want > copies) {
    throw Error(name + ": holds " + std::to_string(copies) + (copies == 1 ? " copy" : " copies") +
                " of the instance; copy " + std::to_string(want) + " was asked for");
  }
}

void check_options(const std::string& name, const ReadOptions& o) {
  if (o.copy < 1)
    throw Error(name + ": copy " + std::to_string(o.copy) + " asked for; copies are counted from 1");
  if (o.points < 0)
    throw Error(name + ": " + std::to_string(o.points) + " points asked for; 1 or more, or 0");
}

// Where copy `copy` of a file first departs from copy 1: at the pair `p`.
[[noreturn]] void fail_other_copy(const std::string& name, std::uint64_t line, int copy, Pair p) {
  std::string what = "copy ";  // appended: g++ 12 warns falsely on "copy " + text
  what += std::to_string(copy);
  what += " is not copy 1 again: it gives the pair ";
  what += detail::pair_text(p);
  what += " another weight; the copies of a file are of one instance";
  fail(name, line, what);
}

// Memory for N * N weights, or a zolt::Error saying so at `line`.
template <class T>
void take_matrix(BasicInstanceMatrix<T>& into, int N, const std::string& name, std::uint64_t line) {
  // N * N fits in 64 bits for any int N; on a 32-bit host not in size_t.
  const auto weights = static_cast<std::uint64_t>(N) * static_cast<std::uint64_t>(N);
  if (weights > into.weights.max_size())
    fail(name, line, "out of memory for the matrix of " + points_text(N));
  const auto count = static_cast<std::size_t>(weights);
  try {
    if (into.weights.capacity() < count) {
      // Fresh memory: huge pages, where the system gives them on request,
      // make first touching it several times cheaper.
      into.weights = {};
      into.weights.reserve(count);
      detail::advise_huge_pages(into.weights.data(), count * sizeof(T));
    }
    into.weights.resize(count);
  } catch (const std::bad_alloc&) {
    fail_memory(name, line,
                "out of memory for the " + std::to_string(weights * sizeof(T) >> 20) + " MiB matrix of " +
                    points_text(N));
  } catch (const std::length_error&) {
    fail_memory(name, line, "out of memory for the matrix of " + points_text(N));
  }
  into.N = N;
}

// The lower triangle from the upper one, and a zero diagonal.
template <class T>
void mirror(T* m, int N, unsigned threads) {
  const auto n = static_cast<std::size_t>(N);
  constexpr int kBand = 64;
  const int bands = (N + kBand - 1) / kBand;
  std::atomic<int> next{0};
  const auto row = [m, n](int i) { return m + static_cast<std::size_t>(i) * n; };
  // The first bands are the longest: they go first.
  detail::run_workers(threads, static_cast<std::size_t>(bands), [&](unsigned) {
    for (int b; (b = next.fetch_add(1)) < bands;)
      detail::mirror_rows(row, N, b * kBand, std::min(N, (b + 1) * kBand));
  });
  for (std::size_t i = 0; i < n; ++i) m[i * n + i] = T(0);
}

// Reads lines in order from pieces of any size: streams, text, and what a
// file read in parallel cannot justify. Keeps the weights of the wanted
// copy in file order, so that memory grows only with the lines read.
template <class T>
class StreamParser {
 public:
  StreamParser(const std::string& name, const ReadOptions& o)
      : name_(name), want_(o.copy), keep_(o.same_copies ? 1 : o.copy), same_(o.same_copies), N_(o.points) {}

  // The points, once the first row has ended or when they were given.
  int points() const { return N_; }
  std::uint64_t lines() const { return line_; }
  // The line that told the points: the first of the second row (or of the
  // second copy); the first line when they were given.
  std::uint64_t points_line() const {
    return points_line_ != 0 ? points_line_ : std::min<std::uint64_t>(line_, 1);
  }

  void feed(const char* data, std::size_t size) {
    try {
      while (size > 0) {
        const auto* nl = static_cast<const char*>(std::memchr(data, '\n', size));
        const std::size_t piece = nl == nullptr ? size : static_cast<std::size_t>(nl - data) + 1;
        if (partial_.size() + piece > kMaxLineLength) fail(name_, line_ + 1, detail::too_long_fault());
        if (nl != nullptr && partial_.empty()) {
          take(data, nl);
        } else {
          partial_.append(data, piece);
          if (nl != nullptr) {
            take(partial_.data(), partial_.data() + partial_.size() - 1);
            partial_.clear();
          }
        }
        data += piece;
        size -= piece;
      }
    } catch (const std::bad_alloc&) {
      fail_memory(name_, line_, "out of memory after " + std::to_string(line_) + " lines");
    }
  }

  void finish(BasicInstanceMatrix<T>& into) {
    if (!partial_.empty()) fail(name_, line_ + 1, detail::no_line_end_fault(partial_));
    if (line_ == 0) {
      if (N_ == 0) {
        fail(name_, 0,
             "empty file; only an instance of one point has no lines (give the number of points, 1, to read "
             "it)");
      }
      if (N_ > 1)
        fail(name_, 0,
             "empty file, where " + points_text(N_) + " take " + std::to_string(pair_count(N_)) + " lines");
      copy_ = 1;
    } else if (N_ == 0) {
      // Only a first row: whole for two points alone.
      if (last_.j != 2) fail(name_, line_, "the file ends after the first row; expected the pair 2 3 next");
      N_ = 2;
    }
    if (line_ > 0) check_end(name_, N_, last_, line_, copy_);
    check_copy(name_, want_, copy_);
    take_matrix(into, N_, name_, line_);
    const auto N = static_cast<std::size_t>(N_);
    const T* from = packed_.data();
    for (std::size_t i = 0; i + 1 < N; ++i) {
      std::copy(from, from + (N - i - 1), into.weights.data() + i * N + i + 1);
      from += N - i - 1;
    }
    packed_ = {};
    mirror(into.weights.data(), N_, 1);
    into.copy = want_;
    into.copies = copy_;
  }

 private:
  void take(const char* begin, const char* end) {
    ++line_;
    if (end > begin && end[-1] == '\r') --end;
    LineFields f;
    if (!detail::parse_line(begin, end, f))
      fail(name_, line_, detail::line_fault({begin, static_cast<std::size_t>(end - begin)}, line_));
    if (N_ == 0 && line_ > 1 && f.pair != Pair{1, last_.j + 1}) {
      // The first row has ended: before the pair 2 3, or before a new copy
      // of an instance of two points.
      if (!(f.pair == Pair{2, 3} && last_.j >= 3) && !(f.pair == Pair{1, 2} && last_.j == 2)) {
        fail(name_, line_, detail::order_fault(0, {1, last_.j + 1}, f.pair));
      }
      N_ = last_.j;
      points_line_ = line_;
    }
    if (N_ > 0) {
      if (f.pair.j > N_) fail(name_, line_, detail::range_fault(N_, f.pair));
      if (line_ == 1 && f.pair != Pair{1, 2}) fail(name_, line_, detail::first_line_fault(f.pair));
      const Pair expected = detail::next_pair(N_, last_);
      if (line_ > 1 && f.pair != expected) fail(name_, line_, detail::order_fault(N_, expected, f.pair));
    } else if (line_ == 1 && f.pair != Pair{1, 2}) {
      fail(name_, line_, detail::first_line_fault(f.pair));
    }
    if (f.pair == Pair{1, 2}) {
      ++copy_;
      in_copy_ = 0;
    }
    const T w = detail::cents_value<T>(f.cents, f.negative);
    if (copy_ == keep_) {
      packed_.push_back(w);
    } else if (same_ && copy_ > 1) {
      // Copy 1 is whole by now (its pairs are in order), and packed_ holds it.
      if (in_copy_ >= packed_.size() || packed_[in_copy_] != w) fail_other_copy(name_, line_, copy_, f.pair);
    }
    ++in_copy_;
    last_ = f.pair;
  }

  const std::string& name_;
  int want_;
  int keep_;   // the copy whose weights are kept: the one wanted, or 1 when all must be the same
  bool same_;  // every copy must be copy 1 again
  int N_;
  std::uint64_t line_ = 0;
  std::uint64_t points_line_ = 0;
  Pair last_{};
  int copy_ = 0;             // copies begun
  std::size_t in_copy_ = 0;  // lines of the current copy before this one
  std::string partial_;
  std::vector<T> packed_;
};

template <class T>
void read_stream(detail::ByteSource& source, const std::string& name, const ReadOptions& o,
                 BasicInstanceMatrix<T>& into) {
  StreamParser<T> parser(name, o);
  std::vector<char> buffer(std::size_t{1} << 16);
  for (std::size_t n; (n = source.read(buffer.data(), buffer.size())) > 0;) parser.feed(buffer.data(), n);
  parser.finish(into);
}

// ---- A regular file, read in stretches on several threads ----

// Total digits of the numbers 1 to x.
std::uint64_t digits_up_to(std::uint64_t x) {
  std::uint64_t total = 0;
  std::uint64_t width = 1;
  for (std::uint64_t low = 1; low <= x; low *= 10, ++width)
    total += (std::min(x, low * 10 - 1) - low + 1) * width;
  return total;
}

std::uint64_t digits(std::uint64_t x) { return digits_up_to(x) - digits_up_to(x - 1); }

// Where the lines of the first copy can lie. A line of pair (i, j) takes
// at least digits(i) + digits(j) + 13 bytes (LF, a five-character weight),
// and at most 2 more (CR, a six-character weight). So in the first copy the
// line of the pair with index p starts at most 2p bytes after the least
// offset it could have, and in any later copy at least a whole copy (at
// least 15 bytes per pair) after it: the offset of a line tells whether it
// is in the first copy.
class FirstCopyOffsets {
 public:
  explicit FirstCopyOffsets(int N) : N_(N), row_(static_cast<std::size_t>(N) + 1) {
    const auto n = static_cast<std::uint64_t>(N);
    const std::uint64_t all = digits_up_to(n);
    for (std::size_t i = 1; i < row_.size() - 1; ++i)
      row_[i + 1] = row_[i] + (n - i) * (digits(i) + 13) + (all - digits_up_to(i));
  }

  // The least bytes of one copy.
  std::uint64_t least_copy_bytes() const { return row_[static_cast<std::size_t>(N_)]; }

  // The largest offset at which the line of `p` can start in the first copy.
  std::uint64_t last_first_copy_offset(Pair p) const {
    const auto i = static_cast<std::uint64_t>(p.i);
    const auto j = static_cast<std::uint64_t>(p.j);
    const std::uint64_t least = row_[static_cast<std::size_t>(p.i)] + (j - i - 1) * (digits(i) + 13) +
                                (digits_up_to(j - 1) - digits_up_to(i));
    const std::uint64_t index = detail::pair_index(N_, p.i - 1, p.j - 1);
    return least + 2 * index;
  }

 private:
  int N_;
  std::vector<std::uint64_t> row_;  // least offset of the first line of row i (from 1)
};

// What one stretch of the file held: enough to join it to its neighbours.
struct Stretch : detail::StretchEnds {
  std::vector<std::uint64_t> copy_starts;  // offsets of lines 1 2 other than the file's first
  std::string fault;                       // at fault_line
};

// Where the weights of a stretch go: at [i][j] of `upper`, for the lines of
// the first copy as `first_copy` tells them, or, without it, for all lines
// until a copy begins after the stretch's first line; nowhere when `upper`
// is null.
template <class T>
struct StretchTarget {
  int N;
  std::uint64_t file_start;  // where the file's lines begin
  T* upper;
  const FirstCopyOffsets* first_copy;
};

// The fields of the line at `p`, which a plain line of the format did not
// fit, and its end; nullptr with the fault told in `fault` when it is not a
// line of the format. `file_first`: it is the file's first line.
const char* read_odd_line(const char* p, const char* end, bool file_first, LineFields& f,
                          std::string& fault) {
  const auto room = static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - p, kMaxLineLength));
  const auto* nl = static_cast<const char*>(std::memchr(p, '\n', room));
  if (nl == nullptr) {
    fault = end - p > static_cast<std::ptrdiff_t>(kMaxLineLength)
                ? detail::too_long_fault()
                : detail::no_line_end_fault({p, static_cast<std::size_t>(end - p)});
    return nullptr;
  }
  const char* body_end = nl > p && nl[-1] == '\r' ? nl - 1 : nl;
  if (!detail::parse_line(p, body_end, f)) {
    fault = detail::line_fault({p, static_cast<std::size_t>(body_end - p)}, file_first ? 1 : 0);
    return nullptr;
  }
  return nl + 1;
}

// The first line of a stretch, or a line out of order: whether `pair` may
// stand as line `lines` (from 0) of the stretch, after `last`; else false
// with the fault in `out`, or without one where the first line names no
// pair at all (i >= j): the seam tells that, against the pair that should
// stand there.
bool first_or_fault(Pair pair, int N, bool at_first_line, std::uint64_t lines, Pair last, Stretch& out) {
  if (pair.j > N) {
    out.fault = detail::range_fault(N, pair);
    return false;
  }
  if (lines > 0) {
    out.fault = detail::order_fault(N, detail::next_pair(N, last), pair);
    return false;
  }
  out.begun = true;
  out.first = detail::position_of(pair);
  if (at_first_line && pair != Pair{1, 2}) {
    out.fault = detail::first_line_fault(pair);
    return false;
  }
  return pair.i < pair.j;
}

template <class T>
void store(const StretchTarget<T>& target, const LineFields& f) {
  const auto n = static_cast<std::size_t>(target.N);
  const std::size_t at = static_cast<std::size_t>(f.pair.i - 1) * n + static_cast<std::size_t>(f.pair.j - 1);
  // Relaxed atomic stores cost what plain ones do; in a damaged file two
  // stretches may take the same pair before the seams refuse it.
  detail::store_relaxed(target.upper[at], detail::cents_value<T>(f.cents, f.negative));
}

// Parses the lines that start in the stretch into `out`, storing weights
// as `target` says. False at a fault, after which no later stretch matters.
template <class T>
bool parse_stretch(const detail::StretchBytes& b, const StretchTarget<T>& target, Stretch& out) {
  bool storing = target.upper != nullptr && target.first_copy == nullptr;
  Pair last{};
  std::uint64_t lines = 0;
  const char* const end = b.end();
  const char* const limit = b.limit();
  for (const char* p = b.first_line(); p < limit;) {
    LineFields f;
    const char* next = end - p >= static_cast<std::ptrdiff_t>(detail::kFastLineRoom)
                           ? detail::parse_fast_line(p, f)
                           : nullptr;
    if (next == nullptr) next = read_odd_line(p, end, b.at_first_line && lines == 0, f, out.fault);
    if (next == nullptr) break;
    const bool follows = lines > 0 && f.pair == detail::next_pair(target.N, last);
    if (!follows && !first_or_fault(f.pair, target.N, b.at_first_line, lines, last, out)) break;
    const std::uint64_t offset = b.offset_of(p);
    if (lines == 0 && target.first_copy != nullptr) {
      storing = offset - target.file_start <= target.first_copy->last_first_copy_offset(f.pair);
    } else if (lines > 0 && f.pair == Pair{1, 2}) {
      storing = false;
    }
    if (f.pair == Pair{1, 2} && offset != target.file_start) out.copy_starts.push_back(offset);
    if (storing) store(target, f);
    last = f.pair;
    ++lines;
    p = next;
  }
  out.lines = lines;
  out.last = detail::position_of(last);
  if (!out.fault.empty()) out.fault_line = lines + 1;
  return out.fault_line == 0 && (lines > 0 || !out.begun);
}

// Parses [from, to) of the file in stretches on `threads` threads.
template <class T>
std::vector<Stretch> parse_parallel(const detail::ReadOnlyFile& file, std::uint64_t from, std::uint64_t to,
                                    const StretchTarget<T>& target, unsigned threads) {
  return detail::work_stretches<Stretch>(
      file, from, to, target.file_start, threads,
      [&](const detail::StretchBytes& b, Stretch& out) { return parse_stretch(b, target, out); });
}

// Joins the stretches in order: the first fault of the file, at its line,
// or the copies the file holds and where each begins.
struct Joined {
  std::uint64_t lines = 0;
  std::vector<std::uint64_t> copy_starts;
};

Joined join(const std::vector<Stretch>& stretches, const std::string& name, int N) {
  using Fault = detail::JoinedStretches::Fault;
  const detail::JoinedStretches joined = detail::join_stretches(stretches, N, std::nullopt);
  if (joined.fault != Fault::none) {
    const Stretch& s = stretches[joined.stretch];
    if (joined.fault == Fault::seam) {
      fail(name, joined.lines + 1,
           detail::order_fault(N, detail::pair_of(joined.expected), detail::pair_of(s.first)));
    }
    fail(name, joined.lines + s.fault_line, s.fault);
  }
  Joined j;
  j.lines = joined.lines;
  for (const Stretch& s : stretches)
    j.copy_starts.insert(j.copy_starts.end(), s.copy_starts.begin(), s.copy_starts.end());
  check_end(name, N, detail::pair_of(joined.last), j.lines, 1 + static_cast<int>(j.copy_starts.size()));
  return j;
}

// Every copy from `from` on (the start of copy 2) against copy 1, whose
// weights `m` holds above the diagonal, in stretches on `threads` threads.
// The join has checked every line; each names its pair, so that the line
// number is counted only for the message.
template <class T>
void compare_later_copies(const detail::ReadOnlyFile& file, std::uint64_t from, const T* m, int N,
                          const std::string& name, unsigned threads) {
  struct Departure {
    std::uint64_t offset = 0;  // of the line; 0: none (copy 2 starts after the first line)
    Pair pair;
  };
  const auto n = static_cast<std::size_t>(N);
  const std::vector<Departure> found = detail::work_stretches<Departure>(
      file, from, file.size(), from, threads, [&](const detail::StretchBytes& b, Departure& out) {
        const char* const end = b.end();
        for (const char* line = b.first_line(); line != nullptr && line < b.limit();) {
          const auto* nl =
              static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
          const char* const stop = nl == nullptr ? end : nl;
          LineFields f;
          if (detail::parse_line(line, stop > line && stop[-1] == '\r' ? stop - 1 : stop, f)) {
            const std::size_t at =
                static_cast<std::size_t>(f.pair.i - 1) * n + static_cast<std::size_t>(f.pair.j - 1);
            if (m[at] != detail::cents_value<T>(f.cents, f.negative)) {
              out = {b.offset_of(line), f.pair};
              return false;
            }
          }
          if (nl == nullptr) break;
          line = nl + 1;
        }
        return true;
      });
  const auto first =
      std::find_if(found.begin(), found.end(), [](const Departure& d) { return d.offset != 0; });
  if (first == found.end()) return;
  // The lines before it: copy 1's, and those from `from` on.
  std::uint64_t line = pair_count(N) + 1;
  std::vector<char> buffer(std::size_t{1} << 18);
  for (std::uint64_t at = from; at < first->offset;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), first->offset - at));
    const std::size_t got = file.read_at(at, buffer.data(), want);
    if (got == 0) break;
    line += static_cast<std::uint64_t>(std::count(buffer.data(), buffer.data() + got, '\n'));
    at += got;
  }
  fail_other_copy(name, line, static_cast<int>(1 + (line - 1) / pair_count(N)), first->pair);
}

unsigned thread_count(const ReadOptions& o) { return o.jobs != 0 ? o.jobs : detail::worker_count(); }

template <class T>
void read_regular(const detail::ReadOnlyFile& file, const ReadOptions& o, BasicInstanceMatrix<T>& into) {
  const std::string& name = file.name();
  const std::uint64_t start = file.start();
  // The first row tells N; it is read in order, as a stream would be.
  StreamParser<T> head(name, o);
  std::vector<char> buffer(std::size_t{1} << 18);
  std::uint64_t at = start;
  while (head.points() == 0 || head.lines() == 0) {
    const std::size_t n = file.read_at(at, buffer.data(), buffer.size());
    if (n == 0) break;
    head.feed(buffer.data(), n);
    at += n;
  }
  const int N = head.points();
  const std::uint64_t data = file.data_end() - start;
  // The matrix is taken at once only when the data the file really holds
  // (not its holes) can be a copy of N points; else the lines read in order
  // decide, and memory grows with them.
  const bool whole = N >= 2 && pair_count(N) <= data / 15 && FirstCopyOffsets(N).least_copy_bytes() <= data;
  if (at >= file.size() || !whole) {
    for (std::size_t n; (n = file.read_at(at, buffer.data(), buffer.size())) > 0; at += n)
      head.feed(buffer.data(), n);
    head.finish(into);
    return;
  }
  buffer = {};
  const unsigned threads = thread_count(o);
  take_matrix(into, N, name, head.points_line());
  T* m = into.weights.data();
  if (o.copy == 1 || o.same_copies) {
    const FirstCopyOffsets offsets(N);
    const Joined j = join(
        parse_parallel(file, start, file.size(), StretchTarget<T>{N, start, m, &offsets}, threads), name, N);
    into.copies = 1 + static_cast<int>(j.copy_starts.size());
    if (o.same_copies) {
      check_copy(name, o.copy, into.copies);
      if (!j.copy_starts.empty()) compare_later_copies(file, j.copy_starts.front(), m, N, name, threads);
    }
  } else {
    const Joined j =
        join(parse_parallel(file, start, file.size(), StretchTarget<T>{N, start, nullptr, nullptr}, threads),
             name, N);
    into.copies = 1 + static_cast<int>(j.copy_starts.size());
    check_copy(name, o.copy, into.copies);
    const auto k = static_cast<std::size_t>(o.copy);
    const std::uint64_t from = j.copy_starts[k - 2];
    const std::uint64_t to = k - 1 < j.copy_starts.size() ? j.copy_starts[k - 1] : file.size();
    parse_parallel(file, from, to, StretchTarget<T>{N, from, m, nullptr}, threads);
  }
  mirror(m, N, threads);
  into.copy = o.copy;
}

// What the name of a file tells of its instance: a name such as
// QORI7_3000.txt gives the type and the instance, and the seed: the one of
// QORI7_300-s42.txt, or without one, where the points are those of a fixed
// build, that build's seed, as zolt verify takes it.
void identify(InstanceIdentity& id, const std::string& path) {
  const auto parts = parse_instance_file_name(instance_file_base_name(path));
  if (!parts || parts->N != id.N || parts->tt < 1) return;
  for (const WeightType type : {WeightType::I, WeightType::II}) {
    if (parts->prefix != file_prefix(type)) continue;
    id.type = type;
    id.tt = parts->tt;
    if (parts->seed) {
      id.seed = parts->seed;
    } else if (const auto build = find_build(type, id.N)) {
      id.seed = build->seed;
    }
  }
}

template <class T>
void read_any(const InstanceSource& source, BasicInstanceMatrix<T>& into, const ReadOptions& o) {
  into.N = 0;
  into.identity = {};
  const std::string& name = source.name();
  try {
    check_options(name, o);
    const detail::OpenedSource opened(source);
    if (const detail::ReadOnlyFile* file = opened.regular()) {
      read_regular(*file, o, into);
    } else {
      read_stream(*opened.in_order(), name, o, into);
    }
  } catch (const std::bad_alloc&) {
    into.N = 0;
    into.weights.clear();
    throw OutOfMemory(name + ": out of memory");
  } catch (...) {
    into.N = 0;
    into.weights.clear();
    throw;
  }
  into.identity.N = into.N;
  if (detail::OpenedSource::by_path(source)) identify(into.identity, name);
}

}  // namespace

void read_instance(const InstanceSource& source, InstanceMatrix& into, const ReadOptions& options) {
  read_any(source, into, options);
}

void read_instance(const InstanceSource& source, InstanceMatrixF32& into, const ReadOptions& options) {
  read_any(source, into, options);
}

InstanceMatrix read_instance_file(const std::string& path, const ReadOptions& options) {
  InstanceMatrix m;
  read_any(InstanceSource::file(path), m, options);
  return m;
}

InstanceMatrixF32 read_instance_file_f32(const std::string& path, const ReadOptions& options) {
  InstanceMatrixF32 m;
  read_any(InstanceSource::file(path), m, options);
  return m;
}

void read_instance(const InstanceSource& source, InstanceMatrixI16& into, const ReadOptions& options) {
  read_any(source, into, options);
}

InstanceMatrixI16 read_instance_file_i16(const std::string& path, const ReadOptions& options) {
  InstanceMatrixI16 m;
  read_any(InstanceSource::file(path), m, options);
  return m;
}

InstanceMatrix read_instance_text(std::string_view text, std::string_view name, const ReadOptions& options) {
  InstanceMatrix m;
  read_any(InstanceSource::text(text, std::string(name)), m, options);
  return m;
}

}  // namespace zolt
