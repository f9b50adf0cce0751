// SPDX-License-Identifier: MIT
#include "read/byte_source.h"

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <vector>

#include "read/read_only_file.h"
#include "zolt/error.h"

namespace zolt::detail {

namespace {

// Gives a file, a std::istream or a block of memory the same pull interface, read(), and puts a
// decompressor over it when the first bytes call for one. decompressed() takes up to four bytes
// from the raw source, picks the format from them and gives them back through PeekedSource, over
// which GzipSource or ZstdSource may be laid. Each wrapper owns the source below it, so destroying
// the outermost one ends the chain. Both decompressors keep unused input between calls and loop
// until the request is full or the data ends, so a 0 still means the end.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(const ReadOnlyFile& file) : file_(file) {}
  std::size_t read(char* out, std::size_t size) override { return file_.read(out, size); }

 private:
  const ReadOnlyFile& file_;
};

class IstreamSource final : public ByteSource {
 public:
  IstreamSource(std::istream& in, std::string name) : in_(in), name_(std::move(name)) {}
  std::size_t read(char* out, std::size_t size) override {
    // A read past the end would set failbit again, so a stream known to have ended is left alone.
    if (in_.eof()) return 0;
    in_.read(out, static_cast<std::streamsize>(size));
    const auto got = static_cast<std::size_t>(in_.gcount());
    // A short read at the end sets failbit along with eofbit, so only badbit counts as a failure.
    if (in_.bad()) throw Error("cannot read " + name_ + ": the stream failed");
    return got;
  }

 private:
  std::istream& in_;
  std::string name_;
};

class MemorySource final : public ByteSource {
 public:
  // The bytes are viewed, not copied, and must outlive the source.
  explicit MemorySource(std::string_view bytes) : rest_(bytes) {}
  std::size_t read(char* out, std::size_t size) override {
    const std::size_t n = std::min(size, rest_.size());
    std::memcpy(out, rest_.data(), n);
    rest_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view rest_;
};

// The first bytes, read ahead to tell the compression, then the rest.
class PeekedSource final : public ByteSource {
 public:
  // `head` must be exactly the bytes already taken from `raw`, or data would be lost or repeated.
  PeekedSource(std::unique_ptr<ByteSource> raw, std::string head)
      : raw_(std::move(raw)), head_(std::move(head)) {}
  std::size_t read(char* out, std::size_t size) override {
    if (at_ < head_.size()) {
      // With 4 bytes held and 65536 asked for, 4 come from the head and up to 65532 from the raw
      // source.
      const std::size_t n = std::min(size, head_.size() - at_);
      std::memcpy(out, head_.data() + at_, n);
      at_ += n;
      // The rest of the request too: a decompressor then sees a frame's
      // header whole in its first input.
      return n == size ? n : n + raw_->read(out + n, size - n);
    }
    return raw_->read(out, size);
  }

 private:
  std::unique_ptr<ByteSource> raw_;
  std::string head_;
  std::size_t at_ = 0;
};

constexpr std::size_t kInputBytes = std::size_t{1} << 16;

class GzipSource final : public ByteSource {
 public:
  GzipSource(std::unique_ptr<ByteSource> raw, std::string name, bool zeros)
      : raw_(std::move(raw)), name_(std::move(name)), zeros_(zeros), input_(kInputBytes) {
    // 15 + 16: a gzip header is required (zlib data is not taken for it).
    if (inflateInit2(&z_, 15 + 16) != Z_OK) throw Error("cannot read " + name_ + ": zlib cannot start");
  }
  ~GzipSource() override { inflateEnd(&z_); }

  // One call may cross from one gzip member into the next, so member ends don't show in what the
  // caller gets.
  std::size_t read(char* out, std::size_t size) override {
    z_.next_out = reinterpret_cast<Bytef*>(out);
    z_.avail_out = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    while (z_.avail_out > 0) {
      if (z_.avail_in == 0 && !eof_) {
        z_.avail_in = static_cast<uInt>(raw_->read(input_.data(), input_.size()));
        z_.next_in = reinterpret_cast<Bytef*>(input_.data());
        eof_ = z_.avail_in == 0;
      }
      // Input may end only between members; inside one, data is lacking.
      if (z_.avail_in == 0 && eof_) {
        if (!ended_) throw Error(name_ + ": the gzip data is cut short");
        break;
      }
      // A gzip member starts with 0x1f, so a zero here can't open another one. skip_zeros()
      // returns only at the end of the input, and the bytes already made are still returned.
      if (ended_ && *z_.next_in == 0) {
        skip_zeros();
        break;
      }
      if (ended_) {
        // Members of a gzip file follow each other (as `cat a.gz b.gz` makes).
        if (inflateReset(&z_) != Z_OK) throw Error(name_ + ": the gzip data is damaged");
        ended_ = false;
      }
      // Z_BUF_ERROR only says that no progress was possible; the loop then goes on with fresh
      // input.
      const int status = inflate(&z_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        ended_ = true;
      } else if (status != Z_OK && status != Z_BUF_ERROR) {
        throw Error(name_ + ": the gzip data is damaged (" + (z_.msg != nullptr ? z_.msg : "zlib error") +
                    ")");
      }
    }
    return size - z_.avail_out;
  }

