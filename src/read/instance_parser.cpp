// SPDX-License-Identifier: MIT
#include "read/instance_parser.h"

#include <algorithm>

#include "read/quoted_line.h"
#include "zolt/instance_reader.h"

namespace zolt::detail {

// Words the messages for input the reader refuses. The functions keep no state and return only the
// reason; the caller adds the file name and line number. line_fault() explains bytes that
// parse_line() has rejected, while the order and range functions explain a well-formed pair in the
// wrong place.
std::string pair_text(Pair p) { return std::to_string(p.i) + " " + std::to_string(p.j); }

std::string line_fault(std::string_view body, std::uint64_t line) {
  const std::string found = quoted_line(body);
  // Tested before the odd bytes, which would call the mark a byte outside ASCII. Callers that do
  // not know the line to be the file's first pass another number, such as 0.
  if (line == 1 && body.substr(0, 3) == "\xEF\xBB\xBF") {
    return "starts with a byte order mark (EF BB BF), which the format never has: " + found;
  }
  // Bytes as unsigned values: char is signed on x86 and unsigned on arm64,
  // ppc64el and s390x.
  const auto odd = std::find_if(body.begin(), body.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < ' ' || u > '~';
  });
  // The most telling cause is named first. Callers have already taken one CR off the line end, so
  // a CR found here is a further one.
  if (odd != body.end()) {
    const auto c = static_cast<unsigned char>(*odd);
    const std::string what = c == '\r'             ? "a CR before the line end"
                             : c == '\t'           ? "a tab"
                             : c < ' ' || c == 127 ? "a control byte"
                                                   : "a byte outside ASCII";
    return "holds " + what +
           ", which the format never has (it uses digits, blanks, '-', '.' and CR LF): " + found;
  }
  // A weight wider than the format holds: at most two digits before the point.
  const auto blank = body.find_last_not_of(' ', body.size() >= 2 ? body.size() - 2 : 0);
  const auto start = body.find_last_of(' ', blank);
  // The npos tests come first because back() needs a body that is not empty. In "1   2   123.45 ",
  // blank is 13, the last digit, and start is 7, so the text is "123.45".
  if (blank != std::string_view::npos && start != std::string_view::npos && body.back() == ' ') {
    std::string_view text = body.substr(start + 1, blank - start);
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    const auto dot = text.find('.');
    // For "123.45" the point is at 3, beyond the two digits allowed, and the size 6 is 3 + 3,
    // which means two decimals.
    if (dot != std::string_view::npos && dot > 2 && text.size() == dot + 3 &&
        std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
        text.find('.', dot + 1) == std::string_view::npos) {
      return "the weight " + quoted_line(body.substr(start + 1, blank - start)) +
             " has more than two digits before the point; the format holds at most 99.99";
    }
  }
  return "expected 'i   j   weight ' with a two-decimal weight, found " + found;
}

std::string first_line_fault(Pair found) { return "expected the pair 1 2, found " + pair_text(found); }

std::string order_fault(int N, Pair expected, Pair found) {
  std::string what = "expected the pair " + pair_text(expected);
  // The pair 1 2 is due only after a copy's last pair, so N is known here; with N = 3 the message
  // ends with the pair 2 3.
  if (expected == Pair{1, 2}) {
    return what + " of a new copy, or the end of the file, found " + pair_text(found) + " (" +
           std::to_string(N) + " points end with the pair " + pair_text({N - 1, N}) + ")";
  }
  what += ", found " + pair_text(found);
  // Comes before the comparison, which would call this pair repeated.
  if (found == Pair{1, 2}) return what + " (a new copy begins before this one is whole)";
  // Pairs are ordered by i, then j: where 1 3 is due, 1 4 means a pair is missing, while a smaller
  // pair is a repeat or out of order.
  const bool later = found.i > expected.i || (found.i == expected.i && found.j > expected.j);
  return what + (later ? " (a pair is missing)" : " (a pair repeated or out of order)");
}

std::string too_long_fault() {
  // Appended, not "..." + std::string: g++ 12 for i386 warns of a false
  // overlap (-Wrestrict) in the inlined operator+.
  std::string fault = "longer than ";
  fault += std::to_string(kMaxLineLength);
  return fault += " bytes";
}

std::string no_line_end_fault(std::string_view rest) {
  return "no line end at the end of the file, after " + quoted_line(rest);
}

// Takes the larger point because the parser does not require i < j: for the pair 5 4 with N = 3
// the message names 5.
std::string range_fault(int N, Pair found) {
  return "point " + std::to_string(std::max(found.i, found.j)) + " out of range 1 to " + std::to_string(N);
}

}  // namespace zolt::detail
