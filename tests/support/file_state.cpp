#include "support/file_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <stdexcept>

#include "support/temp_dir.h"

namespace zolt::test {

std::map<std::string, std::string> folder_state(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> state;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const fs::file_status s = entry.symlink_status();
    std::string what = std::to_string(static_cast<unsigned>(s.permissions())) + " ";
    if (fs::is_symlink(s)) {
      what += "link: " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(s)) {
      what += "file: " + read_file(entry.path());
    } else if (fs::is_directory(s)) {
      what += "folder";
    } else {
      what += "other";
    }
    state[entry.path().filename().string()] = what;
  }
  return state;
}

LockHolder::LockHolder(const std::filesystem::path& path)
    : fd_(open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666)) {
  if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + path.string());
}

LockHolder::~LockHolder() { release(); }

void LockHolder::append(const std::string& text) const {
  if (write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("cannot append");
}

void LockHolder::release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace zolt::test
