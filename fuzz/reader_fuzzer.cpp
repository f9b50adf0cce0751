// libFuzzer target of the instance reader: any bytes give a matrix or a
// zolt::Error, never a crash, a hang or unbounded memory; an accepted text
// gives a well-formed symmetric matrix.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zolt/error.h"
#include "zolt/instance_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const zolt::InstanceMatrix m = zolt::read_instance_text(text, "fuzz");
    if (m.N < 2 || m.weights.size() != static_cast<std::size_t>(m.N) * static_cast<std::size_t>(m.N))
      __builtin_trap();
    for (int i = 0; i < m.N; ++i) {
      if (m(i, i) != 0.0) __builtin_trap();
      for (int j = i + 1; j < m.N; ++j) {
        if (!std::isfinite(m(i, j)) || std::signbit(m(i, j)) != std::signbit(m(j, i)) || m(i, j) != m(j, i)) {
          __builtin_trap();
        }
      }
    }
  } catch (const zolt::Error&) {
  }
  return 0;
}
