// SPDX-License-Identifier: MIT
#include "zolt/verify_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/parallel.h"
#include "draw/pair_index.h"
#include "read/byte_source.h"
#include "read/instance_parser.h"
#include "read/quoted_line.h"
#include "read/read_only_file.h"
#include "read/source.h"
#include "read/stretches.h"
#include "text/line_format.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"
#include "zolt/instance_reader.h"
#include "zolt/instance_text.h"

namespace zolt {

namespace {

// The bytes of the source in order, exactly as many as asked for until the
// end, with one look ahead to tell whether anything follows.
class Cursor {
 public:
  explicit Cursor(detail::ByteSource& source) : source_(source) {}

  std::size_t read(char* out, std::size_t size) {
    std::size_t got = 0;
    if (held_ && size > 0) {
      out[got++] = *held_;
      held_.reset();
    }
    while (got < size) {
      const std::size_t n = source_.read(out + got, size - got);
      if (n == 0) break;
      got += n;
    }
    return got;
  }

  bool at_end() {
    if (held_) return false;
    char c;
    if (source_.read(&c, 1) == 0) return true;
    held_ = c;
    return false;
  }

 private:
  detail::ByteSource& source_;
  std::optional<char> held_;
};

// Where the file leaves the instance.
struct Departure {
  std::uint64_t line;    // from 1, in the whole file
  std::string expected;  // that line as it should be, line end included
  std::string actual;    // as it is, up to its line feed or the end of the file
  bool ends_early;       // the file ends inside the expected line or before it
};

constexpr std::size_t kShownLine = 200;

// Compares the lines `pairs` of the instance (one whole copy by default)
// with what comes next from `in`; `first_line` is the number of the line
// before them in the file.
std::optional<Departure> compare_copy(Cursor& in, std::uint64_t first_line, const InstanceId& id,
                                      unsigned threads, std::optional<PairSpan> pairs = {}) {
  const PairSpan span = pairs.value_or(PairSpan{0, pair_count(id.N)});
  std::vector<char> actual;
  std::optional<Departure> departure;
  stream_instance_text(
      id, span, threads,
      [&](const char* expected, std::size_t size, std::uint64_t first_pair, std::uint64_t) {
        actual.resize(size);
        const std::size_t got = in.read(actual.data(), size);
        if (got == size && std::memcmp(expected, actual.data(), size) == 0) return true;
        const auto pos =
            static_cast<std::size_t>(std::mismatch(expected, expected + got, actual.data()).first - expected);
        const std::size_t start = pos == 0 ? 0 : std::string_view(expected, pos).rfind('\n', pos - 1) + 1;
        const auto line_end = std::find(expected + start, expected + size, '\n');
        Departure& d = departure.emplace();
        d.line = first_line + (first_pair - span.first) +
                 static_cast<std::uint64_t>(std::count(expected, expected + start, '\n')) + 1;
        d.expected.assign(expected + start, line_end + (line_end == expected + size ? 0 : 1));
        d.actual.assign(actual.data() + start, got - start);
        // The rest of the file's line, when it goes on past this chunk.
        if (got == size && d.actual.find('\n') == std::string::npos && d.actual.size() < kShownLine) {
          std::string more(kShownLine - d.actual.size(), '\0');
          more.resize(in.read(more.data(), more.size()));
          d.actual += more;
        }
        if (const auto nl = d.actual.find('\n'); nl != std::string::npos) d.actual.resize(nl + 1);
        d.ends_early = pos == got && got < size;
        return false;
      });
  return departure;
}

// Plain words where the line differs in a way two quoted texts hide or
// only hint at: its line end, a byte order mark, a control byte.
std::string departure_text(const Departure& d) {
  const std::string line = "line " + std::to_string(d.line);
  std::string_view e = d.expected;
  std::string_view a = d.actual;
  if (d.line == 1 && a.substr(0, 3) == "\xEF\xBB\xBF") {
    return "line 1 starts with a byte order mark (EF BB BF), which the format never has: found " +
           detail::quoted_line(a);
  }
  if (e.size() >= 2 && e.substr(e.size() - 2) == "\r\n" && !a.empty() && a.back() == '\n' &&
      (a.size() < 2 || a[a.size() - 2] != '\r') && a.substr(0, a.size() - 1) == e.substr(0, e.size() - 2)) {
    return line + " ends in LF; the format uses CR LF";
  }
  // A cut in the line end itself, where the two texts would look alike.
  if (d.ends_early && e.size() >= 2 && e.substr(e.size() - 2) == "\r\n") {
    if (a == e.substr(0, e.size() - 2))
      return line + " is cut short just before its line end (CR LF), at the end of the file";
    if (a == e.substr(0, e.size() - 1))
      return line + " is cut short between the CR and the LF of its line end, at the end of the file";
  }
  // The line ends are shown only where the file has one that differs.
  const bool crlf = a.size() >= 2 && a.substr(a.size() - 2) == "\r\n";
  if (crlf || a.empty() || a.back() != '\n') {
    if (e.size() >= 2 && e.substr(e.size() - 2) == "\r\n") e.remove_suffix(2);
    if (crlf) a.remove_suffix(2);
  }
  const std::string expected = detail::quoted_line(e);
  const std::string found = detail::quoted_line(a);
  // Only a file that changed between two reads of it looks like this: a
  // verdict never shows two texts that look alike.
  if (expected == found)
    return line + " changed while it was read (another program wrote to it); verify it again";
  const std::string both = "expected " + expected + ", found " + found;
  const auto odd =
      std::find_if(a.begin(), a.end(), [](char c) { return (c < ' ' || c > '~') && c != '\r' && c != '\n'; });
  if (odd != a.end()) {
    const unsigned char b = static_cast<unsigned char>(*odd);
    return line + " holds " + (b < 0x20 || b == 0x7f ? "a control byte" : "a byte outside ASCII") +
           ", which the format never has: " + both;
  }
  if (d.ends_early) return line + " is cut short: " + both + " at the end of the file";
  return line + ": " + both;
}

// The verdicts, for every way a file is compared.
VerifyResult whole_copies(int copies) {
  return {true, copies, "ok (" + std::to_string(copies) + (copies == 1 ? " copy)" : " copies)")};
}

// The verdict of a file that departs at `d`, after whole copies of
// `lines_per_copy` lines each.
VerifyResult result_of(const Departure& d, std::uint64_t lines_per_copy) {
  const auto copies = static_cast<int>((d.line - 1) / lines_per_copy);
  if (d.ends_early && d.actual.empty()) {
    return {false, copies,
            "ends after line " + std::to_string(d.line - 1) + "; " + std::to_string(copies) + " whole " +
                (copies == 1 ? "copy" : "copies") + " and a partial one"};
  }
  return {false, copies, departure_text(d)};
}

// ---- A regular file, compared in stretches on several threads ----
//
// Every copy is the same text, so a stretch of the file can be compared on
// its own from the pair its first line names.

// The expected text of pair (i, j) (from 0), in its three table pieces.
// The head of a row ("i   ") is kept while the row lasts.
struct LineMaker {
  const InstanceId& id;
  const detail::PointTexts& points;
  const detail::TailTable& tails;
  int row = -1;
  detail::Tail head{};

