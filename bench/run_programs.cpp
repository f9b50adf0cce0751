// Times full runs of ZOLT_instance_I_5000 against the physical limit (the
// same bytes written with plain write(2) calls) and against a naive build
// that formats every line with fprintf. Each round runs the three in turn,
// each in a fresh folder after a sync, so that they meet the same disk.
//
// Usage: zolt_bench_programs [--rounds R] [--dir FOLDER]
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One child process's measurements: wall time from just before the fork until the child is reaped,
// and its peak resident memory.
struct Run {
  double seconds;
  double peak_mib;
};

// args leaves out the program's own name, which is put in front when the command is built. runs
// grows by one entry per round, so the same index in two contestants means the same round.
struct Contestant {
  const char* label;
  std::string program;
  std::vector<std::string> args;
  std::vector<Run> runs;
};

// Pass sizes only for a program that leaves QORI1_5000.txt to QORI10_5000.txt in its folder, since
// file_size throws when one is absent.
Run run_in_fresh_folder(const fs::path& base, const Contestant& c, std::vector<std::uintmax_t>* sizes) {
  std::string pattern = (base / "run-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the folder's name is known only after this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed in " + base.string());
  const fs::path dir = pattern;
  // Flushes earlier writes before the clock starts, so this run is not charged for them.
  sync();
  // These pointers borrow the strings of c, which outlive the exec.
  std::vector<char*> argv{const_cast<char*>(c.program.c_str())};
  for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only the child changes folder, so a relative base keeps its meaning in the parent.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    // _exit leaves the stdio buffers copied from the parent unflushed; exit could print pending
    // output twice. The nonzero status becomes an exception in the parent.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this child alone, so an earlier, larger contestant cannot raise the
  // peak.
  wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(std::string(c.label) + " failed");
  if (sizes != nullptr) {
    sizes->clear();
    for (int tt = 1; tt <= 10; ++tt)
      sizes->push_back(fs::file_size(dir / ("QORI" + std::to_string(tt) + "_5000.txt")));
  }
  fs::remove_all(dir);
  // Linux gives ru_maxrss in KiB, hence the division to MiB.
  return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// Sorts its own copy, leaving the caller's round order intact. An even count averages the middle
// two: 3, 1, 10, 2 gives 2.5. v must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  fs::path base = fs::current_path() / "bench-work";
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--rounds" && a + 1 < argc) {
      // atoi turns text that is no number into 0, and the floor of 1 keeps every median below
      // supplied with a value.
      rounds = std::max(1, std::atoi(argv[++a]));
    } else if (arg == "--dir" && a + 1 < argc) {
      base = argv[++a];
    } else {
      std::fprintf(stderr, "usage: %s [--rounds R] [--dir FOLDER]\n", argv[0]);
      return 2;
    }
  }
  try {
    fs::create_directories(base);
    cpu_set_t cpus;
    sched_getaffinity(0, sizeof cpus, &cpus);
    std::printf("ZOLT_instance_I_5000, %d rounds, %d CPUs, in %s\n\n", rounds, CPU_COUNT(&cpus),
                base.c_str());

    Contestant program{"program", ZOLT_PROGRAM, {}, {}};
    Contestant naive{"fprintf", ZOLT_NAIVE, {}, {}};
    Contestant limit{"write(2)", ZOLT_BASELINE, {}, {}};
    // A first, untimed run gives the byte counts for the baseline.
    std::vector<std::uintmax_t> sizes;
    run_in_fresh_folder(base, program, &sizes);
    std::uintmax_t total = 0;
    for (const std::uintmax_t s : sizes) {
      limit.args.push_back(std::to_string(s));
      total += s;
    }

    std::printf("%-6s %10s %10s %10s %16s %17s\n", "round", "program s", "write(2) s", "fprintf s",
                "program/write", "fprintf/program");
    std::vector<double> over_limit;
    std::vector<double> speedup;
    for (int r = 0; r < rounds; ++r) {
      std::vector<Contestant*> order{&program, &limit, &naive};
      // Round 1 starts with program, round 2 with limit, round 3 with naive, then it repeats, so
      // no contestant always follows the same start.
      std::rotate(order.begin(), order.begin() + r % 3, order.end());
      for (Contestant* c : order) c->runs.push_back(run_in_fresh_folder(base, *c, nullptr));
      const double p = program.runs.back().seconds;
      const double l = limit.runs.back().seconds;
      const double n = naive.runs.back().seconds;
      // Ratios pair times of one round. With program times 3, 6, 4 and limit times 2, 3, 4, their
      // median is 1.5, while the ratio of the medians would be 1.33.
      over_limit.push_back(p / l);
      speedup.push_back(n / p);
      std::printf("%-6d %10.2f %10.2f %10.2f %16.2f %17.1f\n", r + 1, p, l, n, p / l, n / p);
      std::fflush(stdout);
    }
    auto seconds = [](const Contestant& c) {
      std::vector<double> v;
      for (const Run& r : c.runs) v.push_back(r.seconds);
      return median(v);
    };
    // Takes the worst round rather than the median, so a single run above the memory target counts
    // as a miss.
    auto peak = [](const Contestant& c) {
      double m = 0;
      for (const Run& r : c.runs) m = std::max(m, r.peak_mib);
      return m;
    };
    // 5000 x 5000 doubles of 8 bytes come to about 190.7 MiB, which puts the memory target at
    // about 222.7.
    const double matrix_mib = 5000.0 * 5000.0 * 8 / (1024 * 1024);
    std::printf("%-6s %10.2f %10.2f %10.2f %16.2f %17.1f\n\n", "median", seconds(program), seconds(limit),
                seconds(naive), median(over_limit), median(speedup));
    std::printf("bytes written per run: %ju (%.0f MB/s for the program, %.0f MB/s for write(2))\n", total,
                static_cast<double>(total) / 1e6 / seconds(program),
                static_cast<double>(total) / 1e6 / seconds(limit));
    std::printf(
        "peak memory: program %.1f MiB (target %.1f = matrix %.1f + 32), write(2) %.1f MiB, fprintf %.1f "
        "MiB\n",
        peak(program), matrix_mib + 32, matrix_mib, peak(limit), peak(naive));
    // A missed target is only printed; the exit status stays 0.
    std::printf("targets: program/write <= 1.5: %s; fprintf/program >= 12: %s; memory: %s\n",
                median(over_limit) <= 1.5 ? "met" : "MISSED", median(speedup) >= 12 ? "met" : "MISSED",
                peak(program) <= matrix_mib + 32 ? "met" : "MISSED");
    fs::remove_all(base);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zolt_bench_programs: %s\n", e.what());
    return 1;
  }
  return 0;
}
