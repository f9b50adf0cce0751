// SPDX-License-Identifier: MIT
// A build without libgcrypt: every hash is refused, saying why.
#include "sha256.h"
#include "zolt/error.h"

namespace zolt::tool {

struct Sha256::State {};

Sha256::Sha256() {
  throw Error("cannot hash: this zolt was built without libgcrypt, which makes the SHA-256");
}
Sha256::~Sha256() = default;
void Sha256::update(const char*, std::size_t) {}
std::string Sha256::hex() { return {}; }

}  // namespace zolt::tool