 private:
  // Zero bytes after a member, which gzip ignores when nothing but zeros
  // follows to the end (a block device, a preallocated download).
  void skip_zeros() {
    for (;;) {
      while (z_.avail_in > 0 && *z_.next_in == 0) {
        ++z_.next_in;
        --z_.avail_in;
      }
      // Even a well-formed gzip member is refused once zeros have come before it.
      if (z_.avail_in > 0) throw Error(name_ + ": the gzip data is damaged (zero bytes, then other data)");
      z_.avail_in = static_cast<uInt>(raw_->read(input_.data(), input_.size()));
      z_.next_in = reinterpret_cast<Bytef*>(input_.data());
      if (z_.avail_in == 0) break;
    }
    eof_ = true;
    // Tested only after the zeros are read through, so zeros with other data behind them are
    // reported as damage whatever the setting.
    if (!zeros_)
      throw Error(name_ + ": the gzip data is followed by zero bytes, after which gzip reads nothing");
  }

  std::unique_ptr<ByteSource> raw_;
  std::string name_;
  bool zeros_;
  std::vector<char> input_;
  // Zeroed so that zlib uses its own allocator. zlib's state points back to this struct, which
  // must stay at its address.
  z_stream z_{};
  bool eof_ = false;
  bool ended_ = false;
};

// The window log that allows windows of `bytes`: zstd's limits are powers
// of two.
int window_log_for(std::uint64_t bytes) {
  const ZSTD_bounds bounds = ZSTD_dParam_getBounds(ZSTD_d_windowLogMax);
  // For 100000000 bytes the log is 27 (134217728), as 2^26 is 67108864. Sizes outside zstd's
  // bounds get the nearest bound.
  int log = bounds.lowerBound;
  while (log < bounds.upperBound && (std::uint64_t{1} << log) < bytes) ++log;
  return log;
}

// The window a zstd frame header at `p` asks for (RFC 8878, 3.1.1.1), or 0
// when the header is not all there.
std::uint64_t frame_window(const unsigned char* p, std::size_t size) {
  if (size < 6) return 0;
  const unsigned descriptor = p[4];
  if ((descriptor & 0x20U) == 0) {
    const unsigned w = p[5];
    // The upper five bits are an exponent, the lower three add eighths: 0x5B gives 2^21 + 3 *
    // 262144 = 2883584.
    const std::uint64_t base = std::uint64_t{1} << (10U + (w >> 3U));
    return base + base / 8 * (w & 7U);
  }
  // A single segment: the window is the content size.
  static constexpr std::size_t kDictBytes[] = {0, 1, 2, 4};
  static constexpr std::size_t kSizeBytes[] = {1, 2, 4, 8};
  // No window byte is present here, so the dictionary id, if any, starts at byte 5 and the content
  // size follows it.
  const std::size_t at = 5 + kDictBytes[descriptor & 3U];
  const std::size_t n = kSizeBytes[descriptor >> 6U];
  if (size < at + n) return 0;
  std::uint64_t content = 0;
  // Little-endian, so read from the last byte down. Two-byte sizes are stored less 256: bytes 10
  // 27 (hex) are 10000 and mean 10256.
  for (std::size_t k = n; k-- > 0;) content = content << 8U | p[at + k];
  return n == 2 ? content + 256 : content;
}

// As zstd's command puts it: --memory in whole MB, rounded up.
// A frame header may claim any 64-bit window: beyond zstd's largest window
// log no option allows it.
std::string allow_advice(std::uint64_t window) {
  const int most = ZSTD_dParam_getBounds(ZSTD_d_windowLogMax).upperBound;
  int log = 0;
  while (log < most && (std::uint64_t{1} << log) < window) ++log;
  // The loop may have stopped at the largest log with the window still not covered.
  if ((std::uint64_t{1} << log) < window) return "no zstd window is that large";
  const std::uint64_t mib = std::uint64_t{1} << 20;
  // A window of 150000000 bytes gives --long=28 and, from 143.05 rounded up, --memory=144MB.
  const std::uint64_t mb = window / mib + (window % mib != 0 ? 1 : 0);
  return "zstd allows it with --long=" + std::to_string(log) + " or --memory=" + std::to_string(mb) + "MB";
}

class ZstdSource final : public ByteSource {
 public:
  ZstdSource(std::unique_ptr<ByteSource> raw, std::string name, std::uint64_t memory)
      : raw_(std::move(raw)),
        name_(std::move(name)),
        memory_(std::uint64_t{1} << window_log_for(memory)),
        input_(ZSTD_DStreamInSize()),
        z_(ZSTD_createDCtx()) {
    if (z_ == nullptr) throw Error("cannot read " + name_ + ": zstd cannot start");
    // Frames that ask for larger windows are refused, not allocated.
    ZSTD_DCtx_setParameter(z_, ZSTD_d_windowLogMax, window_log_for(memory));
  }
  ~ZstdSource() override { ZSTD_freeDCtx(z_); }

