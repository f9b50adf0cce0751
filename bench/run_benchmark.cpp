// SPDX-License-Identifier: MIT
// Whole runs against the limits of the machine, on a disk folder and a tmpfs
// folder, on two CPUs and on all of them:
//
// - ZOLT_instance_I_5000 and `zolt generate -t I -n 5000 -q` (2.69 GB in
//   ten files) against the write limit: the same byte counts written into
//   ten files with plain write(2) calls from a ready 1 MiB buffer, one
//   thread;
// - `zolt verify` of a 269 MB file against a plain read(2) of it.
//
// Every round runs each contestant in turn, the order rotating from round to
// round, each writer in a fresh folder and each contestant only after a
// sync(), so that no run pays for the dirty pages of an earlier one. The
// table gives the medians and the spread (lowest to highest) of the rounds.
// It also times the start of `zolt generate` for a 2-point instance, the
// peak memory, and one run of a naive build that formats every line with
// fprintf.
//
// Usage: zolt_bench_runs [--rounds R] [--disk FOLDER] [--tmpfs FOLDER]
//                        [--cpus LIST] [--naive-rounds R]
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Sample {
  double seconds = 0;
  double user = 0;
  double sys = 0;
  double peak_mib = 0;
};

double rusage_seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs `argv` in `cwd` on `cpus` and waits for it; throws unless it exits 0.
Sample run(const std::vector<std::string>& argv, const fs::path& cwd, const cpu_set_t& cpus) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    // What the contestants print (zolt verify's verdict) is not shown.
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0) _exit(126);
    if (chdir(cwd.c_str()) != 0 || sched_setaffinity(0, sizeof cpus, &cpus) != 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Sample s;
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(argv[0] + std::string(" failed"));
  s.user = rusage_seconds(usage.ru_utime);
  s.sys = rusage_seconds(usage.ru_stime);
  s.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return s;
}

fs::path fresh_folder(const fs::path& base) {
  std::string pattern = (base / "run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a folder in " + base.string());
  return pattern;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// "1.23 (1.20-1.31)": the median and the spread of the rounds.
std::string spread(const std::vector<double>& v, const char* format = "%.2f") {
  auto one = [&](double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, x);
    return std::string(buffer);
  };
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return one(median(v)) + " (" + one(*lo) + "-" + one(*hi) + ")";
}

std::string file_system(const fs::path& dir) {
  struct statfs st {};
  if (statfs(dir.c_str(), &st) != 0) return "?";
  switch (static_cast<unsigned long>(st.f_type)) {
    case 0xEF53:
      return "ext4";
    case 0x01021994:
      return "tmpfs";
    case 0x58465342:
      return "xfs";
    case 0x9123683E:
      return "btrfs";
    case 0x794C7630:
      return "overlayfs";
    default:
      return "other";
  }
}

std::string cpu_model() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown CPU";
}

std::string cpu_list(const cpu_set_t& set) {
  std::string s;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (!CPU_ISSET(c, &set)) continue;
    if (!s.empty()) s += ',';
    s += std::to_string(c);
  }
  return s;
}

struct Options {
  int rounds = 5;
  int naive_rounds = 1;
  fs::path disk = fs::current_path() / "bench-work";
  fs::path tmpfs = "/dev/shm/zolt-bench";
  std::string cpus;  // the two CPUs; the first two of this process's by default
};

struct Setting {
  std::string folder_kind;  // "disk" or "tmpfs"
  fs::path base;
  cpu_set_t cpus;
  int cpu_count;
  bool two;                                                // the two-CPU setting
  std::vector<double> limit, program, zolt, read, verify;  // seconds by round
  std::vector<double> program_ratio, zolt_ratio, verify_ratio;
  double program_peak = 0;
  double zolt_peak = 0;
};

class Bench {
 public:
  explicit Bench(Options o) : o_(std::move(o)) {}

