// SPDX-License-Identifier: MIT
#include <array>
#include <istream>
#include <streambuf>
#include <string>
#include <utility>

#include "draw/instance_checks.h"
#include "files/whole_copies.h"
#include "read/byte_source.h"
#include "zolt/error.h"
#include "zolt/verify_file.h"

namespace zolt {

namespace {

// The content an append would follow, as a stream for the reader.
class ExistingBuffer final : public std::streambuf {
 public:
  explicit ExistingBuffer(const ExistingContent& existing) : existing_(existing) {}

 private:
  // Refills the whole buffer from offset_, which moves on by what was read, so the reader gets the
  // file front to back in pieces of at most 65536 bytes; a read of 0 bytes is the end.
  int_type underflow() override {
    const std::size_t got = existing_.read_at(offset_, buffer_.data(), buffer_.size());
    offset_ += got;
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    // to_int_type keeps a 0xFF byte, common in compressed data, from being taken for eof().
    return got == 0 ? traits_type::eof() : traits_type::to_int_type(buffer_[0]);
  }

  // Held by reference, so the content must outlive the stream built on this buffer.
  const ExistingContent& existing_;
  std::uint64_t offset_ = 0;
  std::array<char, std::size_t{1} << 16> buffer_{};
};

// Any kind other than zstd maps to gzip, so a kind added to TextCompression needs its own case
// here.
detail::Compression compression_of(TextCompression kind) {
  return kind == TextCompression::zstd ? detail::Compression::zstd : detail::Compression::gzip;
}

void check_compressed_copies(const ExistingContent& existing, const InstanceId& id, TextCompression kind,
                             const std::string& advice) {
  const std::string refusal = "; not appending to it" + advice;
  // Another frame or member after data of another kind (or plain text)
  // would make a file that nothing reads whole.
  std::string head(4, '\0');
  // Cut to the bytes really read, so a 2-byte file is judged by those 2 and not by zero padding.
  head.resize(existing.read_at(0, head.data(), head.size()));
  const detail::Compression found = detail::compression_of(head);
  const std::string_view wanted = detail::compression_name(compression_of(kind));
  if (found != compression_of(kind)) {
    const std::string what = found == detail::Compression::none
                                 ? "data that is not "
                                 : std::string(detail::compression_name(found)) + " data, not ";
    throw Error(existing.path() + " holds " + what + std::string(wanted) + refusal);
  }
  // The buffer counts its own offset from 0, so the bytes read into head are read again here.
  ExistingBuffer buffer(existing);
  std::istream in(&buffer);
  VerifyResult v;
  try {
    v = verify_instance(detail::appended_source(in, existing.path()), id, 1);
  } catch (const Error& e) {
    throw Error(e.what() + refusal);
  }
  // A mismatch can come back as a result instead of an exception; both end in the same refusal.
  if (!v.ok) throw Error(existing.path() + ": " + v.message + refusal);
}

}  // namespace

ExistingCheck whole_compressed_copies_of(const InstanceId& id, TextCompression kind, std::string advice) {
  // A bad id fails here, when the check is made, not later when it runs.
  detail::check_instance_id(id);
  return [id, kind, advice = std::move(advice)](const ExistingContent& existing) {
    check_compressed_copies(existing, id, kind, advice);
  };
}

}  // namespace zolt