  std::size_t read(char* out, std::size_t size) override {
    ZSTD_outBuffer o{out, size, 0};
    while (o.pos < o.size) {
      if (in_.pos == in_.size && !eof_) {
        in_ = {input_.data(), raw_->read(input_.data(), input_.size()), 0};
        eof_ = in_.size == 0;
      }
      if (in_.pos == in_.size && eof_) {
        if (!frame_done_) throw Error(name_ + ": the zstd data is cut short");
        break;
      }
      // Both are saved before the call, which moves in_.pos: after an error, too_large() needs the
      // place where the header began.
      const std::size_t frame = in_.pos;
      const bool starts = frame_done_;
      const std::size_t left = ZSTD_decompressStream(z_, &o, &in_);
      if (ZSTD_isError(left)) {
        if (ZSTD_getErrorCode(left) == ZSTD_error_frameParameter_windowTooLarge) too_large(starts, frame);
        throw Error(name_ + ": the zstd data is damaged (" + ZSTD_getErrorName(left) + ")");
      }
      // 0 means that the frame is decoded and all its output handed over; any other value leaves
      // it open, and input ending then is an error.
      frame_done_ = left == 0;
    }
    return o.pos;
  }

 private:
  // What zstd's command says of such a frame, and how it allows it.
  [[noreturn]] void too_large(bool starts, std::size_t frame) const {
    // A header begun in an earlier input can't be read back from here, so its window is reported
    // as unknown (0).
    const std::uint64_t window =
        starts ? frame_window(static_cast<const unsigned char*>(in_.src) + frame, in_.size - frame) : 0;
    if (window == 0) {
      throw ZstdWindowTooLarge(name_ + ": the zstd data needs a window larger than the maximum (" +
                                   std::to_string(memory_) + " bytes)",
                               "", 0);
    }
    throw ZstdWindowTooLarge(name_ + ": the zstd data needs a window larger than the maximum (" +
                                 std::to_string(window) + " > " + std::to_string(memory_) + " bytes)",
                             allow_advice(window), window);
  }

  std::unique_ptr<ByteSource> raw_;
  std::string name_;
  // The limit in force, the caller's figure brought to a power of two, as the messages show it.
  std::uint64_t memory_;
  std::vector<char> input_;
  ZSTD_DCtx* z_;
  ZSTD_inBuffer in_{nullptr, 0, 0};
  bool eof_ = false;
  // True at first, so that the first frame counts as a start.
  bool frame_done_ = true;
};

}  // namespace

Compression compression_of(std::string_view b) {
  if (b.size() >= 2 && b[0] == '\x1f' && b[1] == '\x8b') return Compression::gzip;
  if (b.size() >= 4 && b.substr(0, 4) == std::string_view("\x28\xb5\x2f\xfd", 4)) return Compression::zstd;
  // A skippable frame (0x184D2A50 to 0x184D2A5F), as pzstd writes first.
  if (b.size() >= 4 && (static_cast<unsigned char>(b[0]) & 0xF0U) == 0x50 && b.substr(1, 3) == "\x2a\x4d\x18")
    return Compression::zstd;
  return Compression::none;
}

// Plain data gives "none".
std::string_view compression_name(Compression c) {
  return c == Compression::gzip ? "gzip" : c == Compression::zstd ? "zstd" : "none";
}

std::unique_ptr<ByteSource> file_source(const ReadOnlyFile& file) {
  return std::make_unique<FileSource>(file);
}

// The stream is held by reference and must outlive the source.
std::unique_ptr<ByteSource> istream_source(std::istream& in, std::string name) {
  return std::make_unique<IstreamSource>(in, std::move(name));
}

std::unique_ptr<ByteSource> memory_source(std::string_view bytes) {
  return std::make_unique<MemorySource>(bytes);
}

std::unique_ptr<ByteSource> decompressed(std::unique_ptr<ByteSource> raw, const std::string& name,
                                         DecompressLimits limits) {
  std::string head(4, '\0');
  std::size_t got = 0;
  // A source may give fewer bytes than asked for before its end, so one short read doesn't settle
  // the format.
  while (got < head.size()) {
    const std::size_t n = raw->read(head.data() + got, head.size() - got);
    if (n == 0) break;
    got += n;
  }
  // Drops the filler after short input, which would otherwise be passed on as data.
  head.resize(got);
  // Must come before `head` is moved from below.
  const Compression c = compression_of(head);
  auto peeked = std::make_unique<PeekedSource>(std::move(raw), std::move(head));
  if (c == Compression::gzip) return std::make_unique<GzipSource>(std::move(peeked), name, limits.gzip_zeros);
  if (c == Compression::zstd)
    return std::make_unique<ZstdSource>(std::move(peeked), name, limits.zstd_memory);
  // Plain data keeps the wrapper too, as its first bytes have already left the raw source.
  return peeked;
}

}  // namespace zolt::detail