  struct Pieces {
    const detail::Tail* part[3];
    std::size_t size;
  };
  Pieces pieces(int i, int j, Rng& rng) {
    if (i != row) {
      head = detail::PointTexts::row_head(i);
      row = i;
    }
    // Beyond the points a file of its size can hold, a text no file has.
    static constexpr detail::Tail kBeyond{{'\xff', '\xff', '\xff'}, 3};
    const detail::Tail& point = j < points.N() ? points[j] : kBeyond;
    const detail::Tail& tail = tails.by_draw(id.type, draw_pair(rng));
    return {{&head, &point, &tail}, std::size_t{head.size} + point.size + tail.size};
  }

  // The whole line into `out` (kCopySlack bytes of room past it); its length.
  std::size_t put(char* out, int i, int j, Rng& rng) {
    const Pieces l = pieces(i, j, rng);
    char* end = out;
    for (const detail::Tail* t : l.part) end = detail::put_text(end, *t);
    return l.size;
  }
};

// Whether the bytes at `p` begin with the text of `t`. Reads 16 bytes at
// `p`: two loads and a mask instead of a call for a few bytes. The mask is
// loaded from bytes too, so its first t.size bytes in memory are the ones
// kept on a host of either byte order.
inline bool begins_with(const char* p, const detail::Tail& t) {
  static_assert(detail::kStretchSlack >= 16);
  static constexpr unsigned char kMasks[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::uint64_t a[2];
  std::uint64_t b[2];
  std::uint64_t mask[2];
  std::memcpy(a, p, 16);
  std::memcpy(b, t.bytes.data(), 16);
  std::memcpy(mask, kMasks + 16 - t.size, 16);
  return (((a[0] ^ b[0]) & mask[0]) | ((a[1] ^ b[1]) & mask[1])) == 0;
}

struct StretchResult : detail::StretchEnds {
  std::uint64_t first_offset = 0;   // of its first line
  std::uint64_t depart_offset = 0;  // of the line at fault_line
};

// Compares the lines of one stretch with the instance, from the pair its
// first line names. Lines are made a block at a time into a buffer that
// stays in the cache and compared with one memcmp; only a block that
// differs is compared again line by line, to find the line.
class StretchComparison {
 public:
  StretchComparison(const detail::StretchBytes& b, const InstanceId& id, const LineMaker& maker)
      : b_(b), id_(id), maker_(maker), p_(b.first_line()), start_(instance_generator(id)) {}

  // Fills `out`; false where the stretch departs from the instance.
  bool run(StretchResult& out) {
    out.first_offset = b_.offset_of(p_);
    if (!begin(out)) return depart(out);
    while (p_ < b_.limit()) {
      if (!block_matches(out)) {
        find_departure(out);
        return depart(out);
      }
    }
    return true;
  }

 private:
  static constexpr std::size_t kBlockLines = 128;

  // The pair the first line names, where that is one of the instance.
  bool begin(StretchResult& out) {
    const char* end = b_.end();
    const auto* nl =
        static_cast<const char*>(std::memchr(p_, '\n', std::min<std::size_t>(end - p_, kMaxLineLength)));
    detail::LineFields f;
    const char* body_end = nl != nullptr && nl > p_ && nl[-1] == '\r' ? nl - 1 : nl;
    if (nl == nullptr || !detail::parse_line(p_, body_end, f) || f.pair.i >= f.pair.j || f.pair.j > id_.N ||
        f.pair.j > maker_.points.N())
      return false;
    at_ = detail::position_of(f.pair);
    out.begun = true;
    out.first = at_;
    rng_ = instance_generator(id_, detail::pair_index(id_.N, at_.i, at_.j));
    return true;
  }

  // The next block of lines, when the file holds it; the pair and the
  // generator stay at its start otherwise. The state is copied into locals:
  // the block is written through char pointers, which may alias members.
  bool block_matches(StretchResult& out) {
    LineMaker maker = maker_;
    detail::PairPosition at = at_;
    Rng rng = rng_;
    const char* const p = p_;
    const char* const limit = b_.limit();
    char* q = block_;
    std::size_t made = 0;
    detail::PairPosition last = out.last;
    while (made < kBlockLines && p + (q - block_) < limit) {
      const LineMaker::Pieces l = maker.pieces(at.i, at.j, rng);
      for (const detail::Tail* t : l.part) q = detail::put_text(q, *t);
      ++made;
      last = at;
      step(at, rng);
    }
    const auto size = static_cast<std::size_t>(q - block_);
    if (static_cast<std::size_t>(b_.end() - p) < size || std::memcmp(p, block_, size) != 0) return false;
    p_ = p + size;
    maker_.row = maker.row;
    maker_.head = maker.head;
    at_ = at;
    rng_ = rng;
    out.lines += made;
    out.last = last;
    return true;
  }

  // Line by line up to the one that departs.
  void find_departure(StretchResult& out) {
    for (;;) {
      const LineMaker::Pieces l = maker_.pieces(at_.i, at_.j, rng_);
      const std::size_t h = l.part[0]->size;
      const std::size_t hp = h + l.part[1]->size;
      if (static_cast<std::size_t>(b_.end() - p_) < l.size || !begins_with(p_, *l.part[0]) ||
          !begins_with(p_ + h, *l.part[1]) || !begins_with(p_ + hp, *l.part[2])) {
        return;
      }
      p_ += l.size;
      ++out.lines;
      out.last = at_;
      step(at_, rng_);
    }
  }

  bool depart(StretchResult& out) const {
    out.fault_line = out.lines + 1;
    out.depart_offset = b_.offset_of(p_);
    return false;
  }

  void step(detail::PairPosition& at, Rng& rng) const {
    at = detail::next_position(id_.N, at);
    if (at.i == 0 && at.j == 1) rng = start_;
  }

  static_assert(kMaxLineLength / 2 + 4 >= detail::kMaxLine);
  const detail::StretchBytes& b_;
  const InstanceId& id_;
  LineMaker maker_;
  const char* p_;
  const Rng start_;
  Rng rng_ = start_;
  detail::PairPosition at_{};
  char block_[kBlockLines * (kMaxLineLength / 2 + 4) + detail::kCopySlack];
};

// The departure at line `line` of the file, which starts at `offset` and
// should be the line of pair `at`, told as the stream comparison tells it.
Departure departure_at(const detail::ReadOnlyFile& file, std::uint64_t line, std::uint64_t offset,
                       detail::PairPosition at, const InstanceId& id, LineMaker maker) {
  char expected[kMaxLineLength + detail::kCopySlack];
  Rng rng = instance_generator(id, detail::pair_index(id.N, at.i, at.j));
  const std::size_t size = maker.put(expected, at.i, at.j, rng);
  Departure d;
  d.line = line;
  d.expected.assign(expected, size);
  std::string actual(kShownLine, '\0');
  actual.resize(file.read_at(offset, actual.data(), actual.size()));
  if (const auto nl = actual.find('\n'); nl != std::string::npos) actual.resize(nl + 1);
  d.ends_early = actual.size() < size && offset + actual.size() == file.size() &&
                 std::memcmp(actual.data(), expected, actual.size()) == 0;
  d.actual = std::move(actual);
  return d;
}

// The points whose texts a file of `size` bytes can hold: every line takes
// at least kMinLine bytes, and the second point of the pair at file-order
// index p is at most p + 2. The comparison makes a block of lines ahead.
int points_within(std::uint64_t size, int N) {
  constexpr std::uint64_t kMinLine = 14;
  return static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(N), size / kMinLine + 1024));
}

VerifyResult verify_regular(const detail::ReadOnlyFile& file, const InstanceId& id, unsigned threads) {
  const std::uint64_t lines_per_copy = pair_count(id.N);
  // Bounded by the file, not by N: a small file named as an instance of two
  // billion points takes no more memory than any other.
  const detail::PointTexts points(points_within(file.size(), id.N));
  const LineMaker maker{id, points, detail::TailTable::get()};
  if (threads == 0) threads = std::min(detail::worker_count(), 8u);
  const auto stretches = detail::work_stretches<StretchResult>(
      file, 0, file.size(), 0, threads, [&](const detail::StretchBytes& b, StretchResult& out) {
        return StretchComparison(b, id, maker).run(out);
      });
  // The file begins with the pair after the last one.
  const detail::JoinedStretches j =
      detail::join_stretches(stretches, id.N, detail::PairPosition{id.N - 2, id.N - 1});
  using Fault = detail::JoinedStretches::Fault;
  if (j.fault != Fault::none) {
    const StretchResult& s = stretches[j.stretch];
    const bool seam = j.fault == Fault::seam;
    return result_of(departure_at(file, j.lines + (seam ? 1 : s.fault_line),
                                  seam ? s.first_offset : s.depart_offset, j.expected, id, maker),
                     lines_per_copy);
  }
  if (j.lines % lines_per_copy != 0) return result_of(Departure{j.lines + 1, "", "", true}, lines_per_copy);
  return whole_copies(static_cast<int>(j.lines / lines_per_copy));
}

}  // namespace

