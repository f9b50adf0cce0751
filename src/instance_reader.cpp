/*
 * Parses an instance's text into a full symmetric matrix, checking that the pairs come complete
 * and in row order. Both entry points give a Parser the total size, feed it the text whole or in
 * blocks, and call finish() once at the end. The number of points is not stated in the text: the
 * first row is buffered until its end reveals N, and only then is the matrix allocated. Malformed
 * input ends in a thrown Error, with the line number where one applies.
 */
#include "zolt/instance_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "zolt/error.h"
#include "zolt/instance_pairs.h"

namespace zolt {

namespace {

// One line "i   j   weight " taken apart; nothing when it is not one.
struct Line {
  int i;
  int j;
  double weight;
};

// Takes a point number off the front of `s`, which stays unchanged on failure. Reading stops at 11
// digits, enough to tell that a number is too long while the value still fits 64 bits. Zero and
// leading zeros are refused.
std::optional<int> point(std::string_view& s) {
  std::size_t n = 0;
  std::int64_t value = 0;
  while (n < s.size() && n < 11 && s[n] >= '0' && s[n] <= '9') value = value * 10 + (s[n++] - '0');
  if (n == 0 || n > 10 || s[0] == '0' || value > 2147483647) return std::nullopt;
  s.remove_prefix(n);
  return static_cast<int>(value);
}

// Compared by hand: these texts are a few bytes, too short for memcmp.
bool skip(std::string_view& s, std::string_view text) {
  if (s.size() < text.size()) return false;
  for (std::size_t n = 0; n < text.size(); ++n) {
    if (s[n] != text[n]) return false;
  }
  s.remove_prefix(text.size());
  return true;
}

// Accepts exactly one spelling per line: "1   2    1.50 " parses, with 1.50 padded to five
// characters, while a wider weight such as -12.34 must have no padding.
std::optional<Line> parse_line(std::string_view s) {
  const auto i = point(s);
  if (!i || !skip(s, "   ")) return std::nullopt;
  const auto j = point(s);
  if (!j || !skip(s, "   ")) return std::nullopt;
  // The weight, right-aligned in five characters, then one blank.
  if (s.size() < 2 || s.back() != ' ') return std::nullopt;
  const std::string_view field = s.substr(0, s.size() - 1);
  // For an all-blank field the search gives npos, which min() turns into the field's size, leaving
  // an empty text to be refused below.
  std::string_view text = field.substr(std::min(field.find_first_not_of(' '), field.size()));
  if (text.empty() || field.size() != std::max<std::size_t>(5, text.size())) return std::nullopt;
  const bool negative = skip(text, "-");
  const std::size_t dot = text.find('.');
  // Needs one to 15 digits before the point and two after it, so `cents` has at most 17 digits and
  // cannot overflow.
  if (dot == std::string_view::npos || dot == 0 || text.size() != dot + 3 || dot > 15) return std::nullopt;
  // Refuses "01.50" but keeps "0.50", whose single zero is required.
  if (dot > 1 && text[0] == '0') return std::nullopt;
  std::int64_t cents = 0;
  for (std::size_t n = 0; n < text.size(); ++n) {
    // Leaving out the point reads 12.34 as 1234 cents.
    if (n == dot) continue;
    if (text[n] < '0' || text[n] > '9') return std::nullopt;
    cents = cents * 10 + (text[n] - '0');
  }
  // One correctly rounded division gives the double nearest to cents/100.
  const double magnitude = static_cast<double>(cents) / 100.0;
  return Line{*i, *j, negative ? -magnitude : magnitude};
}

// A line for a message: at most 40 characters, anything unprintable escaped.
std::string shown(std::string_view line) {
  std::string out = "'";
  for (const char c : line.substr(0, 40)) {
    if (c >= ' ' && c <= '~') {
      out += c;
    } else {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      out += hex[static_cast<unsigned char>(c) & 0xF];
    }
  }
  return out + (line.size() > 40 ? "...'" : "'");
}

std::string pair_text(int i, int j) { return std::to_string(i) + " " + std::to_string(j); }

// Takes the text line by line, in pieces of any size.
class Parser {
 public:
  // `name` is kept as a view, so its text must outlive the parser. `size` is the length of the
  // whole input, not of one piece.
  Parser(std::string_view name, std::uint64_t size) : name_(name), size_(size) {}

  void feed(std::string_view data) {
    while (!data.empty()) {
      const std::size_t end = data.find('\n');
      const std::string_view piece = data.substr(0, end == std::string_view::npos ? data.size() : end + 1);
      data.remove_prefix(piece.size());
      // Checked before appending, so input without line ends cannot make partial_ grow past the
      // limit. The line is not counted yet, hence the + 1.
      if (partial_.size() + piece.size() > kMaxLineLength) {
        fail(line_number_ + 1, "longer than " + std::to_string(kMaxLineLength) + " bytes");
      }
      // A whole line is taken where it lies; only a line cut by the end of
      // the piece is carried over.
      if (partial_.empty() && piece.back() == '\n') {
        take(piece);
        continue;
      }
      partial_.append(piece);
      if (partial_.back() == '\n') {
        take(partial_);
        partial_.clear();
      }
    }
  }

