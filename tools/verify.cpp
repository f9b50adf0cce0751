#include "verify.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "zolt/error.h"
#include "zolt/file_names.h"
#include "zolt/fixed_builds.h"
#include "zolt/instance_pairs.h"
#include "zolt/instance_text.h"

namespace zolt::tool {

namespace {

// Where the file leaves the instance, found while streaming.
struct Departure {
  std::uint64_t line;    // 1-based, in the whole file
  std::string expected;  // that line as it should be
  std::string actual;    // as it is, up to the end of the file
  bool ends_early;       // the file ends inside the compared stretch
};

std::string shown(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.size() > 60) line = line.substr(0, 60) + "...";
  return "'" + line + "'";
}

class File {
 public:
  explicit File(const std::string& path) : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) throw_system_error("cannot read", path, errno);
    if (S_ISDIR(st.st_mode)) throw_system_error("cannot read", path, EISDIR);
    size_ = static_cast<std::uint64_t>(st.st_size);
  }
  ~File() { ::close(fd_); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  std::uint64_t size() const { return size_; }

  // Up to `size` bytes from `offset`; fewer only at the end of the file.
  std::size_t read(std::uint64_t offset, char* out, std::size_t size) const {
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::pread(fd_, out + got, size - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw_system_error("cannot read", path_, errno);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got;
  }

  // The line that starts at `offset`, up to its line feed or 200 bytes.
  std::string line_at(std::uint64_t offset) const {
    std::string text(200, '\0');
    text.resize(read(offset, text.data(), text.size()));
    const auto end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end + 1);
  }

 private:
  std::string path_;
  int fd_;
  std::uint64_t size_ = 0;
};

// Compares one copy of the instance with the file from `offset`: its size
// in bytes, or where the file departs from it. The stream stops at the first
// difference.
struct CopyResult {
  std::uint64_t size = 0;
  std::optional<Departure> departure;
};
CopyResult compare_copy(const File& file, std::uint64_t offset, std::uint64_t first_line,
                        const InstanceId& id, unsigned jobs) {
  std::vector<char> actual;
  CopyResult result;
  stream_instance_text(
      id, jobs, [&](const char* expected, std::size_t size, std::uint64_t first_pair, std::uint64_t) {
        actual.resize(size);
        const std::uint64_t at = offset + result.size;
        const std::size_t got = file.read(at, actual.data(), size);
        if (got == size && std::memcmp(expected, actual.data(), size) == 0) {
          result.size += size;
          return true;
        }
        const auto [e, a] = std::mismatch(expected, expected + got, actual.data());
        const auto pos = static_cast<std::size_t>(e - expected);
        const std::size_t start = pos == 0 ? 0 : std::string_view(expected, pos).rfind('\n', pos - 1) + 1;
        const auto line_end = std::find(expected + start, expected + size, '\n');
        Departure& d = result.departure.emplace();
        d.line = first_line + first_pair +
                 static_cast<std::uint64_t>(std::count(expected, expected + start, '\n')) + 1;
        d.expected = std::string(expected + start, line_end + (line_end == expected + size ? 0 : 1));
        d.actual = file.line_at(at + start);
        d.ends_early = pos == got && got < size;
        return false;
      });
  return result;
}

}  // namespace

InstanceId instance_of(const std::string& path, const VerifyOverrides& o) {
  const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  const auto parts = parse_instance_file_name(name, o.prefix);
  std::optional<WeightType> type = o.type;
  std::optional<int> N = o.N;
  std::optional<int> tt = o.tt;
  if (parts) {
    if (!type && parts->prefix == file_prefix(WeightType::I)) type = WeightType::I;
    if (!type && parts->prefix == file_prefix(WeightType::II)) type = WeightType::II;
    if (!N) N = parts->N;
    if (!tt) tt = parts->tt;
  }
  if (!type || !N || !tt || *N < 1 || *tt < 1) {
    throw Error("cannot tell the instance of " + path +
                " from its name; give --type, --points and --instance");
  }
  std::optional<std::uint32_t> seed = o.seed;
  if (!seed) {
    const auto build = find_build(*type, *N);
    if (!build) {
      throw Error("no fixed build has type " + std::string(type_name(*type)) + " with " + std::to_string(*N) +
                  " points; give --seed for " + path);
    }
    seed = build->seed;
  }
  return {*type, *N, *seed, *tt};
}

Verdict verify_file(const std::string& path, const InstanceId& id, unsigned jobs) {
  const File file(path);
  const std::uint64_t lines = pair_count(id.N);
  if (lines == 0) {
    return file.size() == 0 ? Verdict{true, "ok (an instance of one point is empty)"}
                            : Verdict{false, "holds bytes, but an instance of one point is empty"};
  }
  if (file.size() == 0) return {false, "empty (an instance has " + std::to_string(lines) + " lines)"};
  std::uint64_t offset = 0;
  std::uint64_t copies = 0;
  while (offset < file.size()) {
    const CopyResult copy = compare_copy(file, offset, copies * lines, id, jobs);
    if (!copy.departure) {
      offset += copy.size;
      ++copies;
      continue;
    }
    const Departure& d = *copy.departure;
    if (d.ends_early && d.actual.empty()) {
      return {false, "ends after line " + std::to_string(d.line - 1) + "; " + std::to_string(copies) +
                         " whole " + (copies == 1 ? "copy" : "copies") + " and a partial one"};
    }
    if (d.ends_early) {
      return {false, "line " + std::to_string(d.line) + " is cut short: expected " + shown(d.expected) +
                         ", found " + shown(d.actual) + " at the end of the file"};
    }
    return {false, "line " + std::to_string(d.line) + ": expected " + shown(d.expected) + ", found " +
                       shown(d.actual)};
  }
  return {true, "ok (" + std::to_string(copies) + (copies == 1 ? " copy)" : " copies)")};
}

}  // namespace zolt::tool
