// SPDX-License-Identifier: MIT
#include "zolt/subset_score.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <numeric>
#include <optional>
#include <string>

#include "common/system_error.h"
#include "zolt/error.h"

namespace zolt {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The point number of a token, or 0 when it is none (digits only, below
// 2^31).
int point_number(std::string_view token) {
  int p = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), p);
  // from_chars accepts a minus sign, so "-0" would pass as 0 without the sign test. "12x" fails
  // because parsing stops before the end, and 2147483648 because it does not fit an int. front()
  // is reached only once a number was parsed, so the token is not empty there.
  if (error != std::errc() || end != token.data() + token.size() || token.front() == '-' ||
      token.front() == '+')
    return -1;
  return p;
}

// How an exact tie is rounded: to the even last digit, or the magnitude
// down or up.
enum class Tie { even, down, up };

// num / den (den > 0) in decimal, rounded once to `decimals` places;
// `tie` tells whether it was an exact tie. Digit by digit, so that nothing
// overflows.
std::string rounded(std::int64_t num, std::int64_t den, int decimals, Tie rule, bool& tie) {
  // The sign is set aside and the digits come from the magnitude, so `down` means towards zero and
  // `up` away from it. For example -1005 / 100 to one place is an exact tie: `even` and `down`
  // give -10.0, `up` gives -10.1.
  const bool negative = num < 0;
  const auto d = static_cast<std::uint64_t>(den);
  // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose magnitude has no
  // signed counterpart.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(num) : static_cast<std::uint64_t>(num);
  std::string digits = std::to_string(magnitude / d);
  std::uint64_t rest = magnitude % d;
  for (int n = 0; n < decimals; ++n) {
    // rest < d < 2^63, and d fits 10 times in 64 bits for any denominator
    // here (100 points at most 2^31).
    rest *= 10;
    digits += static_cast<char>('0' + rest / d);
    rest %= d;
  }
  // What is left over is compared with half a unit of the last place, doubled to stay in integers.
  tie = 2 * rest == d;
  const bool odd = (digits.back() - '0') % 2 == 1;
  const bool up = 2 * rest > d || (tie && (rule == Tie::up || (rule == Tie::even && odd)));
  if (up) {
    // The carry turns trailing nines into zeros and raises the digit before them. 999 / 100 to one
    // place yields the digits 99 with a remainder above half; both become 0 and a leading 1 is
    // inserted, which gives 10.0.
    std::size_t at = digits.size();
    while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
    if (at == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[at - 1];
    }
  }
  // The whole part has at least one digit, even when it is 0, so the point never comes first.
  const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
  std::string text = decimals > 0 ? digits.substr(0, point) + "." + digits.substr(point) : digits;
  // A negative number that rounds to nothing loses its sign: -4 / 100 to one place is 0.0, not
  // -0.0.
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  return (negative && !zero ? "-" : "") + text;
}

[[noreturn]] void bad_subset(std::string_view name, int line, const std::string& what) {
  throw Error(std::string(name) + ": line " + std::to_string(line) + ": " + what);
}

}  // namespace

