// SPDX-License-Identifier: MIT
// libFuzzer target of the instance reader: any bytes give a matrix or a
// zolt::Error, never a crash, a hang or unbounded memory. Beyond that:
// - the same bytes read as text, through a std::istream in small pieces
//   and as gzip data give the same outcome;
// - an accepted text gives a symmetric matrix whose every weight is what
//   strtod and strtof make of the line's text;
// - a refusal at line L is right about L: the lines before it read as the
//   start of an instance, and the text cut after line L is refused there
//   the same way.
#include <zlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>

#include "zolt/error.h"
#include "zolt/instance_reader.h"

namespace {

[[noreturn]] void disagree(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  __builtin_trap();
}

// Hands out the bytes a few at a time, so that lines are cut anywhere.
class PieceBuffer : public std::streambuf {
 public:
  PieceBuffer(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece == 0 ? 1 : piece) {}

 protected:
  int_type underflow() override {
    if (at_ >= bytes_.size()) return traits_type::eof();
    const std::size_t n = std::min(piece_, bytes_.size() - at_);
    char* p = const_cast<char*>(bytes_.data() + at_);
    setg(p, p, p + n);
    at_ += n;
    return traits_type::to_int_type(*p);
  }

 private:
  std::string_view bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

std::string gzip(std::string_view text) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// "" for an accepted text, else the message after the source's name.
std::string outcome(const zolt::InstanceSource& source, zolt::InstanceMatrix& m) {
  try {
    zolt::read_instance(source, m);
    return "";
  } catch (const zolt::Error& e) {
    const std::string what = e.what();
    return what.substr(what.find(':'));
  }
}

// The line of a refusal, 0 when it names none.
std::uint64_t line_of(const std::string& message) {
  if (message.rfind(": line ", 0) != 0) return 0;
  return std::strtoull(message.c_str() + 7, nullptr, 10);
}

bool about_the_end(const std::string& message) {
  for (const char* end : {"empty file", "the file ends", "no line end at the end"}) {
    if (message.find(end) != std::string::npos) return true;
  }
  return false;
}

// The text up to the end of line `lines` (all of it when it has fewer).
std::string_view first_lines(std::string_view text, std::uint64_t lines) {
  std::size_t at = 0;
  for (std::uint64_t n = 0; n < lines; ++n) {
    const std::size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) return text;
    at = nl + 1;
  }
  return text.substr(0, at);
}

void check_weights(std::string_view text, const zolt::InstanceMatrix& m) {
  if (m.N < 2 || m.weights.size() != static_cast<std::size_t>(m.N) * static_cast<std::size_t>(m.N))
    disagree("accepted matrix has the wrong shape");
  for (int i = 0; i < m.N; ++i) {
    if (m(i, i) != 0.0) disagree("diagonal not zero");
    for (int j = i + 1; j < m.N; ++j) {
      if (std::memcmp(&m.weights[static_cast<std::size_t>(i) * m.N + j],
                      &m.weights[static_cast<std::size_t>(j) * m.N + i], sizeof(double)) != 0) {
        disagree("not symmetric");
      }
    }
  }
  zolt::InstanceMatrixF32 f;
  zolt::read_instance(zolt::InstanceSource::text(text, "f"), f);
  // Only the first copy is read; every line of it is judged by strtod.
  std::size_t at = 0;
  for (std::uint64_t n = 0; n < static_cast<std::uint64_t>(m.N) * (m.N - 1) / 2; ++n) {
    const std::size_t nl = text.find('\n', at);
    const std::string line(text.substr(at, nl - at));
    at = nl + 1;
    int i = 0;
    int j = 0;
    char weight[32];
    if (std::sscanf(line.c_str(), "%d %d %31s", &i, &j, weight) != 3)
      disagree("accepted a line sscanf refuses");
    const double d = std::strtod(weight, nullptr);
    if (std::memcmp(&d, &m.weights[static_cast<std::size_t>(i - 1) * m.N + (j - 1)], sizeof d) != 0)
      disagree("weight differs from strtod");
    if (std::strtof(weight, nullptr) != f.weights[static_cast<std::size_t>(i - 1) * m.N + (j - 1)])
      disagree("float weight differs from strtof");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zolt::InstanceMatrix m;
  const std::string plain = outcome(zolt::InstanceSource::text(text, "fuzz"), m);

  PieceBuffer pieces(text, size > 0 ? 1 + data[0] % 13 : 1);
  std::istream in(&pieces);
  zolt::InstanceMatrix streamed;
  if (outcome(zolt::InstanceSource::stream(in, "fuzz"), streamed) != plain)
    disagree("stream differs from text");
  if (plain.empty() && streamed.weights != m.weights) disagree("stream weights differ");

  // The checks below take the bytes as text: compressed data (gzip, a zstd
  // frame or the skippable frame that may come first) is judged only by
  // the reader's own way through it.
  if ((size >= 2 && data[0] == 0x1f && data[1] == 0x8b) ||
      (size >= 4 && std::memcmp(data, "\x28\xb5\x2f\xfd", 4) == 0) ||
      (size >= 4 && (data[0] & 0xF0U) == 0x50 && std::memcmp(data + 1, "\x2a\x4d\x18", 3) == 0)) {
    return 0;
  }
  // The same text compressed.
  const std::string packed = gzip(text);
  zolt::InstanceMatrix unpacked;
  if (outcome(zolt::InstanceSource::text(packed, "fuzz"), unpacked) != plain)
    disagree("gzip differs from text");

  if (plain.empty()) {
    check_weights(text, m);
    return 0;
  }
  const std::uint64_t line = line_of(plain);
  if (line == 0 || about_the_end(plain)) return 0;
  // The lines before the faulty one are a good start of an instance.
  zolt::InstanceMatrix before;
  const std::string start = outcome(zolt::InstanceSource::text(first_lines(text, line - 1), "fuzz"), before);
  if (!start.empty() && (!about_the_end(start) || line_of(start) > line))
    disagree("the lines before a refused line are refused themselves");
  // Cut after the faulty line, the text is refused there the same way.
  zolt::InstanceMatrix cut;
  if (line_of(outcome(zolt::InstanceSource::text(first_lines(text, line), "fuzz"), cut)) != line)
    disagree("the text cut after a refused line is refused elsewhere");
  return 0;
}
