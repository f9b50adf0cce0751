// SPDX-License-Identifier: MIT
// An instance source opened for reading: a regular uncompressed file is
// read at offsets, in stretches on several threads; everything else comes
// as bytes in order, decompressed on the way.
#pragma once

#include <memory>

#include "common/wait_notice.h"
#include "read/byte_source.h"
#include "read/read_only_file.h"
#include "zolt/instance_reader.h"

namespace zolt::detail {

class OpenedSource {
 public:
  // Opens a file or takes a descriptor; throws zolt::Error "cannot read
  // <name>: <reason>". A regular file opened by its name is read with its
  // shared lock held (see wait_notice.h): a writer of it is waited for, after
  // on_wait(name), and the file is then opened again, since the writer may
  // have put a new one in its place.
  explicit OpenedSource(const InstanceSource& source, const WaitNotice& on_wait = {});

  // The file when it is regular and its first bytes are not compressed
  // data; else nullptr.
  const ReadOnlyFile* regular() const { return regular_ ? file_.get() : nullptr; }

  // The bytes in order from where reading begins, decompressed; the source
  // must outlive them. Throws zolt::Error naming the source.
  std::unique_ptr<ByteSource> in_order() const;

  // Whether the source is a path, whose name may tell the instance.
  static bool by_path(const InstanceSource& source);

 private:
  void open_locked(const WaitNotice& on_wait);

  const InstanceSource& source_;
  std::unique_ptr<ReadOnlyFile> file_;
  bool regular_ = false;
};

}  // namespace zolt::detail