// The text numbers points from 1 and the result from 0, in the order listed. Several points may
// share a line, and # starts a comment that runs to the end of its line. The newline itself is
// left for the first branch, so that the line count in messages stays right.
std::vector<int> parse_subset(std::string_view text, std::string_view name, int N) {
  std::vector<int> points;
  // The line on which each point was first listed; 0 means not yet, since lines count from 1.
  std::vector<int> line_of(static_cast<std::size_t>(N > 0 ? N : 0), 0);
  int line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\n') {
      ++line;
      ++at;
    } else if (is_blank(c)) {
      ++at;
    } else if (c == '#') {
      while (at < text.size() && text[at] != '\n') ++at;
    } else {
      // A # ends a token as a blank does, so "12#x" lists point 12.
      std::size_t end = at;
      while (end < text.size() && !is_blank(text[end]) && text[end] != '#') ++end;
      const std::string_view token = text.substr(at, end - at);
      at = end;
      const int p = point_number(token);
      if (p < 0) {
        // Appended, not "'" + ...: GCC 12 at -O2 takes that form for an
        // overlapping copy (-Wrestrict) on some targets.
        std::string what(1, '\'');
        what += printable(token);
        what += "' is not a point number";
        bad_subset(name, line, what);
      }
      // "0" is a well-formed number and gets past the check above; it is refused here, with the
      // valid range in the message. The check must also come before p - 1 is used as an index.
      if (p < 1 || p > N) {
        bad_subset(name, line,
                   "point " + std::to_string(p) + " is not one of the " + std::to_string(N) +
                       " points (1 to " + std::to_string(N) + ")");
      }
      int& first = line_of[static_cast<std::size_t>(p - 1)];
      if (first != 0) {
        bad_subset(
            name, line,
            "point " + std::to_string(p) + " is listed twice (first on line " + std::to_string(first) + ")");
      }
      first = line;
      points.push_back(p - 1);
    }
  }
  if (points.empty()) throw Error(std::string(name) + ": the subset is empty: no point is listed");
  return points;
}

std::vector<int> read_subset_file(const std::string& path, int N) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) detail::throw_system_error("cannot read", printable(path), errno);
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, got);
    // A short read means the end of the file or an error, which ferror tells apart after the loop.
    // A file that fills the buffer exactly takes one more read, of 0 bytes.
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get()) != 0) detail::throw_system_error("cannot read", printable(path), errno);
  return parse_subset(text, printable(path), N);
}

SubsetScore score_subset(InstanceViewI16 m, const std::vector<int>& points) {
  if (points.empty()) throw Error("subset score: the subset is empty");
  // All points are checked before any row is read, since they index the matrix directly and a
  // repeated point would add diagonal entries to the sum.
  std::vector<char> listed(static_cast<std::size_t>(m.N()), 0);
  for (const int p : points) {
    if (p < 0 || p >= m.N()) {
      throw Error("subset score: point " + std::to_string(p) + " is not one of the " + std::to_string(m.N()) +
                  " points (0 to " + std::to_string(m.N() - 1) + ")");
    }
    char& seen = listed[static_cast<std::size_t>(p)];
    if (seen != 0) throw Error("subset score: point " + std::to_string(p) + " is listed twice");
    seen = 1;
  }
  SubsetScore s;
  s.points = static_cast<int>(points.size());
  // Each row's sum fits 32 bits (fewer than 2^31 / 1000 points); the total
  // 64.
  for (std::size_t a = 0; a < points.size(); ++a) {
    const std::int16_t* row = m.row(points[a]);
    std::int64_t sum = 0;
    // Starting after a takes each pair once, from the row of the point listed earlier.
    for (std::size_t b = a + 1; b < points.size(); ++b) sum += row[points[b]];
    s.hundredths += sum;
  }
  const std::int64_t den = 100 * static_cast<std::int64_t>(s.points);
  // The points are not empty, so den is at least 100 and the gcd is positive; the denominator thus
  // stays positive, as `rounded` needs. 250 hundredths over 4 points is 250 / 400, reduced by 50
  // to 5 / 8. A single point has no pairs and gives 0 / 1.
  const std::int64_t common = std::gcd(s.hundredths, den);
  s.per_point_numerator = s.hundredths / common;
  s.per_point_denominator = den / common;
  return s;
}

