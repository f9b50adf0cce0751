// SPDX-License-Identifier: MIT
// zolt: instances on demand, and checks of the instance files people hold.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "builds.h"
#include "common/file_system.h"
#include "console.h"
#include "decimal.h"
#include "files/report_failure.h"
#include "files/signal_guard.h"
#include "files/standard_streams.h"
#include "generate.h"
#include "instance_set.h"
#include "jobs.h"
#include "manifest.h"
#include "output.h"
#include "score.h"
#include "stats.h"
#include "verify.h"
#include "zolt/compressed_text.h"
#include "zolt/error.h"
#include "zolt/file_names.h"
#include "zolt/fixed_builds.h"
#include "zolt/instance_reader.h"
#include "zolt/instance_stats.h"
#include "zolt/make_instance.h"
#include "zolt/subset_score.h"
#include "zolt/verify_file.h"
#include "zolt/version.h"
#include "zstd_memory.h"

namespace {

using zolt::tool::print;

// Parses the command line into one Cli object and runs the subcommand it names. main() prepares
// the streams and the signal guard, run() parses, and a run_ function checks the option values,
// calls the library and prints the result. A wrong call found after parsing travels as a Usage
// exception to run(), which ends it with status 2. In stats, score and verify a listed file that
// fails is told by fail() and sets status 1 while the files after it go on. Other exceptions reach
// main().
constexpr int kUsage = 2;
constexpr const char* kSubcommands = "generate, manifest, verify, builds, stats, score and help";

// Serves the type options twice. IsMember() checks the word against the keys without regard to
// case and, used through transform(), rewrites it to the key's own spelling. That is why
// kTypes.at() finds the type later, whatever case was typed.
const std::map<std::string, zolt::WeightType> kTypes = [] {
  std::map<std::string, zolt::WeightType> types;
  for (const zolt::WeightTypeName& t : zolt::kWeightTypeNames) types.emplace(t.name, t.type);
  return types;
}();

// One line on standard error, as zolt: ...
int fail(int status, const std::string& message) {
  std::fprintf(stderr, "zolt: %s\n", message.c_str());
  return status;
}

// Whole numbers in decimal only. The option parser would read "010" as
// octal and "0x10" as hexadecimal; the canonical text it gets instead
// leaves it nothing to guess.
CLI::Validator decimal(std::uint64_t low, std::uint64_t high) {
  // An empty return accepts the word; other text is the error shown. check.text plays both parts:
  // the message when ok is false, the canonical number when it is true. The rewriting takes effect
  // because the options add this with transform(); CLI11's check() would discard the changed text.
  // The bounds are captured by value because the validator outlives this call.
  return CLI::Validator(
      [low, high](std::string& text) {
        auto check = zolt::tool::check_decimal(text, low, high);
        if (!check.ok) return check.text;
        text = check.text;
        return std::string();
      },
      "", "decimal");
}

// -j, with one meaning in every subcommand: at most JOBS threads, 0 for one
// per CPU this process may use; without it one per CPU, at most 32.
struct JobsOption {
  unsigned value = 0;
  // Set by add_to(), which therefore has to run before cap() reads it.
  CLI::Option* option = nullptr;

  void add_to(CLI::App* sub, const std::string& what) {
    option =
        sub->add_option("-j,--jobs", value,
                        what + ": at most this many, 0 for one per CPU this process may use (default: " +
                            "one per CPU, at most " + std::to_string(zolt::tool::kDefaultThreadCap) + ")")
            ->transform(decimal(0, 1024));
  }
  unsigned cap() const {
    // value is 0 both without -j and for -j 0, so the option's count tells the two apart: nullopt
    // leads to the default cap, 0 to one thread per usable CPU.
    return zolt::tool::thread_cap(option->count() > 0 ? std::optional(value) : std::nullopt);
  }
};

// --long and --memory of a subcommand that reads files, as zstd -d takes
// them: the largest window a zstd frame may ask for.
struct ZstdWindow {
  // Both stay text until window_bytes() reads them, so that a bad one gets a message of its own;
  // empty means the option was not given.
  std::string long_log;
  std::string memory;

  void add_to(CLI::App* sub) {
    // The {27} is what CLI11 stores for a bare --long. As a flag it takes a value only after an
    // equals sign, so in "--long a.zst" the file name stays a file name.
    sub->add_flag("--long{27}", long_log,
                  "Allow zstd frames windows of 2^N bytes, as zstd -d --long=N does (N from 10 to 31; "
                  "without N, 27)");
    sub->add_option("--memory", memory,
                    "Allow zstd frames windows of SIZE bytes, as zstd -d --memory=SIZE does (such as 1024MB; "
                    "K, KB, KiB, M, MB, MiB; default 128MB)");
  }
};

// CLI11 is bound to these members by reference and writes them during the parse, and one callback
// captures this, so the object has to stay where it was built until the parse is over. The run_
// functions then read the members, and the types holding raw text are turned into library values
// there.
struct Cli {
  CLI::App app{"zolt: reproducible signed-weight complete-graph instances", "zolt"};
  // The parser fills the plain fields directly (N, folder, prefix, level and the flags);
  // run_generate() sets the ones that need checking or a lookup, such as type, seed, instances and
  // compression.
  zolt::tool::GenerateOptions gen;
  std::uint32_t seed = 0;
  std::string instances = "1-10";
  std::string part;
  // Options kept as pointers are the ones whose count() is asked later: the variable alone cannot
  // tell a value that was typed from the default it started with, such as --seed 0 from no seed.
  CLI::Option* part_option = nullptr;
  bool zstd = false;
  bool gzip = false;
  CLI::Option* level_option = nullptr;
  std::string type;
  CLI::App* generate = nullptr;
  CLI::Option* seed_option = nullptr;
  CLI::Option* prefix_option = nullptr;
  JobsOption generate_jobs;

