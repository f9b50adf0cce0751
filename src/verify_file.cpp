#include "zolt/verify_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "quoted_line.h"
#include "read_only_file.h"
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

}  // namespace

VerifyResult verify_instance(const InstanceSource& source, const InstanceId& id, unsigned threads) {
  const std::string& name = source.name();
  if (id.N < 1) throw Error(name + ": an instance has 1 point or more, not " + std::to_string(id.N));
  if (id.tt < 1) throw Error(name + ": instances are numbered from 1, not " + std::to_string(id.tt));
  std::unique_ptr<detail::ReadOnlyFile> file;
  std::unique_ptr<detail::ByteSource> raw;
  switch (source.kind()) {
    case InstanceSource::Kind::file:
      file = std::make_unique<detail::ReadOnlyFile>(name);
      raw = detail::file_source(*file);
      break;
    case InstanceSource::Kind::descriptor:
      file = std::make_unique<detail::ReadOnlyFile>(source.fd(), name);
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
