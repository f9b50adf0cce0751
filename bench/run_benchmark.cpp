// SPDX-License-Identifier: MIT
// Whole runs against the limits of the machine, on a disk folder and a tmpfs
// folder, on two CPUs and on all of them, in one interleaved run:
//
// - `zolt generate -t I -n 5000 -q` (2.69 GB in ten files) and
//   ZOLT_instance_I_5000 against two write limits: the same byte counts
//   written with plain write(2) calls from a ready 1 MiB buffer by one
//   thread, file after file, and by T threads each writing whole files
//   (T = the CPUs, at most the ten files);
// - one instance of 20,000 points (`-s 1 -i 1`, 4.6 GB) against one thread
//   writing its byte count the same way;
// - `zolt verify` of a 269 MB file against a plain read(2) of it.
//
// Every round runs each contestant in turn, the order rotating from round to
// round, each writer in a fresh folder and each contestant only after a
// sync(), so that no run pays for the dirty pages of an earlier one. Ratios
// are taken within a round, so a change in the machine's load between
// rounds does not pass for a change of the program. The table gives the
// medians and the spread (lowest to highest) of the rounds; the same
// figures go to a CSV file for the chart of the docs. It also times the
// start of `zolt generate` for a 2-point instance, the peak memory, and one
// run of a naive build that formats every line with fprintf.
//
// Usage: zolt_bench_runs [--rounds R] [--disk FOLDER] [--tmpfs FOLDER]
//                        [--cpus LIST] [--naive-rounds R] [--csv FILE]
//                        [--zolt PROGRAM] [--program PROGRAM]
//                        [--before-zolt PROGRAM --before-program PROGRAM]
// --zolt and --program measure other builds of the two the same way; the
// --before pair adds an earlier build's to every round, interleaved with the
// rest, and a table of both.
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
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Sample {
  double seconds = 0;
  double peak_mib = 0;
};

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
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string number(double x, const char* format = "%.2f") {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, x);
  return buffer;
}