  // Of the same type as gen, so that take_text_forms() and take_destination() hold manifest to the
  // same rules as generate.
  zolt::tool::GenerateOptions man;
  std::string man_type;
  std::uint32_t man_seed = 0;
  std::string man_instances = "1-10";
  std::string man_part;
  bool man_zstd = false;
  bool man_gzip = false;
  bool man_json = false;
  CLI::Option* man_seed_option = nullptr;
  CLI::Option* man_prefix_option = nullptr;
  CLI::Option* man_level_option = nullptr;
  CLI::Option* man_part_option = nullptr;
  JobsOption manifest_jobs;
  CLI::App* manifest = nullptr;

  std::vector<std::string> files;
  std::string verify_type;
  // 0 stands for not given: the option accepts 1 and up, so a user cannot type it. stats_points
  // and score_points follow the same rule.
  int verify_points = 0;
  std::string verify_instances;
  std::uint32_t verify_seed = 0;
  std::string verify_prefix;
  std::string verify_manifest;
  JobsOption verify_jobs;
  ZstdWindow verify_window;
  CLI::App* verify = nullptr;

  // Shared by builds, stats and score, which works because one call takes at most one subcommand;
  // manifest has its own man_json.
  bool json = false;
  CLI::App* builds = nullptr;

  std::vector<std::string> stats_files;
  std::string stats_type;
  int stats_points = 0;
  std::uint32_t stats_seed = 0;
  std::string stats_instances = "1-10";
  JobsOption stats_jobs;
  ZstdWindow stats_window;
  CLI::Option* stats_seed_option = nullptr;
  CLI::App* stats = nullptr;

  // Holds the instance file in front of the subset files unless --type and --points name the
  // instance; score_instance() takes that first entry off, and what remains is scored.
  std::vector<std::string> score_files;
  std::string score_type;
  int score_points = 0;
  std::uint32_t score_seed = 0;
  std::string score_instance = "1";
  std::string score_claim;
  JobsOption score_jobs;
  CLI::Option* score_seed_option = nullptr;
  CLI::App* score = nullptr;

  std::string help_topic;
  CLI::App* help = nullptr;

  Cli() {
    // Unknown words are then reported as such, not as a missing subcommand.
    app.require_subcommand(0, 1);
    // The same grammar on every system: CLI11 would take /x on Windows for
    // an option, and a path such as /data/QORI1_3000.txt with it.
    app.allow_windows_style_options(false);
    app.set_version_flag("-V,--version", "zolt " ZOLT_VERSION_STRING);
    app.footer(
        "Exit status: 0 on success, 1 for a failure (a file that is not ok, a write that fails), 2 for a "
        "wrong call.\nRun 'zolt help SUBCOMMAND' or 'zolt SUBCOMMAND --help' for the options of a "
        "subcommand.");

    add_generate();
    add_manifest();
    add_verify();

    builds = app.add_subcommand("builds", "List the four fixed builds and the files each one writes");
    // Not the footer of zolt, which a subcommand would otherwise repeat.
    builds->footer("");
    builds->add_flag("--json", json, "Print JSON, with the size of every file");

    add_stats();
    add_score();

    help = app.add_subcommand("help", "Show the help of zolt or of one subcommand");
    help->footer("");
    help->add_option("subcommand", help_topic, "generate, manifest, verify, builds, stats, score or help");
  }

  void add_generate() {
    generate =
        app.add_subcommand("generate", "Write instance files, in exactly the bytes of the fixed programs");
    generate->footer(
        "Whole text files that exist are appended to, as the fixed programs do: a second run adds a second "
        "copy. Parts and .npy files are written whole: one that exists is refused. --replace writes new "
        "files instead; --resume leaves the files and parts that are whole already as they are.\n"
        "Exit status: 0 when every file is written or, with --resume, was whole already (nothing to do), 1 "
        "for a failure (a file that cannot be written, or that holds anything else), 2 for a wrong call.\n"
        "Instance numbers above 10 continue the generator sequence "
        "of the run: instance 11 takes the draws that follow those of instance 10.");
    generate->add_option("-t,--type", type, "Weight type: I (k/3000) or II ((30000+k)/6000)")
        ->required()
        ->transform(CLI::IsMember(kTypes, CLI::ignore_case));
    generate->add_option("-n,--points", gen.N, "Number of points, 1 or more")
        ->required()
        ->transform(decimal(1, INT_MAX));
    // Not required, unlike type and points: without it seed_for() looks for a fixed build of that
    // type and size, and complains only when there is none.
    seed_option = generate
                      ->add_option("-s,--seed", seed,
                                   "Seed, 0 to 4294967295; defaults to the fixed build's seed for its type "
                                   "and points")
                      ->transform(decimal(0, UINT32_MAX));
    generate
        ->add_option("-i,--instances", instances,
                     "Instance numbers from 1 upward, such as 7, 1-10 or 1,3,5-7 (11 and up continue the "
                     "run)")
        ->capture_default_str();
    generate
        ->add_option("-o,--output", gen.folder,
                     "Output folder, made when missing; - writes the instances to standard output, one "
                     "after another")
        ->capture_default_str();
    generate->add_flag("--to-terminal", gen.to_terminal,
                       "With -o -, write even when standard output is a terminal");
    prefix_option = generate->add_option("--prefix", gen.prefix, "File-name prefix (default: QORI or QORII)");
    generate->add_flag(
        "--replace", gen.replace,
        "Replace files instead of appending to them; each takes the old one's place only when "
        "complete, with its permissions, as a new file that belongs to the caller (hard links to "
        "the old one keep the old content)");
    // excludes() given a name looks the option up at once and throws when it is unknown, so
    // --replace has to be added before this one. The exclusion works both ways, whichever option
    // comes first in the call.
    generate
        ->add_flag("--resume", gen.resume,
                   "Leave a file or part that holds its whole instance already (whole copies; a part "
                   "exactly its lines) as it is and count it as done, for a batch submitted again; one "
                   "that holds anything else is still refused")
        ->excludes("--replace");
    add_generate_forms();
    generate->add_flag("--manifest", gen.manifest,
                       "Also list the files in SHA256SUMS (sha256sum -c SHA256SUMS checks them) and "
                       "SHA256SUMS.json in the output folder, digests made while writing; the lines of "
                       "the folder's other files are kept");
    generate->add_flag("-q,--quiet", gen.quiet, "No progress line");
    generate->add_flag("-v,--verbose", gen.verbose,
                       "One line on standard error per file written (name, bytes, seconds) or left as it "
                       "was, for a batch job's log");
    generate_jobs.add_to(generate, "Threads");
  }