namespace {

constexpr const char* kWeightName = "weight";
constexpr const char* kPerPointName = "per-point";

// A claimed value, [-+]digits[.digits] with at most 18 decimals.
struct Decimal {
  bool negative;
  std::string_view whole, fraction;
};

// Digits are required on both sides of a point: ".5" and "5." are refused, and so is "1.2.3",
// whose fraction would hold a point. The parts are views into `text`, which must outlive the
// result.
std::optional<Decimal> decimal_of(std::string_view text) {
  std::string_view body = text;
  const bool negative = !body.empty() && body.front() == '-';
  if (!body.empty() && (body.front() == '-' || body.front() == '+')) body.remove_prefix(1);
  const std::size_t point = body.find('.');
  const std::string_view whole = body.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
  const auto digits_only = [](std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (whole.empty() || !digits_only(whole) || !digits_only(fraction) ||
      (point != std::string_view::npos && fraction.empty()) || fraction.size() > 18)
    return std::nullopt;
  return Decimal{negative, whole, fraction};
}

}  // namespace

std::string SubsetScore::weight_text() const {
  bool tie = false;
  // Hundredths to two places leave no remainder, so nothing is rounded here: -1234 becomes -12.34
  // and 7 becomes 0.07.
  return rounded(hundredths, 100, 2, Tie::even, tie);
}

std::string SubsetScore::per_point_text(int decimals) const {
  bool tie = false;
  return rounded(per_point_numerator, per_point_denominator, decimals, Tie::even, tie);
}

// Claim and score are compared as text, at the number of decimals the claim is written with, so a
// long whole part cannot overflow. For a score of 5 / 8, "0.6" and "0.625" match. At two places it
// is an exact tie: `actual` is 0.62, yet "0.63" matches too.
ClaimCheck check_claim(const SubsetScore& score, ScoreQuantity quantity, std::string_view claim) {
  const std::optional<Decimal> d = decimal_of(claim);
  if (!d) throw Error("the claim '" + printable(claim) + "' is not a decimal number such as 1234.56");
  const auto [negative, whole, fraction] = *d;
  const bool per_point = quantity == ScoreQuantity::per_point;
  const std::int64_t num = per_point ? score.per_point_numerator : score.hundredths;
  const std::int64_t den = per_point ? score.per_point_denominator : 100;
  const int decimals = static_cast<int>(fraction.size());
  bool tie = false;
  ClaimCheck check;
  check.actual = rounded(num, den, decimals, Tie::even, tie);
  // The claim written the same way: without a plus, leading zeros, or the
  // sign of a zero.
  const std::string_view digits = whole.substr(std::min(whole.find_first_not_of('0'), whole.size() - 1));
  const bool zero = digits.find_first_not_of('0') == std::string_view::npos &&
                    fraction.find_first_not_of('0') == std::string_view::npos;
  // `rounded` drops the sign of a zero as well, so a claim of "-0.00" can equal an actual 0.00.
  std::string written = negative && !zero ? "-" : "";
  written.append(digits);
  if (decimals > 0) written.append(1, '.').append(fraction);
  // An exact tie is written either way by those who round it.
  check.matches =
      written == check.actual || (tie && (written == rounded(num, den, decimals, Tie::down, tie) ||
                                          written == rounded(num, den, decimals, Tie::up, tie)));
  return check;
}

Claim parse_claim(std::string_view text) {
  // Without an equals sign the name is the whole text and the value is empty, which decimal_of
  // refuses, so "weight" alone ends in the error below.
  const std::size_t equals = text.find('=');
  const std::string_view name = text.substr(0, equals);
  const std::string_view value =
      equals == std::string_view::npos ? std::string_view() : text.substr(equals + 1);
  if ((name == kWeightName || name == kPerPointName) && decimal_of(value)) {
    // The value is kept as text, in a copy of its own, because check_claim takes the precision
    // from its decimals.
    return {name == kWeightName ? ScoreQuantity::weight : ScoreQuantity::per_point, std::string(value)};
  }
  std::string message(1, '\'');  // appended: g++ 12 warns falsely on "'" + text
  message += printable(text);
  message += "' is not weight=VALUE or per-point=VALUE, VALUE a decimal number such as -1234.56";
  throw Error(message);
}

const char* claim_name(ScoreQuantity quantity) {
  // These are the same names that parse_claim accepts.
  return quantity == ScoreQuantity::weight ? kWeightName : kPerPointName;
}

}  // namespace zolt
