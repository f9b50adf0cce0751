// SPDX-License-Identifier: MIT
// SHA-256 of bytes given in pieces, by libgcrypt: the one place that names
// the library, so that another could take its place here alone.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace zolt::tool {

class Sha256 {
 public:
  // Throws zolt::Error when the library cannot make a hash.
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(const char* data, std::size_t size);
  // The digest of all the bytes given, in 64 lower-case hex digits, as
  // sha256sum prints it. Once: nothing is given after it.
  std::string hex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zolt::tool