  // What generate writes instead of plain text files.
  void add_generate_forms() {
    CLI::Option* npy_option = generate->add_flag(
        "--npy", gen.npy,
        "Write NumPy .npy files (float64 N x N matrix of the file values, what reading "
        "the text gives) instead of text; an existing one is replaced only with --replace");
    // A callback because the target is an enum and not a bool; it runs only when the flag is
    // given, so otherwise gen.weights keeps its default. needs() makes the parse fail when --npy
    // is absent.
    generate
        ->add_flag_callback(
            "--stored-weights", [this] { gen.weights = zolt::Weights::stored; },
            "With --npy: the unrounded doubles behind the text instead of the file values")
        ->needs(npy_option);
    // Excluding --stored-weights by name relies on that flag having been added just above.
    generate
        ->add_flag("--hundredths", gen.hundredths,
                   "With --npy: the exact form, int16 whole hundredths (100 times the file values), in a "
                   "quarter of the size")
        ->needs(npy_option)
        ->excludes("--stored-weights");
    auto* zstd_flag = generate->add_flag(
        "--zstd", zstd,
        "Write zstd files (QORI1_5000.txt.zst), compressed on every CPU; appending adds a frame");
    generate
        ->add_flag(
            "--gzip", gzip,
            "Write gzip files (QORI1_5000.txt.gz), compressed on every CPU as members that zcat joins; "
            "appending adds members")
        ->excludes(zstd_flag);
    // The range is the wider one, that of zstd, because the form is not known while this word is
    // checked. --gzip --level 12 therefore passes the parser and is refused by take_text_forms().
    level_option = generate
                       ->add_option("--level", gen.level,
                                    "Compression level: 1 to 19 for --zstd (default 3), 1 to 9 for --gzip "
                                    "(default 6)")
                       ->transform(decimal(1, 19));
    // Taken as text, since K/M is two numbers with a rule between them; parse_part() reads it once
    // the parse is over.
    part_option =
        generate->add_option("--part", part,
                             "Only part K of M of each instance's text, such as 3/64, in a file of its own "
                             "(QORI1_5000.txt.part-03-of-64): whole lines, made without drawing the other "
                             "parts; cat of parts 1 to M is the whole file");
  }

  void add_verify() {
    verify = app.add_subcommand("verify", "Check instance files against what the generator writes");
    verify->footer(
        "Exit status: 0 when every file is ok, 1 when a file is not ok or cannot be read, 2 for a wrong "
        "call.");
    // Not marked as required, because --manifest takes the place of the files; run_verify()
    // insists on one or the other.
    verify->add_option("files", files,
                       "Instance files, named like QORI1_3000.txt (gzip or zstd data too, such as "
                       "QORI1_3000.txt.gz); - for standard input, which, like a pipe or a FIFO with another "
                       "name, needs --type, --points and --instance");
    verify->add_option("--manifest", verify_manifest,
                       "Check the set that this manifest (zolt manifest's sha256sum lines) lists, in its "
                       "folder: every file listed as it is listed, none missing, swapped or extra");
    verify->add_option("-t,--type", verify_type, "Weight type, instead of the one the prefix gives")
        ->transform(CLI::IsMember(kTypes, CLI::ignore_case));
    verify->add_option("-n,--points", verify_points, "Number of points, instead of the file name's")
        ->transform(decimal(1, INT_MAX));
    // --instance, the old spelling, still works.
    verify->add_option("-i,--instances,--instance", verify_instances,
                       "Instance numbers instead of the file names': one for every file, or one per file "
                       "in order, such as 1-3 for three files");
    verify->add_option("-s,--seed", verify_seed, "Seed, instead of the fixed build's")
        ->transform(decimal(0, UINT32_MAX));
    verify->add_option("--prefix", verify_prefix, "File-name prefix of the files' names");
    verify_jobs.add_to(verify, "Threads that compare a file");
    verify_window.add_to(verify);
  }

  void add_stats() {
    stats = app.add_subcommand(
        "stats",
        "Describe instances: sum, mean, spread, extremes, shares and quantiles of their file values");
    stats->footer(
        "One table, a line per instance. The numbers are of the weights as the files hold them; sums are "
        "exact, rounded once; quantiles as numpy.quantile() computes them. The table gives the sum, the "
        "extremes and the quantiles at two decimals, as the files do (printf's %.2f), mean and sd at six, "
        "shares in percent at two; --json every number in full.");
    // Optional here: an empty list is how run_stats() knows that it has to draw the instances
    // itself.
    stats->add_option("files", stats_files,
                      "Instance files (gzip or zstd data too), read to their end, each copy the first "
                      "again; - for standard input. Without files, the instances of --type and --points");
    stats->add_option("-t,--type", stats_type, "Weight type of instances without files")
        ->transform(CLI::IsMember(kTypes, CLI::ignore_case));
    stats->add_option("-n,--points", stats_points, "Number of points of instances without files")
        ->transform(decimal(1, INT_MAX));
    stats_seed_option = stats->add_option("-s,--seed", stats_seed, "Seed (default: the fixed build's)")
                            ->transform(decimal(0, UINT32_MAX));
    stats->add_option("-i,--instances", stats_instances, "Instance numbers, such as 7, 1-10 or 1,3,5-7")
        ->capture_default_str();
    stats->add_flag("--json", json, "Print JSON for scripts, every number in full");
    stats_jobs.add_to(stats, "Threads that read a file");
    stats_window.add_to(stats);
  }