  int main() {
    cpu_set_t all;
    sched_getaffinity(0, sizeof all, &all);
    cpu_set_t two;
    CPU_ZERO(&two);
    if (!o_.cpus.empty()) {
      for (std::size_t at = 0; at < o_.cpus.size();) {
        const std::size_t comma = std::min(o_.cpus.find(',', at), o_.cpus.size());
        CPU_SET(std::stoi(o_.cpus.substr(at, comma - at)), &two);
        at = comma + 1;
      }
    } else {
      for (int c = 0, taken = 0; c < CPU_SETSIZE && taken < 2; ++c) {
        if (CPU_ISSET(c, &all)) {
          CPU_SET(c, &two);
          ++taken;
        }
      }
    }
    fs::create_directories(o_.disk);
    fs::create_directories(o_.tmpfs);
    o_.disk = fs::canonical(o_.disk);
    o_.tmpfs = fs::canonical(o_.tmpfs);
    utsname u{};
    uname(&u);
    std::printf("Machine: %s, %d CPUs, %.1f GiB of memory, Linux %s\n", cpu_model().c_str(), CPU_COUNT(&all),
                static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGE_SIZE)) /
                    (1024.0 * 1024 * 1024),
                u.release);
    std::printf("Disk folder %s (%s), tmpfs folder %s (%s); two CPUs: %s; %d rounds\n\n", o_.disk.c_str(),
                file_system(o_.disk).c_str(), o_.tmpfs.c_str(), file_system(o_.tmpfs).c_str(),
                cpu_list(two).c_str(), o_.rounds);
    if (file_system(o_.tmpfs) != "tmpfs") std::printf("warning: %s is not on tmpfs\n\n", o_.tmpfs.c_str());
    std::fflush(stdout);

    // The byte counts of the ten files, for the write limit, and the file to
    // verify, from untimed runs.
    const fs::path sizes_dir = fresh_folder(o_.tmpfs);
    run({ZOLT_PROGRAM}, sizes_dir, all);
    for (int tt = 1; tt <= 10; ++tt) {
      const auto size = fs::file_size(sizes_dir / ("QORI" + std::to_string(tt) + "_5000.txt"));
      sizes_.push_back(std::to_string(size));
      bytes_ += size;
    }
    fs::remove_all(sizes_dir);

    std::vector<Setting> settings;
    for (const auto& [kind, base] : {std::pair{"disk", o_.disk}, std::pair{"tmpfs", o_.tmpfs}}) {
      for (const cpu_set_t* set : {&two, &all}) {
        Setting s{};
        s.folder_kind = kind;
        s.base = base;
        s.cpus = *set;
        s.cpu_count = CPU_COUNT(set);
        s.two = set == &two;
        settings.push_back(s);
      }
    }
    for (Setting& s : settings) measure(s);
    const Extras extras = measure_extras(two, all);
    report(settings, extras);
    fs::remove_all(o_.disk);
    fs::remove_all(o_.tmpfs);
    return 0;
  }

 private:
  struct Extras {
    double start_ms = 0;
    double peak_5000 = 0;
    double peak_20000 = 0;
    double naive = 0;
    double naive_program = 0;
  };

  // One writer run in a fresh folder; the folder is removed after the clock.
  Sample write_run(const std::vector<std::string>& argv, const fs::path& base, const cpu_set_t& cpus) {
    const fs::path dir = fresh_folder(base);
    sync();
    const Sample s = run(argv, dir, cpus);
    fs::remove_all(dir);
    return s;
  }

  void measure(Setting& s) {
    std::printf("%s folder, %d CPUs\n", s.folder_kind.c_str(), s.cpu_count);
    std::printf("%-6s %9s %9s %9s %9s %9s\n", "round", "write s", "program", "zolt gen", "read s", "verify");
    std::vector<std::string> limit_args{ZOLT_BASELINE};
    limit_args.insert(limit_args.end(), sizes_.begin(), sizes_.end());
    const std::vector<std::string> program_args{ZOLT_PROGRAM};
    const std::vector<std::string> zolt_args{ZOLT_CLI, "generate", "-t", "I", "-n", "5000", "-q"};

    const fs::path verify_dir = fresh_folder(s.base);
    run({ZOLT_CLI, "generate", "-t", "I", "-n", "5000", "-i", "1", "-q"}, verify_dir, s.cpus);
    const std::string file = (verify_dir / "QORI1_5000.txt").string();
    const std::vector<std::string> read_args{ZOLT_READ_BASELINE, file};
    const std::vector<std::string> verify_args{ZOLT_CLI, "verify", file};
    sync();
    run(read_args, verify_dir, s.cpus);  // the file in the page cache for both

    for (int r = 0; r < o_.rounds; ++r) {
      std::vector<std::function<void()>> turns{
          [&] { s.limit.push_back(write_run(limit_args, s.base, s.cpus).seconds); },
          [&] {
            const Sample p = write_run(program_args, s.base, s.cpus);
            s.program.push_back(p.seconds);
            s.program_peak = std::max(s.program_peak, p.peak_mib);
          },
          [&] {
            const Sample z = write_run(zolt_args, s.base, s.cpus);
            s.zolt.push_back(z.seconds);
            s.zolt_peak = std::max(s.zolt_peak, z.peak_mib);
          },
          [&] {
            sync();
            s.read.push_back(run(read_args, verify_dir, s.cpus).seconds);
          },
          [&] {
            sync();
            s.verify.push_back(run(verify_args, verify_dir, s.cpus).seconds);
          },
      };
      std::rotate(turns.begin(), turns.begin() + r % turns.size(), turns.end());
      for (auto& turn : turns) turn();
      s.program_ratio.push_back(s.program.back() / s.limit.back());
      s.zolt_ratio.push_back(s.zolt.back() / s.limit.back());
      s.verify_ratio.push_back(s.verify.back() / s.read.back());
      std::printf("%-6d %9.2f %9.2f %9.2f %9.3f %9.3f\n", r + 1, s.limit.back(), s.program.back(),
                  s.zolt.back(), s.read.back(), s.verify.back());
      std::fflush(stdout);
    }
    fs::remove_all(verify_dir);
    std::printf("\n");
  }

  Extras measure_extras(const cpu_set_t& two, const cpu_set_t& all) {
    Extras e;
    // The start: a whole run for a 2-point instance, the median of many.
    const fs::path dir = fresh_folder(o_.tmpfs);
    std::vector<double> starts;
    for (int n = 0; n < 41; ++n) {
      starts.push_back(
          run({ZOLT_CLI, "generate", "-t", "I", "-n", "2", "-s", "1", "-i", "1", "-q", "--replace"}, dir, all)
              .seconds *
          1000);
    }
    e.start_ms = median(starts);
    fs::remove_all(dir);
    // Memory flat in N: one instance of 5000 and of 20000 points.
    e.peak_5000 =
        write_run({ZOLT_CLI, "generate", "-t", "I", "-n", "5000", "-i", "1", "-q"}, o_.tmpfs, all).peak_mib;
    e.peak_20000 =
        write_run({ZOLT_CLI, "generate", "-t", "I", "-n", "20000", "-s", "1", "-i", "1", "-q"}, o_.tmpfs, all)
            .peak_mib;
    // The naive build, formatting every line with fprintf (tmpfs, 2 CPUs).
    std::vector<double> naive;
    std::vector<double> program;
    for (int r = 0; r < o_.naive_rounds; ++r) {
      naive.push_back(write_run({ZOLT_NAIVE}, o_.tmpfs, two).seconds);
      program.push_back(write_run({ZOLT_PROGRAM}, o_.tmpfs, two).seconds);
    }
    if (!naive.empty()) {
      e.naive = median(naive);
      e.naive_program = median(program);
    }
    return e;
  }

  void report(const std::vector<Setting>& settings, const Extras& e) const {
    std::printf(
        "Medians of %d rounds, spread lowest-highest in brackets; limit: the same %.2f GB written with\n"
        "plain write(2) from a ready 1 MiB buffer, one thread; read: one plain read(2) pass over the\n"
        "269 MB file.\n\n",
        o_.rounds, static_cast<double>(bytes_) / 1e9);
    std::printf(
        "| folder, CPUs | limit | program | program / limit | `zolt generate` | `zolt generate` / limit "
        "| read | `zolt verify` | `zolt verify` / read |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const Setting& s : settings) {
      // "ext4 disk", but "tmpfs" once: the kind adds nothing to a file system of that name.
      std::string folder = file_system(s.base);
      if (folder != s.folder_kind) folder += " " + s.folder_kind;
      std::printf("| %s, %d | %.2f s | %.2f s | %s | %.2f s | %s | %.3f s | %.3f s | %s |\n", folder.c_str(),
                  s.cpu_count, median(s.limit), median(s.program), spread(s.program_ratio).c_str(),
                  median(s.zolt), spread(s.zolt_ratio).c_str(), median(s.read), median(s.verify),
                  spread(s.verify_ratio).c_str());
    }
    const double matrix_mib = 5000.0 * 5000.0 * 8 / (1024 * 1024);
    double program_peak = 0;
    double zolt_peak = 0;
    for (const Setting& s : settings) {
      program_peak = std::max(program_peak, s.program_peak);
      zolt_peak = std::max(zolt_peak, s.zolt_peak);
    }
    std::printf("\nStart of `zolt generate -t I -n 2 -s 1 -i 1`, whole run, median of 41: %.1f ms\n",
                e.start_ms);
    std::printf(
        "Peak memory: program %.1f MiB (matrix %.1f MiB + 32 = %.1f); `zolt generate` %.1f MiB for ten files "
        "of 5000 points, %.1f MiB for one of 5000, %.1f MiB for one of 20000\n",
        program_peak, matrix_mib, matrix_mib + 32, zolt_peak, e.peak_5000, e.peak_20000);
    if (e.naive > 0) {
      std::printf(
          "Naive build with fprintf per line (tmpfs, 2 CPUs): %.2f s, %.1f times the program's %.2f s\n",
          e.naive, e.naive / e.naive_program, e.naive_program);
    }

    // The targets, each from the medians of the rounds.
    auto find = [&](const std::string& kind, bool two) -> const Setting& {
      for (const Setting& s : settings) {
        if (s.folder_kind == kind && s.two == two) return s;
      }
      return settings.front();
    };
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    const Setting& tmpfs2 = find("tmpfs", true);
    const Setting& tmpfs_all = find("tmpfs", false);
    std::printf("\nTargets:\n");
    std::printf("  tmpfs, 2 CPUs, at most 1.3 times the limit: program %.2f %s, zolt generate %.2f %s\n",
                median(tmpfs2.program_ratio), verdict(median(tmpfs2.program_ratio) <= 1.3),
                median(tmpfs2.zolt_ratio), verdict(median(tmpfs2.zolt_ratio) <= 1.3));
    // Each round's ratio is taken against the limit of the same round and
    // CPUs, so the comparison does not take a change in the machine's load
    // between the settings for a change in the program.
    std::printf(
        "  tmpfs, all CPUs never slower than 2 (against the limit): program %.2f vs %.2f %s, zolt generate "
        "%.2f vs %.2f %s\n",
        median(tmpfs_all.program_ratio), median(tmpfs2.program_ratio),
        verdict(median(tmpfs_all.program_ratio) <= median(tmpfs2.program_ratio)),
        median(tmpfs_all.zolt_ratio), median(tmpfs2.zolt_ratio),
        verdict(median(tmpfs_all.zolt_ratio) <= median(tmpfs2.zolt_ratio)));
    for (const bool two : {true, false}) {
      const Setting& d = find("disk", two);
      std::printf("  disk, %d CPUs, at most 1.1 times the limit: program %.2f %s, zolt generate %.2f %s\n",
                  d.cpu_count, median(d.program_ratio), verdict(median(d.program_ratio) <= 1.1),
                  median(d.zolt_ratio), verdict(median(d.zolt_ratio) <= 1.1));
    }
    for (const char* kind : {"disk", "tmpfs"}) {
      const Setting& s = find(kind, true);
      std::printf("  zolt verify on 2 CPUs (%s), at most 2 times a plain read: %.2f %s\n", kind,
                  median(s.verify_ratio), verdict(median(s.verify_ratio) <= 2.0));
    }
    std::printf("  start of zolt generate under 5 ms: %.1f ms %s\n", e.start_ms, verdict(e.start_ms < 5.0));
    std::printf(
        "  program memory at most the matrix + 32 MiB: %s; zolt flat in N (20000 within 8 MiB of 5000): %s\n",
        verdict(program_peak <= matrix_mib + 32), verdict(e.peak_20000 <= e.peak_5000 + 8));
  }

  Options o_;
  std::vector<std::string> sizes_;
  std::uintmax_t bytes_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    const bool has_value = a + 1 < argc;
    if (arg == "--rounds" && has_value) {
      o.rounds = std::max(1, std::atoi(argv[++a]));
    } else if (arg == "--naive-rounds" && has_value) {
      o.naive_rounds = std::max(0, std::atoi(argv[++a]));
    } else if (arg == "--disk" && has_value) {
      o.disk = argv[++a];
    } else if (arg == "--tmpfs" && has_value) {
      o.tmpfs = argv[++a];
    } else if (arg == "--cpus" && has_value) {
      o.cpus = argv[++a];
    } else {
      std::fprintf(
          stderr,
          "usage: %s [--rounds R] [--disk FOLDER] [--tmpfs FOLDER] [--cpus LIST] [--naive-rounds R]\n",
          argv[0]);
      return 2;
    }
  }
  try {
    return Bench(o).main();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zolt_bench_runs: %s\n", e.what());
    return 1;
  }
}