VerifyResult verify_instance(const InstanceSource& source, const InstanceId& id, unsigned threads,
                             const WaitNotice& on_wait) {
  const std::string& name = source.name();
  if (id.N < 1) throw Error(name + ": an instance has 1 point or more, not " + std::to_string(id.N));
  if (id.tt < 1) throw Error(name + ": instances are numbered from 1, not " + std::to_string(id.tt));
  const detail::OpenedSource opened(source, on_wait);
  const std::uint64_t lines = pair_count(id.N);
  if (const detail::ReadOnlyFile* file = opened.regular();
      file && file->start() == 0 && file->size() > 0 && lines > 0)
    return verify_regular(*file, id, threads);
  const auto bytes = opened.in_order();
  Cursor in(*bytes);
  if (lines == 0) {
    if (in.at_end()) return {true, 1, "ok (an instance of one point is empty)"};
    return {false, 0, "holds bytes, but an instance of one point is empty"};
  }
  if (in.at_end()) return {false, 0, "empty (an instance has " + std::to_string(lines) + " lines)"};
  int copies = 0;
  do {
    const auto d = compare_copy(in, static_cast<std::uint64_t>(copies) * lines, id, threads);
    if (d) return result_of(*d, lines);
    ++copies;
  } while (!in.at_end());
  return whole_copies(copies);
}

