// SPDX-License-Identifier: MIT
#include "read/source.h"

#include <cerrno>
#include <utility>

#include "common/file_lock.h"
#include "common/system_error.h"
#include "zolt/error.h"

namespace zolt {

InstanceSource InstanceSource::file(std::string path) {
  InstanceSource s(Kind::file, std::move(path));
  return s;
}

InstanceSource InstanceSource::descriptor(int fd, std::string name) {
  InstanceSource s(Kind::descriptor, std::move(name));
  s.fd_ = fd;
  return s;
}

InstanceSource InstanceSource::stream(std::istream& in, std::string name) {
  InstanceSource s(Kind::stream, std::move(name));
  s.in_ = &in;
  return s;
}

InstanceSource InstanceSource::text(std::string_view bytes, std::string name) {
  InstanceSource s(Kind::text, std::move(name));
  s.bytes_ = bytes;
  return s;
}

InstanceSource detail::appended_source(std::istream& in, std::string name) {
  InstanceSource s = InstanceSource::stream(in, std::move(name));
  s.gzip_zeros_ = false;
  return s;
}

}  // namespace zolt

namespace zolt::detail {

OpenedSource::OpenedSource(const InstanceSource& source, const WaitNotice& on_wait) : source_(source) {
  switch (source.kind_) {
    case InstanceSource::Kind::file:
      open_locked(on_wait);
      break;
    case InstanceSource::Kind::descriptor:
      file_ = std::make_unique<ReadOnlyFile>(source.fd_, source.name());
      break;
    case InstanceSource::Kind::stream:
    case InstanceSource::Kind::text:
      return;
  }
  if (!file_->regular()) return;
  // Read at an offset: a stream made of the file later still starts where
  // reading begins.
  char head[4];
  const std::size_t n = file_->read_at(file_->start(), head, sizeof head);
  regular_ = compression_of({head, n}) == Compression::none;
}

void OpenedSource::open_locked(const WaitNotice& on_wait) {
  // Each round waits for a writer, so a few rounds are all a file that is
  // written again and again needs.
  constexpr int kRounds = 100;
  for (int round = 0;; ++round) {
    file_ = std::make_unique<ReadOnlyFile>(source_.name());
    if (!file_->regular()) return;
    const int err = detail::try_lock(file_->fd(), detail::fs::LockKind::shared);
    if (err == 0) return;
    if (err != EWOULDBLOCK) detail::throw_system_error("cannot lock", source_.name(), err);
    if (round == kRounds) throw Error(source_.name() + " is being written by another run again and again");
    // What the file holds and its size are known only once the writer is
    // done: it is opened again then.
    take_lock(file_->fd(), detail::fs::LockKind::shared, source_.name(), round == 0 ? on_wait : WaitNotice{});
    file_.reset();
  }
}

bool OpenedSource::by_path(const InstanceSource& source) {
  return source.kind_ == InstanceSource::Kind::file;
}

std::unique_ptr<ByteSource> OpenedSource::in_order() const {
  const std::string& name = source_.name();
  const DecompressLimits limits{source_.zstd_memory_, source_.gzip_zeros_};
  switch (source_.kind_) {
    case InstanceSource::Kind::file:
    case InstanceSource::Kind::descriptor:
      return decompressed(file_source(*file_), name, limits);
    case InstanceSource::Kind::stream:
      return decompressed(istream_source(*source_.in_, name), name, limits);
    case InstanceSource::Kind::text:
      break;
  }
  return decompressed(memory_source(source_.bytes_), name, limits);
}

}  // namespace zolt::detail
