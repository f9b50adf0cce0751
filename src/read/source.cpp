// SPDX-License-Identifier: MIT
#include "read/source.h"

namespace zolt::detail {

OpenedSource::OpenedSource(const InstanceSource& source) : source_(source) {
  switch (source.kind()) {
    case InstanceSource::Kind::file:
      file_ = std::make_unique<ReadOnlyFile>(source.name());
      break;
    case InstanceSource::Kind::descriptor:
      file_ = std::make_unique<ReadOnlyFile>(source.fd(), source.name());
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

std::unique_ptr<ByteSource> OpenedSource::in_order() const {
  const std::string& name = source_.name();
  switch (source_.kind()) {
    case InstanceSource::Kind::file:
    case InstanceSource::Kind::descriptor:
      return decompressed(file_source(*file_), name);
    case InstanceSource::Kind::stream:
      return decompressed(istream_source(*source_.istream(), name), name);
    case InstanceSource::Kind::text:
      break;
  }
  return decompressed(memory_source(source_.bytes()), name);
}

}  // namespace zolt::detail
