// SPDX-License-Identifier: MIT
#include <gcrypt.h>

#include <mutex>

#include "sha256.h"
#include "zolt/error.h"

namespace zolt::tool {

namespace {

// libgcrypt asks to be set up once before its first use; hashing needs no
// secure memory.
void set_up_library() {
  static std::once_flag once;
  std::call_once(once, [] {
    // This call also initializes the library, so it comes before the other calls. A throw leaves
    // the once_flag unset, and the next constructor tries again.
    if (gcry_check_version(GCRYPT_VERSION) == nullptr)
      throw Error("cannot hash: libgcrypt is older than its header");
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    // Ends the set-up, so every setting must come before it.
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  });
}

}  // namespace

struct Sha256::State {
  gcry_md_hd_t handle = nullptr;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  set_up_library();
  if (const gcry_error_t e = gcry_md_open(&state_->handle, GCRY_MD_SHA256, 0); e != 0) {
    throw Error(std::string("cannot hash: ") + gcry_strerror(e));
  }
}

Sha256::~Sha256() { gcry_md_close(state_->handle); }

void Sha256::update(const char* data, std::size_t size) { gcry_md_write(state_->handle, data, size); }

std::string Sha256::hex() {
  // Reading finalizes the hash. The bytes belong to the handle and last only until it is closed,
  // hence the copy into text.
  const unsigned char* digest = gcry_md_read(state_->handle, GCRY_MD_SHA256);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t n = 0; n < 32; ++n) {
    // High half first: byte 0xa7 gives "a7".
    text += kDigits[digest[n] >> 4];
    text += kDigits[digest[n] & 15];
  }
  return text;
}

}  // namespace zolt::tool
