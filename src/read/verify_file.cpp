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
#include "text/line_format.h"
#include "zolt/error.h"
#include "zolt/instance_pairs.h"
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

// Compares one copy of the instance with what comes next from `in`.
std::optional<Departure> compare_copy(Cursor& in, std::uint64_t first_line, const InstanceId& id,
                                      unsigned threads) {
  std::vector<char> actual;
  std::optional<Departure> departure;
  stream_instance_text(
      id, threads, [&](const char* expected, std::size_t size, std::uint64_t first_pair, std::uint64_t) {
        actual.resize(size);
        const std::size_t got = in.read(actual.data(), size);
        if (got == size && std::memcmp(expected, actual.data(), size) == 0) return true;
        const auto pos =
            static_cast<std::size_t>(std::mismatch(expected, expected + got, actual.data()).first - expected);
        const std::size_t start = pos == 0 ? 0 : std::string_view(expected, pos).rfind('\n', pos - 1) + 1;
        const auto line_end = std::find(expected + start, expected + size, '\n');
        Departure& d = departure.emplace();
        d.line = first_line + first_pair +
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
  const std::string both = "expected " + detail::quoted_line(e) + ", found " + detail::quoted_line(a);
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

// ---- A regular file, compared in stretches on several threads ----
//
// Every line names its pair, and every copy is the same text, so a stretch
// of the file can be compared on its own from the pair its first line
// names; the stretches are then joined in order, and a stretch whose first
// line is not the pair that follows its predecessor departs right there.

constexpr std::size_t kStretchBytes = std::size_t{1} << 20;
constexpr std::size_t kLineRoom = 64;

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
    const detail::Tail& point = points[j];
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
// `p`: two loads and a mask instead of a call for a few bytes.
inline bool begins_with(const char* p, const detail::Tail& t) {
  std::uint64_t a[2];
  std::uint64_t b[2];
  std::memcpy(a, p, 16);
  std::memcpy(b, t.bytes.data(), 16);
  const unsigned n = t.size;
  const std::uint64_t low = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
  const std::uint64_t high = n <= 8 ? 0 : (std::uint64_t{1} << (8 * (n - 8))) - 1;
  return (((a[0] ^ b[0]) & low) | ((a[1] ^ b[1]) & high)) == 0;
}

struct StretchResult {
  std::uint64_t lines = 0;
  bool started = false;  // its first line named a pair
  detail::PairPosition first{};
  detail::PairPosition last{};
  std::uint64_t first_offset = 0;
  std::optional<std::uint64_t> departs;  // local line (from 1) where it departs
  std::uint64_t depart_offset = 0;
};

// The pair after (i, j) (from 0): the next copy begins after the last one.
detail::PairPosition following(int N, detail::PairPosition p) {
  if (p.j + 1 < N) return {p.i, p.j + 1};
  if (p.i + 2 < N) return {p.i + 1, p.i + 2};
  return {0, 1};
}

void compare_stretch(const detail::ReadOnlyFile& file, std::uint64_t a, std::uint64_t b, const InstanceId& id,
                     LineMaker maker, std::vector<char>& buffer, StretchResult& out) {
  const std::uint64_t read_from = a == 0 ? 0 : a - 1;
  const std::uint64_t want = std::min(file.size(), b + kLineRoom) - read_from;
  // Room past the data for the 16-byte loads of begins_with.
  buffer.resize(static_cast<std::size_t>(want) + 16);
  const std::size_t got = file.read_at(read_from, buffer.data(), static_cast<std::size_t>(want));
  const char* data = buffer.data();
  const char* end = data + got;
  const char* limit = data + std::min<std::uint64_t>(b - read_from, got);
  const char* p = data + (a - read_from);
  if (a != 0) {
    const auto* nl =
        static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(limit - data)));
    if (nl == nullptr || nl + 1 >= limit) return;
    p = nl + 1;
  }
  out.first_offset = read_from + static_cast<std::uint64_t>(p - data);
  // The first line's pair, if it names one in range; else the seam tells.
  const auto* nl = static_cast<const char*>(std::memchr(p, '\n', std::min<std::size_t>(end - p, kLineRoom)));
  detail::LineFields f;
  const char* body_end = nl != nullptr && nl > p && nl[-1] == '\r' ? nl - 1 : nl;
  if (nl == nullptr || !detail::parse_line(p, body_end, f) || f.pair.i >= f.pair.j || f.pair.j > id.N) {
    out.departs = 1;
    out.depart_offset = out.first_offset;
    return;
  }
  out.started = true;
  detail::PairPosition at{f.pair.i - 1, f.pair.j - 1};
  out.first = at;
  Rng rng = instance_generator(id, detail::pair_index(id.N, at.i, at.j));
  const Rng start = instance_generator(id);
  std::uint64_t lines = 0;
  // Lines are made a block at a time into a buffer that stays in the
  // cache and compared with one memcmp; only a block that differs is
  // compared again line by line, to find the line.
  constexpr std::size_t kBlockLines = 128;
  char block[kBlockLines * (kLineRoom / 2 + 4) + detail::kCopySlack];
  static_assert(kLineRoom / 2 + 4 >= detail::kMaxLine);
  while (p < limit) {
    const detail::PairPosition block_at = at;
    const Rng block_rng = rng;
    char* q = block;
    std::size_t made = 0;
    detail::PairPosition last = out.last;
    while (made < kBlockLines && p + (q - block) < limit) {
      const LineMaker::Pieces l = maker.pieces(at.i, at.j, rng);
      for (const detail::Tail* t : l.part) q = detail::put_text(q, *t);
      ++made;
      last = at;
      at = following(id.N, at);
      if (at.i == 0 && at.j == 1) rng = start;
    }
    const auto size = static_cast<std::size_t>(q - block);
    if (static_cast<std::size_t>(end - p) >= size && std::memcmp(p, block, size) == 0) {
      p += size;
      lines += made;
      out.last = last;
      continue;
    }
    at = block_at;
    rng = block_rng;
    for (;;) {
      const LineMaker::Pieces l = maker.pieces(at.i, at.j, rng);
      const std::size_t h = l.part[0]->size;
      const std::size_t hp = h + l.part[1]->size;
      if (static_cast<std::size_t>(end - p) < l.size || !begins_with(p, *l.part[0]) ||
          !begins_with(p + h, *l.part[1]) || !begins_with(p + hp, *l.part[2])) {
        out.departs = lines + 1;
        out.depart_offset = read_from + static_cast<std::uint64_t>(p - data);
        break;
      }
      p += l.size;
      ++lines;
      out.last = at;
      at = following(id.N, at);
      if (at.i == 0 && at.j == 1) rng = start;
    }
    break;
  }
  out.lines = lines;
}

// The departure at line `line` of the file, which starts at `offset` and
// should be the line of pair `at`, told as the stream comparison tells it.
Departure departure_at(const detail::ReadOnlyFile& file, std::uint64_t line, std::uint64_t offset,
                       detail::PairPosition at, const InstanceId& id, LineMaker maker) {
  char expected[kLineRoom + detail::kCopySlack];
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

VerifyResult result_of(const Departure& d, std::uint64_t lines_per_copy) {
  const auto copies = static_cast<int>((d.line - 1) / lines_per_copy);
  if (d.ends_early && d.actual.empty()) {
    return {false, copies,
            "ends after line " + std::to_string(d.line - 1) + "; " + std::to_string(copies) + " whole " +
                (copies == 1 ? "copy" : "copies") + " and a partial one"};
  }
  return {false, copies, departure_text(d)};
}

VerifyResult verify_regular(const detail::ReadOnlyFile& file, const InstanceId& id, unsigned threads) {
  const std::uint64_t lines_per_copy = pair_count(id.N);
  const detail::PointTexts points(id.N);
  const LineMaker maker{id, points, detail::TailTable::get()};
  const std::uint64_t size = file.size();
  const auto count = static_cast<std::size_t>((size + kStretchBytes - 1) / kStretchBytes);
  std::vector<StretchResult> stretches(count);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  auto work = [&](unsigned) {
    std::vector<char> buffer;
    for (std::size_t s; !stop.load(std::memory_order_relaxed) && (s = next.fetch_add(1)) < count;) {
      const std::uint64_t a = s * kStretchBytes;
      compare_stretch(file, a, std::min(size, a + kStretchBytes), id, maker, buffer, stretches[s]);
      // Stretches are taken in order: a departure ends the need for later ones.
      if (stretches[s].departs && stretches[s].started) stop.store(true, std::memory_order_relaxed);
    }
  };
  if (threads == 0) threads = std::min(detail::worker_count(), 8u);
  if (threads <= 1 || count < 2) {
    work(0);
  } else {
    detail::run_parallel(std::min<unsigned>(threads, static_cast<unsigned>(count)), work);
  }
  std::uint64_t lines = 0;
  detail::PairPosition last{id.N - 2, id.N - 1};  // so that the file begins with the first pair
  for (const StretchResult& s : stretches) {
    if (s.lines == 0 && !s.departs) continue;
    const detail::PairPosition want = following(id.N, last);
    if (!s.started || s.first.i != want.i || s.first.j != want.j) {
      return result_of(departure_at(file, lines + 1, s.first_offset, want, id, maker), lines_per_copy);
    }
    if (s.departs) {
      detail::PairPosition at = s.first;
      for (std::uint64_t k = 1; k < *s.departs; ++k) at = following(id.N, at);
      return result_of(departure_at(file, lines + *s.departs, s.depart_offset, at, id, maker),
                       lines_per_copy);
    }
    lines += s.lines;
    last = s.last;
  }
  if (lines % lines_per_copy != 0) {
    Departure d{lines + 1, "", "", true};
    return result_of(d, lines_per_copy);
  }
  const auto copies = static_cast<int>(lines / lines_per_copy);
  return {true, copies, "ok (" + std::to_string(copies) + (copies == 1 ? " copy)" : " copies)")};
}

}  // namespace

VerifyResult verify_instance(const InstanceSource& source, const InstanceId& id, unsigned threads) {
  const std::string& name = source.name();
  if (id.N < 1) throw Error(name + ": an instance has 1 point or more, not " + std::to_string(id.N));
  if (id.tt < 1) throw Error(name + ": instances are numbered from 1, not " + std::to_string(id.tt));
  std::unique_ptr<detail::ReadOnlyFile> file;
  std::unique_ptr<detail::ByteSource> raw;
  switch (source.kind()) {
    case InstanceSource::Kind::file:
    case InstanceSource::Kind::descriptor:
      file = source.kind() == InstanceSource::Kind::file
                 ? std::make_unique<detail::ReadOnlyFile>(name)
                 : std::make_unique<detail::ReadOnlyFile>(source.fd(), name);
      if (file->regular() && file->start() == 0 && file->size() > 0 && pair_count(id.N) > 0) {
        char head[4];
        const std::size_t n = file->read_at(0, head, sizeof head);
        if (detail::compression_of({head, n}) == detail::Compression::none)
          return verify_regular(*file, id, threads);
      }
      raw = detail::file_source(*file);
      break;
    case InstanceSource::Kind::stream:
      raw = detail::istream_source(*source.istream(), name);
      break;
    case InstanceSource::Kind::text:
      raw = detail::memory_source(source.bytes());
      break;
  }
  const auto bytes = detail::decompressed(std::move(raw), name);
  Cursor in(*bytes);
  const std::uint64_t lines = pair_count(id.N);
  if (lines == 0) {
    if (in.at_end()) return {true, 1, "ok (an instance of one point is empty)"};
    return {false, 0, "holds bytes, but an instance of one point is empty"};
  }
  if (in.at_end()) return {false, 0, "empty (an instance has " + std::to_string(lines) + " lines)"};
  int copies = 0;
  do {
    const auto d = compare_copy(in, static_cast<std::uint64_t>(copies) * lines, id, threads);
    if (!d) {
      ++copies;
      continue;
    }
    if (d->ends_early && d->actual.empty()) {
      return {false, copies,
              "ends after line " + std::to_string(d->line - 1) + "; " + std::to_string(copies) + " whole " +
                  (copies == 1 ? "copy" : "copies") + " and a partial one"};
    }
    return {false, copies, departure_text(*d)};
  } while (!in.at_end());
  return {true, copies, "ok (" + std::to_string(copies) + (copies == 1 ? " copy)" : " copies)")};
}

VerifyResult verify_file(const std::string& path, const InstanceId& id, unsigned threads) {
  return verify_instance(InstanceSource::file(path), id, threads);
}

}  // namespace zolt