  void add_score() {
    score = app.add_subcommand("score",
                               "Score subsets of an instance's points exactly, and check a claimed result");
    score->footer(
        "A subset file lists point numbers from 1, as the instance files count them, separated by blanks or "
        "line ends; # starts a comment. One line per subset: its points, the total weight of the pairs "
        "inside it (exact, from the files' whole hundredths) and that total per point, rounded once from the "
        "exact fraction to six decimals, ties to even, with the fraction in lowest terms. --claim "
        "weight=VALUE or per-point=VALUE holds when VALUE is the quantity rounded to VALUE's own decimals; "
        "exit status 1 when it does not hold for every subset.");
    // The parser can only ask for one file or more. Whether a subset file is left once the
    // instance file is taken off is checked in run_score().
    score
        ->add_option("files", score_files,
                     "The instance file, then the subset files; with --type and --points, subset files only")
        ->required();
    score->add_option("-t,--type", score_type, "Weight type of an instance without a file")
        ->transform(CLI::IsMember(kTypes, CLI::ignore_case));
    score->add_option("-n,--points", score_points, "Number of points of an instance without a file")
        ->transform(decimal(1, INT_MAX));
    score_seed_option = score->add_option("-s,--seed", score_seed, "Seed (default: the fixed build's)")
                            ->transform(decimal(0, UINT32_MAX));
    // Read as a list and not as an int, so that "1-3" gets the message that a subset is scored on
    // one instance, and a bad number the same explanation as in the other subcommands.
    score->add_option("-i,--instances", score_instance, "The instance number, one")->capture_default_str();
    score->add_option("--claim", score_claim, "A claimed result, weight=VALUE or per-point=VALUE");
    score->add_flag("--json", json, "Print JSON for scripts");
    score_jobs.add_to(score, "Threads that read the instance file");
  }

  std::vector<CLI::App*> subcommands() const {
    // The one list that called(), run_help() and the --help handling in run() search. A subcommand
    // missing here would have no help of its own, and messages about it would point at the help of
    // zolt itself.
    return {generate, manifest, verify, builds, stats, score, help};
  }