VerifyResult verify_file(const std::string& path, const InstanceId& id, unsigned threads,
                         const WaitNotice& on_wait) {
  return verify_instance(InstanceSource::file(path), id, threads, on_wait);
}

VerifyResult verify_instance_part(const InstanceSource& source, const InstanceId& id, PairSpan pairs,
                                  unsigned threads, const WaitNotice& on_wait) {
  const std::string& name = source.name();
  if (id.N < 1) throw Error(name + ": an instance has 1 point or more, not " + std::to_string(id.N));
  if (id.tt < 1) throw Error(name + ": instances are numbered from 1, not " + std::to_string(id.tt));
  const std::uint64_t all = pair_count(id.N);
  if (pairs.first > all || pairs.count > all - pairs.first) {
    throw Error(name + ": lines " + std::to_string(pairs.first + 1) + " to " +
                std::to_string(pairs.first + pairs.count) + " are not all of an instance of " +
                std::to_string(all) + " lines");
  }
  const detail::OpenedSource opened(source, on_wait);
  const auto bytes = opened.in_order();
  Cursor in(*bytes);
  const std::string lines = std::to_string(pairs.count);
  if (pairs.count > 0) {
    if (in.at_end()) return {false, 0, "empty (the part has " + lines + " lines)"};
    if (const auto d = compare_copy(in, 0, id, threads, pairs)) {
      if (d->ends_early && d->actual.empty()) {
        return {false, 0, "ends after line " + std::to_string(d->line - 1) + " of its " + lines};
      }
      return {false, 0, departure_text(*d)};
    }
  }
  if (!in.at_end()) {
    std::string after(kShownLine, '\0');
    after.resize(in.read(after.data(), after.size()));
    if (const auto nl = after.find('\n'); nl != std::string::npos)
      after.resize(nl > 0 && after[nl - 1] == '\r' ? nl - 1 : nl);
    return {false, 1,
            pairs.count == 0 ? "holds bytes, but the part is empty: found " + detail::quoted_line(after)
                             : "holds more than its " + lines + " lines: found " +
                                   detail::quoted_line(after) + " after them"};
  }
  if (pairs.count == 0) return {true, 1, "ok (an empty part)"};
  return {true, 1,
          "ok (lines " + std::to_string(pairs.first + 1) + " to " +
              std::to_string(pairs.first + pairs.count) + " of the instance)"};
}

}  // namespace zolt