// "1.23 (1.20-1.31)": the median and the spread of the rounds.
std::string spread(const std::vector<double>& v) {
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return number(median(v)) + " (" + number(*lo) + "-" + number(*hi) + ")";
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

cpu_set_t parse_cpus(const std::string& list, const cpu_set_t& all) {
  cpu_set_t two;
  CPU_ZERO(&two);
  if (!list.empty()) {
    for (std::size_t at = 0; at < list.size();) {
      const std::size_t comma = std::min(list.find(',', at), list.size());
      CPU_SET(std::stoi(list.substr(at, comma - at)), &two);
      at = comma + 1;
    }
    return two;
  }
  for (int c = 0, taken = 0; c < CPU_SETSIZE && taken < 2; ++c) {
    if (CPU_ISSET(c, &all)) {
      CPU_SET(c, &two);
      ++taken;
    }
  }
  return two;
}

struct Options {
  int rounds = 5;
  int naive_rounds = 1;
  fs::path disk = fs::current_path() / "bench-work";
  fs::path tmpfs = "/dev/shm/zolt-bench";
  std::string cpus;  // the two CPUs; the first two of this process's by default
  fs::path csv = "bench.csv";
  std::string zolt = ZOLT_CLI;
  std::string program = ZOLT_PROGRAM;
  std::string before_zolt;  // an earlier build, measured beside; "" for none
  std::string before_program;
};

// The contestants of a setting, by name, each with its seconds by round.
enum Who {
  limit,
  limit_threads,
  program,
  generate,
  limit_20000,
  generate_20000,
  read,
  verify,
  kNow,  // the earlier build's, when measured:
  before_program = kNow,
  before_generate,
  before_generate_20000,
  before_verify,
  kWho
};

struct Setting {
  std::string kind;  // "disk" or "tmpfs"
  fs::path base;
  cpu_set_t cpus;
  int cpu_count = 0;
  bool two = false;
  std::vector<double> seconds[kWho];
  double peak[kWho] = {};

  // The ratio of `a` to `b` round by round.
  std::vector<double> ratio(Who a, Who b) const {
    std::vector<double> r;
    for (std::size_t n = 0; n < seconds[a].size() && n < seconds[b].size(); ++n)
      r.push_back(seconds[a][n] / seconds[b][n]);
    return r;
  }
  // "ext4 disk", but "tmpfs" once.
  std::string folder() const {
    std::string f = file_system(base);
    return f == kind ? f : f + " " + kind;
  }
};

class Bench {
 public:
  explicit Bench(Options o) : o_(std::move(o)) {}

  int main() {
    cpu_set_t all;
    sched_getaffinity(0, sizeof all, &all);
    const cpu_set_t two = parse_cpus(o_.cpus, all);
    prepare_folders(all, two);
    measure_sizes(all);
    std::vector<Setting> settings;
    for (const auto& [kind, base] : {std::pair{"disk", o_.disk}, std::pair{"tmpfs", o_.tmpfs}}) {
      for (const cpu_set_t* set : {&two, static_cast<const cpu_set_t*>(&all)}) {
        Setting s;
        s.kind = kind;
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
    write_csv(settings);
    fs::remove_all(o_.disk);
    fs::remove_all(o_.tmpfs);
    return 0;
  }

 private:
  struct Extras {
    double start_ms = 0;
    double naive = 0;
    double naive_program = 0;
  };

  void prepare_folders(const cpu_set_t& all, const cpu_set_t& two) {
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
    std::printf("Disk folder %s (%s), tmpfs folder %s (%s); two CPUs: %s; %d rounds\n", o_.disk.c_str(),
                file_system(o_.disk).c_str(), o_.tmpfs.c_str(), file_system(o_.tmpfs).c_str(),
                cpu_list(two).c_str(), o_.rounds);
    std::printf("zolt: %s\nprogram: %s\n\n", o_.zolt.c_str(), o_.program.c_str());
    if (file_system(o_.tmpfs) != "tmpfs") std::printf("warning: %s is not on tmpfs\n\n", o_.tmpfs.c_str());
    std::fflush(stdout);
  }

  // The byte counts of the ten files and of the 20,000-point one, for the
  // limits, from untimed runs of the programs measured.
  void measure_sizes(const cpu_set_t& all) {
    const fs::path dir = fresh_folder(o_.tmpfs);
    run({o_.program}, dir, all);
    for (int tt = 1; tt <= 10; ++tt) {
      const auto size = fs::file_size(dir / ("QORI" + std::to_string(tt) + "_5000.txt"));
      sizes_.push_back(std::to_string(size));
      bytes_ += size;
    }
    fs::remove_all(dir);
    const fs::path big = fresh_folder(o_.tmpfs);
    run(generate_20000_args(), big, all);
    bytes_20000_ = fs::file_size(big / "QORI1_20000-s1.txt");
    fs::remove_all(big);
  }

  bool before() const { return !o_.before_zolt.empty() && !o_.before_program.empty(); }
  int contestants() const { return before() ? kWho : kNow; }

  std::vector<std::string> generate_20000_args() const {
    return {o_.zolt, "generate", "-t", "I", "-n", "20000", "-s", "1", "-i", "1", "-q"};
  }

  // One writer run in a fresh folder; the folder is removed after the clock.
  static Sample write_run(const std::vector<std::string>& argv, const fs::path& base, const cpu_set_t& cpus) {
    const fs::path dir = fresh_folder(base);
    sync();
    const Sample s = run(argv, dir, cpus);
    fs::remove_all(dir);
    return s;
  }

  // The command of each contestant of the setting.
  std::vector<std::vector<std::string>> commands(const Setting& s, const std::string& file) const {
    std::vector<std::vector<std::string>> c(kWho);
    c[limit] = {ZOLT_BASELINE};
    c[limit].insert(c[limit].end(), sizes_.begin(), sizes_.end());
    c[limit_threads] = {ZOLT_BASELINE, "--threads", std::to_string(std::min(s.cpu_count, 10))};
    c[limit_threads].insert(c[limit_threads].end(), sizes_.begin(), sizes_.end());
    c[program] = {o_.program};
    c[generate] = {o_.zolt, "generate", "-t", "I", "-n", "5000", "-q"};
    c[limit_20000] = {ZOLT_BASELINE, std::to_string(bytes_20000_)};
    c[generate_20000] = generate_20000_args();
    c[read] = {ZOLT_READ_BASELINE, file};
    c[verify] = {o_.zolt, "verify", file};
    if (!before()) return c;
    c[before_program] = {o_.before_program};
    c[before_generate] = {o_.before_zolt, "generate", "-t", "I", "-n", "5000", "-q"};
    c[before_generate_20000] = generate_20000_args();
    c[before_generate_20000][0] = o_.before_zolt;
    c[before_verify] = {o_.before_zolt, "verify", file};
    return c;
  }

  void measure(Setting& s) {
    std::printf("%s folder, %d CPUs: seconds\n", s.kind.c_str(), s.cpu_count);
    std::printf("%-5s %8s %8s %8s %8s %8s %8s %8s %8s", "round", "limit", "T thr", "program", "zolt",
                "limit20k", "zolt20k", "read", "verify");
    if (before()) std::printf(" %8s %8s %8s %8s", "program0", "zolt0", "zolt20k0", "verify0");
    std::printf("\n");
    const fs::path verify_dir = fresh_folder(s.base);
    run({o_.zolt, "generate", "-t", "I", "-n", "5000", "-i", "1", "-q"}, verify_dir, s.cpus);
    const std::string file = (verify_dir / "QORI1_5000.txt").string();
    const auto command = commands(s, file);
    sync();
    run(command[read], verify_dir, s.cpus);  // the file in the page cache for both

    for (int r = 0; r < o_.rounds; ++r) {
      std::vector<int> order(static_cast<std::size_t>(contestants()));
      for (int w = 0; w < contestants(); ++w) order[static_cast<std::size_t>(w)] = w;
      std::rotate(order.begin(), order.begin() + r % contestants(), order.end());
      for (const int w : order) {
        const bool reads = w == read || w == verify || w == before_verify;
        Sample x;
        if (reads) {
          sync();
          x = run(command[static_cast<std::size_t>(w)], verify_dir, s.cpus);
        } else {
          x = write_run(command[static_cast<std::size_t>(w)], s.base, s.cpus);
        }
        s.seconds[w].push_back(x.seconds);
        s.peak[w] = std::max(s.peak[w], x.peak_mib);
      }
      std::printf("%-5d", r + 1);
      for (int w = 0; w < contestants(); ++w) std::printf(" %8.3f", s.seconds[w].back());
      std::printf("\n");
      std::fflush(stdout);
    }
    fs::remove_all(verify_dir);
    std::printf("\n");
  }

  Extras measure_extras(const cpu_set_t& two, const cpu_set_t& all) const {
    Extras e;
    // The start: a whole run for a 2-point instance, the median of many.
    const fs::path dir = fresh_folder(o_.tmpfs);
    std::vector<double> starts;
    for (int n = 0; n < 41; ++n) {
      starts.push_back(
          run({o_.zolt, "generate", "-t", "I", "-n", "2", "-s", "1", "-i", "1", "-q", "--replace"}, dir, all)
              .seconds *
          1000);
    }
    e.start_ms = median(starts);
    fs::remove_all(dir);
    // The naive build, formatting every line with fprintf (tmpfs, 2 CPUs).
    std::vector<double> naive;
    std::vector<double> programs;
    for (int r = 0; r < o_.naive_rounds; ++r) {
      naive.push_back(write_run({ZOLT_NAIVE}, o_.tmpfs, two).seconds);
      programs.push_back(write_run({o_.program}, o_.tmpfs, two).seconds);
    }
    if (!naive.empty()) {
      e.naive = median(naive);
      e.naive_program = median(programs);
    }
    return e;
  }

  void report(const std::vector<Setting>& settings, const Extras& e) const {
    std::printf(
        "Medians of %d rounds, spread lowest-highest in brackets. One thread: the same %.2f GB written with\n"
        "plain write(2) from a ready 1 MiB buffer, file after file; T threads: T = min(CPUs, 10) threads\n"
        "each writing whole files so; 20,000 points: against one thread writing its %.2f GB so; read: one\n"
        "plain read(2) pass over the 269 MB file.\n\n",
        o_.rounds, static_cast<double>(bytes_) / 1e9, static_cast<double>(bytes_20000_) / 1e9);
    std::printf(
        "| folder, CPUs | one thread | T threads | T threads / one | `zolt generate` / one | `zolt generate` "
        "/ T "
        "threads | program / one | program / `zolt generate` | 20,000 points / one | `zolt verify` / read "
        "|\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Setting& s : settings) {
      std::printf("| %s, %d | %.2f s | %.2f s | %s | %s | %s | %s | %s | %s | %s |\n", s.folder().c_str(),
                  s.cpu_count, median(s.seconds[limit]), median(s.seconds[limit_threads]),
                  spread(s.ratio(limit_threads, limit)).c_str(), spread(s.ratio(generate, limit)).c_str(),
                  spread(s.ratio(generate, limit_threads)).c_str(), spread(s.ratio(program, limit)).c_str(),
                  spread(s.ratio(program, generate)).c_str(),
                  spread(s.ratio(generate_20000, limit_20000)).c_str(),
                  spread(s.ratio(verify, read)).c_str());
    }
    if (before()) report_before(settings);
    report_extras(settings, e);
    report_targets(settings);
  }

  // The earlier build beside this one, each against the same round's limits.
  void report_before(const std::vector<Setting>& settings) const {
    std::printf("\nThe earlier build (%s) and this one, the same rounds:\n\n", o_.before_zolt.c_str());
    std::printf(
        "| folder, CPUs | `zolt generate` / one thread | program / one thread | 20,000 points / one thread | "
        "`zolt verify` / read |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const Setting& s : settings) {
      auto both = [&](Who earlier, Who now, Who base) {
        return spread(s.ratio(earlier, base)) + " → " + spread(s.ratio(now, base));
      };
      std::printf("| %s, %d | %s | %s | %s | %s |\n", s.folder().c_str(), s.cpu_count,
                  both(before_generate, generate, limit).c_str(),
                  both(before_program, program, limit).c_str(),
                  both(before_generate_20000, generate_20000, limit_20000).c_str(),
                  both(before_verify, verify, read).c_str());
    }
  }

  void report_extras(const std::vector<Setting>& settings, const Extras& e) const {
    const double matrix_mib = 5000.0 * 5000.0 * 8 / (1024 * 1024);
    double peak[kWho] = {};
    for (const Setting& s : settings) {
      for (int w = 0; w < kWho; ++w) peak[w] = std::max(peak[w], s.peak[w]);
    }
    std::printf("\nStart of `zolt generate -t I -n 2 -s 1 -i 1`, whole run, median of 41: %.1f ms\n",
                e.start_ms);
    std::printf(
        "Peak memory: program %.1f MiB (matrix %.1f MiB, %.1f%% more); `zolt generate` %.1f MiB for ten "
        "files of "
        "5000 points, %.1f MiB for one of 20000\n",
        peak[program], matrix_mib, 100 * (peak[program] / matrix_mib - 1), peak[generate],
        peak[generate_20000]);
    if (e.naive > 0) {
      std::printf(
          "Naive build with fprintf per line (tmpfs, 2 CPUs): %.2f s, %.1f times the program's %.2f s\n",
          e.naive, e.naive / e.naive_program, e.naive_program);
    }
    peak_program_ = peak[program];
    peak_zolt_ = std::max(peak[generate], peak[generate_20000]);
  }

  // The targets, on tmpfs, each from the medians of the rounds' ratios.
  void report_targets(const std::vector<Setting>& settings) const {
    struct Target {
      const char* what;
      Who a;
      Who b;
      double two;
      double all;
    };
    const Target targets[] = {
        {"zolt generate, ten files / one thread", generate, limit, 0.8, 0.55},
        {"one 20,000-point instance / one thread", generate_20000, limit_20000, 0.85, 0.6},
        {"ZOLT_instance_I_5000 / one thread", program, limit, 1.1, 0.65},
        {"ZOLT_instance_I_5000 / zolt generate", program, generate, 1.1, 1.1},
        {"zolt verify / read", verify, read, 2.0, 0.6},
    };
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("\nTargets (tmpfs):\n");
    for (const Setting& s : settings) {
      if (s.kind != "tmpfs") continue;
      for (const Target& t : targets) {
        const double r = median(s.ratio(t.a, t.b));
        const double at_most = s.two ? t.two : t.all;
        std::printf("  %d CPUs, %s, at most %.2f: %.2f %s\n", s.cpu_count, t.what, at_most, r,
                    verdict(r <= at_most));
      }
    }
    const double matrix_mib = 5000.0 * 5000.0 * 8 / (1024 * 1024);
    std::printf("  program memory within 10%% of the matrix: %s; zolt at most 64 MiB: %s\n",
                verdict(peak_program_ <= 1.1 * matrix_mib), verdict(peak_zolt_ <= 64));
  }

  void write_csv(const std::vector<Setting>& settings) const {
    std::ofstream out(o_.csv);
    out << "# Source: one run of `cmake --workflow --preset bench` (" << o_.rounds << " rounds), "
        << cpu_model()
        << "; ratios to one thread writing the same bytes (zolt verify: to one plain read). Columns: see "
           "docs/figures/make.py.\n";
    out << "contestant,folder,cpus,ratio,low,high\n";
    const std::pair<const char*, std::pair<Who, Who>> rows[] = {
        {"T threads writing whole files", {limit_threads, limit}},
        {"zolt generate", {generate, limit}},
        {"program", {program, limit}},
        {"zolt generate, 20,000 points", {generate_20000, limit_20000}},
        {"zolt verify", {verify, read}},
    };
    for (const Setting& s : settings) {
      for (const auto& [name, pair] : rows) {
        const std::vector<double> r = s.ratio(pair.first, pair.second);
        const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
        // Names hold commas ("zolt generate, 20,000 points"): quoted, as CSV asks.
        out << '"' << name << "\"," << s.folder() << "," << s.cpu_count << "," << number(median(r)) << ","
            << number(*lo) << "," << number(*hi) << "\n";
      }
    }
    std::printf("\nThe figures for the chart: %s\n", fs::absolute(o_.csv).c_str());
  }

  Options o_;
  std::vector<std::string> sizes_;
  std::uintmax_t bytes_ = 0;
  std::uintmax_t bytes_20000_ = 0;
  mutable double peak_program_ = 0;
  mutable double peak_zolt_ = 0;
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
    } else if (arg == "--csv" && has_value) {
      o.csv = argv[++a];
    } else if (arg == "--zolt" && has_value) {
      o.zolt = argv[++a];
    } else if (arg == "--program" && has_value) {
      o.program = argv[++a];
    } else if (arg == "--before-zolt" && has_value) {
      o.before_zolt = argv[++a];
    } else if (arg == "--before-program" && has_value) {
      o.before_program = argv[++a];
    } else {
      std::fprintf(
          stderr,
          "usage: %s [--rounds R] [--disk FOLDER] [--tmpfs FOLDER] [--cpus LIST] [--naive-rounds R] "
          "[--csv FILE] [--zolt PROGRAM] [--program PROGRAM] [--before-zolt PROGRAM --before-program "
          "PROGRAM]\n",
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