  InstanceMatrix finish() {
    if (!partial_.empty())
      fail(line_number_ + 1, "no line end at the end of the file, after " + shown(partial_));
    if (line_number_ == 0) fail(0, "empty file, where an instance has at least one line");
    if (result_.N == 0) {
      // A single line can only be the pair 1 2, a complete instance of two points. No pair 2 3
      // follows to fix N, so it is fixed here.
      if (line_number_ == 1) {
        allocate(2);
      } else {
        fail(line_number_, "the file ends after the first row; expected the pair 2 3 next");
      }
    }
    // The last row that holds pairs is N - 2, zero-based, so next_i_ reaches N - 1 exactly when
    // every pair has been taken.
    if (next_i_ < result_.N - 1) {
      fail(line_number_, "the file ends here; expected the pair " + pair_text(next_i_ + 1, next_j_ + 1) +
                             " next, of " + std::to_string(pair_count(result_.N)) + " lines for " +
                             std::to_string(result_.N) + " points");
    }
    // Moves the matrix out, so the parser must not be used afterwards.
    return std::move(result_);
  }

 private:
  [[noreturn]] void fail(std::uint64_t line, const std::string& what) const {
    throw Error(std::string(name_) + (line == 0 ? "" : ": line " + std::to_string(line)) + ": " + what);
  }

  // Takes one line including its '\n' and stores its weight, if it is the pair expected next.
  void take(std::string_view text) {
    ++line_number_;
    std::string_view body = text.substr(0, text.size() - 1);
    // Lines may end in "\r\n" or in "\n" alone.
    if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
    const auto line = parse_line(body);
    if (!line)
      fail(line_number_, "expected 'i   j   weight ' with a two-decimal weight, found " + shown(body));
    if (result_.N > 0 && next_i_ >= result_.N - 1) {
      fail(line_number_, "more lines than the " + std::to_string(pair_count(result_.N)) + " pairs of " +
                             std::to_string(result_.N) + " points");
    }
    // The first row fixes N: it ends where the pair 2 3 follows.
    if (result_.N == 0 && next_i_ == 0 && line->i == 2 && line->j == 3 && next_j_ > 2) allocate(next_j_);
    if (result_.N > 0 && (line->i > result_.N || line->j > result_.N)) {
      fail(line_number_, "point " + std::to_string(std::max(line->i, line->j)) + " out of range 1 to " +
                             std::to_string(result_.N));
    }
    if (line->i != next_i_ + 1 || line->j != next_j_ + 1) {
      const bool later = line->i > next_i_ + 1 || (line->i == next_i_ + 1 && line->j > next_j_ + 1);
      fail(line_number_, "expected the pair " + pair_text(next_i_ + 1, next_j_ + 1) + ", found " +
                             pair_text(line->i, line->j) +
                             (later ? " (a pair is missing)" : " (a pair repeated or out of order)"));
    }
    // Without N a weight's place in the matrix is unknown, so the first row waits in order of its
    // columns.
    if (result_.N == 0) {
      first_row_.push_back(line->weight);
    } else {
      const auto N = static_cast<std::size_t>(result_.N);
      result_.weights[static_cast<std::size_t>(next_i_) * N + static_cast<std::size_t>(next_j_)] =
          line->weight;
      result_.weights[static_cast<std::size_t>(next_j_) * N + static_cast<std::size_t>(next_i_)] =
          line->weight;
    }
    // While N is 0 this never matches, so the first row can go on growing. With N = 4, the pair 2
    // 4 brings next_j_ to 4 and moves on to the pair 3 4.
    if (++next_j_ == result_.N) {
      ++next_i_;
      next_j_ = next_i_ + 1;
    }
  }

  void allocate(int N) {
    // Every line takes at least 15 bytes: refuse an N the file cannot hold
    // before taking N * N doubles for it.
    if (pair_count(N) > size_ / 15) {
      fail(line_number_, "the first row gives " + std::to_string(N) + " points, whose " +
                             std::to_string(pair_count(N)) + " lines need at least " +
                             std::to_string(15 * pair_count(N)) + " bytes; the file has " +
                             std::to_string(size_));
    }
    result_.N = N;
    result_.weights.assign(static_cast<std::size_t>(N) * static_cast<std::size_t>(N), 0.0);
    // Entry j belongs to the pair 1, j + 2, so it goes to column j + 1 of row 0 and to its mirror
    // place in column 0.
    for (std::size_t j = 0; j < first_row_.size(); ++j) {
      result_.weights[j + 1] = first_row_[j];
      result_.weights[(j + 1) * static_cast<std::size_t>(N)] = first_row_[j];
    }
    first_row_ = {};
    // The first row is done, so 2 3 comes next. For N = 2 this already is the finished state.
    next_i_ = 1;
    next_j_ = 2;
  }

  std::string_view name_;
  std::uint64_t size_;
  std::string partial_;
  std::uint64_t line_number_ = 0;
  int next_i_ = 0;  // the pair expected next, zero-based
  int next_j_ = 1;
  std::vector<double> first_row_;  // until N is known
  InstanceMatrix result_;
};

}  // namespace

InstanceMatrix read_instance_text(std::string_view text, std::string_view name) {
  Parser parser(name, text.size());
  parser.feed(text);
  return parser.finish();
}

InstanceMatrix read_instance_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw_system_error("cannot read", path, errno);
  // Closes the descriptor on every way out, including the errors thrown while parsing.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw_system_error("cannot read", path, errno);
  // Only a regular file has an st_size that allocate() can compare with the needed bytes.
  if (!S_ISREG(st.st_mode)) throw Error(path + ": not a regular file");
  Parser parser(path, static_cast<std::uint64_t>(st.st_size));
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_system_error("cannot read", path, errno);
    if (n == 0) break;
    parser.feed({buffer.data(), static_cast<std::size_t>(n)});
  }
  return parser.finish();
}

}  // namespace zolt