  void add_manifest() {
    manifest = app.add_subcommand(
        "manifest",
        "Print the SHA-256 of every file of a set, as sha256sum -c reads them, without the files");
    manifest->footer(
        "The options name the set as those of generate do; the bytes are made as generate makes them and "
        "hashed as they come, never written. Check files made anywhere with: zolt manifest ... > SUMS; "
        "sha256sum -c SUMS");
    manifest->add_option("-t,--type", man_type, "Weight type: I or II")
        ->required()
        ->transform(CLI::IsMember(kTypes, CLI::ignore_case));
    manifest->add_option("-n,--points", man.N, "Number of points, 1 or more")
        ->required()
        ->transform(decimal(1, INT_MAX));
    // Kept for seed_for(), which asks whether the option was given and not what it holds.
    man_seed_option = manifest->add_option("-s,--seed", man_seed, "Seed (default: the fixed build's)")
                          ->transform(decimal(0, UINT32_MAX));
    manifest->add_option("-i,--instances", man_instances, "Instance numbers, such as 7, 1-10 or 1,3,5-7")
        ->capture_default_str();
    man_prefix_option =
        manifest->add_option("--prefix", man.prefix, "File-name prefix (default: QORI or QORII)");
    auto* zstd_flag = manifest->add_flag("--zstd", man_zstd, "Of zstd files, as generate --zstd writes them");
    manifest->add_flag("--gzip", man_gzip, "Of gzip files, as generate --gzip writes them")
        ->excludes(zstd_flag);
    // The same wide range as generate's --level, narrowed for gzip by the same function.
    man_level_option = manifest->add_option("--level", man.level, "Compression level, as for generate")
                           ->transform(decimal(1, 19));
    man_part_option =
        manifest->add_option("--part", man_part, "Of part K of M of each instance, such as 3/64");
    manifest->add_flag(
        "--json", man_json,
        "A JSON record per file: type, points, seed, instance, part and its lines, compression, "
        "bytes and SHA-256 of the file and of its text, the ZOLT version");
    manifest_jobs.add_to(manifest, "Threads");
  }
};

// A wrong call found after parsing: its message, for fail(kUsage, ...).
struct Usage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The window that --long and --memory allow: the larger, zstd's own without
// them.
std::uint64_t window_bytes(const ZstdWindow& w) {
  // Starting from the default means that the options can only widen the window: --long=10 asks for
  // 1024 bytes and leaves the default 128 MB in force. Each text given is still parsed, so a bad
  // one is refused even when the other option allows more.
  std::uint64_t most = zolt::InstanceSource::kZstdMemory;
  if (!w.long_log.empty()) {
    const auto n = zolt::tool::parse_zstd_long(w.long_log);
    if (!n) throw Usage("--long: '" + w.long_log + "' is not a window log from 10 to 31");
    most = std::max(most, *n);
  }
  if (!w.memory.empty()) {
    const auto n = zolt::tool::parse_zstd_memory(w.memory);
    if (!n) {
      throw Usage("--memory: '" + w.memory +
                  "' is not a size such as 1024MB (a number, then K, KB, KiB, M, MB or MiB; at most 2048MB)");
    }
    most = std::max(most, *n);
  }
  return most;
}

std::vector<int> instance_numbers(const std::string& text) {
  const auto set = zolt::tool::parse_instance_set(text);
  if (!set) {
    // The first parse only says that the text is bad; the reason comes from a second parse, made
    // on this path alone.
    throw Usage("--instances: '" + text + "' " + zolt::tool::instance_set_problem(text));
  }
  return *set;
}

// verify's -i: one instance number for every file, or one per file in the
// order written.
std::vector<int> instances_of_files(const std::string& text, std::size_t files) {
  // The list form keeps order and repeats, which the set form would lose: "3,1" pairs 3 with the
  // first file and 1 with the second.
  const auto list = zolt::tool::parse_instance_list(text);
  if (!list) throw Usage("--instances: '" + text + "' " + zolt::tool::instance_set_problem(text));
  // One number fits every count of files. Otherwise the counts must agree: 1-3 with two files is
  // refused, since nothing tells which number is the odd one.
  if (list->size() != 1 && list->size() != files) {
    throw Usage("--instances: '" + text + "' names " + std::to_string(list->size()) + " instances for " +
                std::to_string(files) + (files == 1 ? " file" : " files") +
                "; give one for every file, or one per file");
  }
  return *list;
}

// The seed given, or the fixed build's for the type and points.
std::uint32_t seed_for(const CLI::Option* given, std::uint32_t seed, zolt::WeightType type, int N) {
  // Asks for the count and not the value, because 0 is a valid seed. A seed given wins even where
  // a fixed build exists for the type and points.
  if (given->count() > 0) return seed;
  if (const auto build = zolt::find_build(type, N)) return build->seed;
  throw Usage("--seed is required: no fixed build has type " + std::string(zolt::type_name(type)) + " with " +
              std::to_string(N) + " points");
}

// The options of a subcommand that names the form of a set's text files.
struct TextForms {
  // A reference into the Cli object, so this struct is meant for the length of one call, as
  // run_generate() and run_manifest() build it.
  const std::string& part;
  const CLI::Option* part_option;
  bool zstd;
  bool gzip;
  const CLI::Option* level_option;
};

// --part, --zstd, --gzip and --level, each with what it cannot go with.
void take_text_forms(const TextForms& cli, zolt::tool::GenerateOptions& g) {
  // Given empty (an unset $PART in a batch script) is a wrong call, not a
  // run that appends whole copies in every job.
  if (cli.part_option->count() > 0) {
    // Assigned before it is tested, so that g.part is set exactly when the option was given and
    // valid; take_destination() reads it afterwards.
    g.part = zolt::tool::parse_part(cli.part);
    if (!g.part) {
      throw Usage("--part: '" + cli.part + "' is not K/M with 1 <= K <= M <= 2147483647, such as 3/64");
    }
    if (g.npy) throw Usage("--part: a .npy file has no parts; parts are of the text");
  }
  if (cli.zstd || cli.gzip) {
    if (g.npy) throw Usage(std::string(cli.zstd ? "--zstd" : "--gzip") + ": .npy files are written plain");
    // At most one of the two flags is set here, since the parser refuses them together.
    g.compression = cli.zstd ? zolt::TextCompression::zstd : zolt::TextCompression::gzip;
    const int highest = zolt::max_compression_level(*g.compression);
    // Compared after the form is chosen, because the limit depends on it: level 12 is fine for
    // zstd and above the 9 of gzip. Without --level, g.level still holds the default it started
    // with.
    if (g.level > highest) {
      throw Usage("--level: " + std::to_string(g.level) + " is above " + std::to_string(highest) +
                  ", the highest of " + (cli.zstd ? "zstd" : "gzip"));
    }
  } else if (cli.level_option->count() > 0) {
    // Told by the option's count, so that a level without a compressed form is refused and not
    // silently ignored.
    throw Usage("--level: only --zstd and --gzip have levels");
  }
}

// -o and --prefix: where the bytes go, and the names of the files.
void take_destination(const CLI::Option* prefix_option, zolt::tool::GenerateOptions& g) {
  // Needs g.type, g.instances and g.part to be set already: the default prefix comes from the
  // type, and the rule for parts on standard output counts the instances. The checks run in a
  // fixed order, and the first that fails is the one told.
  if (g.folder.empty()) throw Usage("--output: the folder name is empty; '.' is the current folder");
  // "./-" names a folder called "-".
  g.to_stdout = g.folder == "-";
  if (g.to_stdout && g.replace) throw Usage("--replace: standard output (-o -) is not a file to replace");
  if (g.to_stdout && g.resume) throw Usage("--resume: standard output (-o -) holds nothing to resume");
  if (g.npy && g.resume) throw Usage("--resume: .npy files are not checked; --replace writes them anew");
  if (g.to_stdout && g.manifest) throw Usage("--manifest: standard output (-o -) has no folder to list");
  if (g.npy && g.manifest) throw Usage("--manifest: lists text files, not .npy files");
  // With instances 1 and 2 in two parts each, part 1 would print 1a 2a and part 2 would print 1b
  // 2b. Joined they give 1a 2a 1b 2b, where the two whole files are 1a 1b 2a 2b.
  if (g.to_stdout && g.part && g.instances.size() > 1) {
    throw Usage("--part: with -o -, choose one instance (-i), so that the parts join into its file");
  }
  // Decided by the count, so that --prefix with an empty value is not taken for a missing option
  // and reaches the refusal below.
  if (prefix_option->count() == 0) g.prefix = zolt::file_prefix(g.type);
  if (g.prefix.empty()) {
    throw Usage("--prefix: the prefix is empty; without the option the files are named " +
                std::string(zolt::file_prefix(g.type)) + "<instance>_<points>.txt");
  }
  // The prefix names files in the output folder, never a path elsewhere.
  if (g.prefix == "." || g.prefix == "..") {
    throw Usage("--prefix: '" + g.prefix + "' names a folder, not the start of a file name; -o " +
                "chooses the output folder");
  }
  // The position found is also used to quote the offending character in the message.
  if (const std::size_t at = g.prefix.find_first_of(zolt::detail::fs::path_characters());
      at != std::string::npos) {
    throw Usage("--prefix: '" + g.prefix + "' must not contain '" + g.prefix[at] +
                "'; -o chooses the output folder");
  }
}

int run_generate(Cli& cli) {
  auto& g = cli.gen;
  g.jobs = cli.generate_jobs.cap();
  // The order of these steps matters. seed_for() looks the build up by type and points, and
  // take_destination() reads the type, the instances and the part. at() finds the key because the
  // parser has required the option and checked it against the same map.
  g.type = kTypes.at(cli.type);
  g.instances = instance_numbers(cli.instances);
  take_text_forms({cli.part, cli.part_option, cli.zstd, cli.gzip, cli.level_option}, g);
  g.seed = seed_for(cli.seed_option, cli.seed, g.type, g.N);
  take_destination(cli.prefix_option, g);
  // The status after this is 0 without a further test, so a failure inside generate() can only
  // change it by an exception.
  zolt::tool::generate(g);
  return 0;
}

// The manifest of the set that generate would write with the same options.
int run_manifest(Cli& cli) {
  auto& g = cli.man;
  g.jobs = cli.manifest_jobs.cap();
  g.type = kTypes.at(cli.man_type);
  g.instances = instance_numbers(cli.man_instances);
  take_text_forms({cli.man_part, cli.man_part_option, cli.man_zstd, cli.man_gzip, cli.man_level_option}, g);
  g.seed = seed_for(cli.man_seed_option, cli.man_seed, g.type, g.N);
  take_destination(cli.man_prefix_option, g);
  // The records of the whole set are made before the first line is printed, so an exception on a
  // later file leaves no partial list on standard output.
  const auto records = zolt::tool::describe_set(g);
  print(cli.man_json ? zolt::tool::manifest_json(records, g) : zolt::tool::sha256sum_lines(records));
  return 0;
}

// The instances that -t -n -s -i name, drawn, or the files, read; a file
// that cannot be read is told and left out of the table.
int run_stats(Cli& cli) {
  std::vector<zolt::tool::StatsRow> rows;
  int status = 0;
  if (cli.stats_files.empty()) {
    // Half an instance is as wrong as none: --type alone or --points alone ends here too.
    if (cli.stats_type.empty() || cli.stats_points == 0) {
      throw Usage(
          "stats: give instance files, or --type and --points (with --seed and --instances) for "
          "instances without files");
    }
    const zolt::WeightType type = kTypes.at(cli.stats_type);
    const std::uint32_t seed = seed_for(cli.stats_seed_option, cli.stats_seed, type, cli.stats_points);
    for (const int tt : instance_numbers(cli.stats_instances)) {
      const zolt::InstanceId id{type, cli.stats_points, seed, tt};
      // The row is labelled with the name the file would have, though the instance is drawn in
      // memory and no file is opened here.
      rows.push_back({zolt::instance_file_name(zolt::file_prefix(type), id), zolt::instance_stats(id)});
    }
  } else {
    // Files carry these values themselves. The count is asked because stats_instances is "1-10"
    // even when nobody typed it, and the message names the first of the four that was given.
    for (const char* drawn : {"--type", "--points", "--seed", "--instances"}) {
      if (cli.stats->count(drawn) > 0) {
        throw Usage(std::string(drawn) + ": the files tell their instances; give files or " + drawn +
                    ", not both");
      }
    }
    zolt::ReadOptions options;
    options.jobs = cli.stats_jobs.cap();
    // Worked out before the loop, so that a bad --long or --memory ends the call at once as a
    // Usage, before a file is read.
    const std::uint64_t window = window_bytes(cli.stats_window);
    for (const std::string& f : cli.stats_files) {
      try {
        // Descriptor 0 is standard input; the name "-" is passed along for use in messages.
        auto source = f == "-" ? zolt::InstanceSource::descriptor(0, f) : zolt::InstanceSource::file(f);
        source.zstd_memory(window);
        rows.push_back({f, zolt::instance_stats(source, options)});
      } catch (const zolt::Error& e) {
        fail(1, e.what());
        status = 1;
      }
    }
  }
  // When every file failed there is no row, and nothing is printed to standard output; the
  // messages and status 1 are the whole answer.
  if (!rows.empty()) print(cli.json ? zolt::tool::stats_json(rows) : zolt::tool::stats_table(rows));
  return status;
}

// The instance in hundredths: of -t -n -s -i, or read from the first file,
// which is then taken off the list.
zolt::InstanceMatrixI16 score_instance(Cli& cli) {
  // Either option alone is enough to mean an instance without a file, so that a forgotten second
  // one is told here and the first subset file is not read as an instance.
  if (!cli.score_type.empty() || cli.score_points > 0) {
    if (cli.score_type.empty() || cli.score_points == 0)
      throw Usage("--type and --points: give both, or an instance file");
    const zolt::WeightType type = kTypes.at(cli.score_type);
    const std::vector<int> tt = instance_numbers(cli.score_instance);
    // The parser of sets accepts "1-3", which is three numbers; more than one is refused and not
    // cut to the first. An empty set never gets this far, as instance_numbers() throws on it.
    if (tt.size() != 1) throw Usage("--instances: a subset is scored on one instance; give one number");
    return zolt::make_instance_i16({type, cli.score_points,
                                    seed_for(cli.score_seed_option, cli.score_seed, type, cli.score_points),
                                    tt[0]});
  }
  for (const char* drawn : {"--seed", "--instances"}) {
    if (cli.score->count(drawn) > 0)
      throw Usage(std::string(drawn) +
                  ": the instance file tells its instance; give a file or --type and --points");
  }
  // A copy, not a reference: erase() moves the later names down, so a reference to the front would
  // then name the first subset file.
  const std::string file = cli.score_files.front();
  cli.score_files.erase(cli.score_files.begin());
  zolt::ReadOptions options;
  options.jobs = cli.score_jobs.cap();
  zolt::InstanceMatrixI16 m;
  // A failure here is not caught in run_score(): without the matrix no subset can be scored, so it
  // ends the command in main().
  zolt::read_instance(
      file == "-" ? zolt::InstanceSource::descriptor(0, file) : zolt::InstanceSource::file(file), m, options);
  return m;
}

// One line (or JSON object) per subset file; a file that cannot be scored
// is told and the others still are.
int run_score(Cli& cli) {
  // Parsed before the instance is read or drawn, so that a mistyped claim is told without that
  // wait. The library's error is turned into a Usage, which makes it a wrong call with status 2
  // and not a failure with status 1.
  std::optional<zolt::Claim> claim;
  if (cli.score->count("--claim") > 0) {
    try {
      claim = zolt::parse_claim(cli.score_claim);
    } catch (const zolt::Error& e) {
      throw Usage(std::string("--claim: ") + e.what());
    }
  }
  const zolt::InstanceMatrixI16 m = score_instance(cli);
  // Can only be asked after score_instance(), which takes the instance file off the list. It is
  // the answer to a call with one file and no --type and --points.
  if (cli.score_files.empty()) throw Usage("score: give the subset files to score");
  std::vector<zolt::tool::ScoreRow> rows;
  int status = 0;
  for (const std::string& f : cli.score_files) {
    try {
      // The last member starts empty and is filled only when a claim was given.
      zolt::tool::ScoreRow row{zolt::printable(f), zolt::score_subset(m, zolt::read_subset_file(f, m.N)), {}};
      if (claim) {
        row.claim = zolt::check_claim(row.score, claim->quantity, claim->value);
        // A claim that does not hold sets the status, but the row is still kept and printed. The
        // status stays 1 even when later subsets match.
        if (!row.claim->matches) status = 1;
      }
      rows.push_back(std::move(row));
    } catch (const zolt::Error& e) {
      fail(1, e.what());
      status = 1;
    }
  }
  if (cli.json) {
    // Rows are gathered first because the JSON is made from all of them together; the plain form
    // needs just one row for each line.
    if (!rows.empty()) print(zolt::tool::score_json(rows, claim));
  } else {
    for (const auto& row : rows) print(zolt::tool::score_line(row, claim));
  }
  return status;
}

// A message about `file` with the file's name escaped as lines are: a name
// holding terminal escape sequences cannot paint over the verdicts.
std::string about(const std::string& file, std::string message) {
  const std::string shown = zolt::printable(file);
  if (shown == file) return message;
  // The search goes on after the inserted text. If the escaped form holds the raw name, starting
  // again at the same place would find it there and never end.
  for (auto at = message.find(file); at != std::string::npos; at = message.find(file, at + shown.size()))
    message.replace(at, file.size(), shown);
  return message;
}

int run_verify(Cli& cli) {
  // A manifest stands for a whole set and brings its own list of files, so this branch gives the
  // verdict and returns without reaching the code for single files.
  if (cli.verify->count("--manifest") > 0) {
    if (!cli.files.empty())
      throw Usage("--manifest: the manifest lists the files; give files or --manifest, not both");
    const zolt::tool::SetVerdict v = zolt::tool::check_set(cli.verify_manifest, cli.verify_jobs.cap());
    for (const std::string& line : v.lines) print(zolt::printable(line) + "\n");
    return v.ok ? 0 : 1;
  }
  if (cli.files.empty()) throw Usage("files is required");
  zolt::tool::VerifyOverrides o;
  // Only what was given is set; the other fields of o stay as they were built, which leaves room
  // for the values of the file names.
  if (!cli.verify_type.empty()) o.type = kTypes.at(cli.verify_type);
  if (cli.verify_points > 0) o.N = cli.verify_points;
  std::vector<int> tts;
  if (cli.verify->count("--instances") > 0) tts = instances_of_files(cli.verify_instances, cli.files.size());
  if (cli.verify->count("--seed") > 0) o.seed = cli.verify_seed;
  if (cli.verify->count("--prefix") > 0) {
    // The prefix is matched against the files' own names: an empty one or
    // one with a folder in it would only make every name unreadable.
    if (cli.verify_prefix.empty())
      throw Usage("--prefix: the prefix is empty; without the option names start with QORI or QORII");
    if (cli.verify_prefix.find('/') != std::string::npos)
      throw Usage("--prefix: '" + cli.verify_prefix +
                  "' must not contain '/'; it is the start of the files' own names");
    o.prefix = cli.verify_prefix;
  }
  // All names are understood before any file is read.
  std::vector<zolt::tool::Expected> expected;
  for (std::size_t n = 0; n < cli.files.size(); ++n) {
    const std::string& f = cli.files[n];
    // o is reused from file to file, so its number is set anew on each turn: the only one for
    // every file, or the one at the file's own place. With -i 4,2 the second file is checked as
    // instance 2.
    if (!tts.empty()) o.tt = tts[tts.size() == 1 ? 0 : n];
    try {
      expected.push_back(zolt::tool::expected_of(f, o));
    } catch (const zolt::Error& e) {
      // A name that cannot be understood is a wrong call with status 2, and since this loop ends
      // before the reading starts, no verdict has been printed by then.
      throw Usage(about(f, e.what()));
    }
  }
  const std::uint64_t window = window_bytes(cli.verify_window);
  const zolt::WaitNotice notice = zolt::tool::wait_notice();
  int status = 0;
  for (std::size_t n = 0; n < cli.files.size(); ++n) {
    const std::string& f = cli.files[n];
    zolt::VerifyResult v;
    try {
      // "-" is standard input; any other name is opened, a FIFO or a
      // process substitution read as a stream.
      auto source = f == "-" ? zolt::InstanceSource::descriptor(0, f) : zolt::InstanceSource::file(f);
      // expected[n] belongs to files[n]: the loop above adds one entry for each file or throws, so
      // the two lists have the same length and order.
      v = zolt::tool::verify_expected(source.zstd_memory(window), expected[n], cli.verify_jobs.cap(), notice);
    } catch (const zolt::tool::OutputClosed&) {
      throw;
    } catch (...) {
      // Whatever it is (memory too), it is this file's, and the files after
      // it are still checked.
      std::string what = zolt::failure_message(std::current_exception());
      // Some messages name the file already. The name is put in front before about() runs, so that
      // an added name is escaped as well.
      if (what.find(f) == std::string::npos) what.insert(0, f + ": ");
      fail(1, about(f, what));
      status = 1;
      // Without a result there is no verdict to print, and v still holds its initial values.
      continue;
    }
    // A verdict that cannot be printed ends the command as a failure.
    print(zolt::printable(f) + ": " + v.message + "\n");
    if (!v.ok) status = 1;
  }
  // Parts of one instance given together are a set: each once, in order,
  // none missing.
  for (const std::string& fault : zolt::tool::part_set_faults(expected)) {
    print(zolt::printable(fault) + "\n");
    status = 1;
  }
  return status;
}

int run_builds(const Cli& cli) {
  const auto builds = zolt::tool::fixed_build_files(0);
  print(cli.json ? zolt::tool::builds_json(builds) : zolt::tool::builds_table(builds));
  return 0;
}

int run_help(Cli& cli) {
  if (cli.help_topic.empty()) {
    // The app's help is that of its chosen subcommand, here `help`, until
    // the parse is forgotten.
    cli.app.clear();
    print(cli.app.help());
    return 0;
  }
  for (CLI::App* sub : cli.subcommands()) {
    if (sub->get_name() == cli.help_topic) {
      // The argument is put before the subcommand's name, so that the usage line reads "zolt
      // generate" and not "generate" alone.
      print(sub->help(cli.app.get_name()));
      return 0;
    }
  }
  throw Usage("help: '" + cli.help_topic + "' is not a subcommand; the subcommands are " + kSubcommands);
}

// The subcommand called, or nullptr.
const CLI::App* called(const Cli& cli) {
  // At most one subcommand can be taken, so the first match is the only one. It is also asked
  // after a failed parse, to choose the help that a message points at.
  for (const CLI::App* sub : cli.subcommands()) {
    if (sub->parsed()) return sub;
  }
  return nullptr;
}

// A wrong call of `sub` (nullptr: of zolt itself): its one line, pointing
// at that help.
int wrong_call(const CLI::App* sub, const std::string& message) {
  // For generate a message ends in (see 'zolt generate --help'), and with no subcommand in (see
  // 'zolt --help').
  return fail(kUsage, message + " (see 'zolt " + (sub ? sub->get_name() + " " : std::string()) + "--help')");
}

int wrong_call(const Cli& cli, const std::string& message) { return wrong_call(called(cli), message); }

// The first word of the call that nothing takes (an unknown option, a
// subcommand that does not exist, a word where none is taken), told before
// any other fault of the call: a missing --type means little beside a
// misspelt option.
// Returns its status, or nothing when every word is taken.
std::optional<int> refuse_unexpected_word(const Cli& cli) {
  const CLI::App* sub = called(cli);
  // The words left over by zolt itself come first, then those of the subcommand. Without a
  // subcommand the second entry is nullptr and is skipped.
  for (const CLI::App* app : {static_cast<const CLI::App*>(&cli.app), sub}) {
    if (app == nullptr || app->remaining().empty()) continue;
    const std::string word = app->remaining().front();
    const CLI::App* own = app == &cli.app ? nullptr : app;
    const std::string where = own ? own->get_name() + ": " : "";
    // A lone "-" is the name for standard input or output and not an option, hence the length
    // test. The word is cut at its equals sign, so "--sed=5" is reported as --sed.
    if (word.size() > 1 && word[0] == '-') {
      return wrong_call(own, where + "unknown option " + zolt::printable(word.substr(0, word.find('='))));
    }
    // A plain word left over at the top can only have stood where a subcommand belongs, so the
    // message lists them; inside a subcommand it is one argument too many.
    if (!own) {
      return wrong_call(
          own, "'" + zolt::printable(word) + "' is not a subcommand; the subcommands are " + kSubcommands);
    }
    return wrong_call(own, where + "unexpected argument '" + zolt::printable(word) + "'");
  }
  return std::nullopt;
}

int run(Cli& cli, int argc, char** argv) {
  try {
    // CLI11 reports help and version requests by exceptions as well. Those classes derive from
    // ParseError, so their handlers have to stand before the general one, which would otherwise
    // take them.
    cli.app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    print(cli.app.help());
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    print(cli.app.help("", CLI::AppFormatMode::All));
    return 0;
  } catch (const CLI::CallForVersion& e) {
    print(std::string(e.what()) + "\n");
    return 0;
  } catch (const CLI::ParseError& e) {
    // A subcommand's --help is raised for that subcommand.
    if (e.get_exit_code() == 0) {
      for (CLI::App* sub : cli.subcommands()) {
        if (sub->parsed()) {
          print(sub->help(cli.app.get_name()));
          return 0;
        }
      }
    }
    // In "zolt generate --sed 5" both --type is missing and --sed is unknown. Asking here first
    // makes the answer the unknown option, whichever fault the parser raised.
    if (const auto status = refuse_unexpected_word(cli)) return *status;
    return wrong_call(cli, e.what());
  }
  try {
    // Since at most one of these is parsed, the order of the tests does not matter. They stand in
    // a try block of their own because Usage is thrown only after parsing.
    if (cli.verify->parsed()) return run_verify(cli);
    if (cli.generate->parsed()) return run_generate(cli);
    if (cli.manifest->parsed()) return run_manifest(cli);
    if (cli.stats->parsed()) return run_stats(cli);
    if (cli.score->parsed()) return run_score(cli);
    if (cli.builds->parsed()) return run_builds(cli);
    if (cli.help->parsed()) return run_help(cli);
  } catch (const Usage& e) {
    // Usage alone is caught here; library errors and a closed output pass on to main().
    return wrong_call(cli, e.what());
  }
  // Reached by a bare "zolt", which the parser lets through because it accepts a call with no
  // subcommand.
  return wrong_call(cli, std::string("a subcommand is required: ") + kSubcommands);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Inside the error handling: a watcher thread that cannot start is a
    // failure like any other.
    if ((zolt::open_standard_streams() & zolt::kStandardOutput) != 0) zolt::tool::treat_output_as_closed();
    // Set up before the subcommand runs, and so before it opens or writes its files.
    zolt::guard_files_against_signals("zolt");
    Cli cli;
    std::vector<std::string> args = zolt::tool::command_arguments(argc, argv);
    // These point into the strings of args, so args has to stay alive and unchanged until run()
    // returns. There is no null pointer at the end as in argv; the count passed along is the only
    // limit.
    std::vector<char*> arg_pointers;
    arg_pointers.reserve(args.size());
    for (std::string& arg : args) arg_pointers.push_back(arg.data());
    const int status = run(cli, static_cast<int>(arg_pointers.size()), arg_pointers.data());
    // Done inside the try block and before the status is returned, so that an exception from it
    // still decides how the process ends.
    zolt::tool::close_output();
    return status;
  } catch (const zolt::tool::OutputClosed&) {
    // Nothing is returned after this call: it is expected to end the process itself.
    zolt::tool::end_as_closed_pipe();
  } catch (...) {
    // Takes everything that is neither a wrong call nor a closed output, such as running out of
    // memory or an instance file that cannot be read.
    return zolt::detail::report_failure("zolt");
  }
}
