// Throughput of compile_language on a generated language of maximum size,
// beside a baseline that only reads the same file and finds its line ends.
// Both report MB/s of source; the last lines printed are their ratios.
//
// When the environment variable KALDRUN_REAL_SOURCE names a language source,
// such as one that real_corpus.sh writes, the same benchmarks also run on a
// copy of it, with "_real" after their names. bench/throughput.sh makes the
// real corpus and runs this with its German source.
//
// Run with repetitions and interleaving on a busy machine, for example
//   kaldrun_throughput_benchmark --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true

#include "generated_language.h"

#include "catalogue/catalogue_format.h"
#include "source/language_compiler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// A language source that the benchmarks read.
struct BenchmarkSource {
    char code[3];
    std::string path;
    std::size_t size = 0;
    std::size_t block_length = 0; // what compile_language must return
};

BenchmarkSource generated_source{"BM", "NLS/TANGLOR.BM"};
BenchmarkSource real_source{"RL", "NLS/TANGLOR.RL"};

// Every call of compile_language is here, so that a change of its interface
// changes one line. Returns the block length, or 0 when the language cannot be
// compiled.
std::size_t compile(std::span<unsigned char, max_block_length> block, const char* code)
{
    return compile_language(block, *LanguageCode::from_argument(code)).block_length;
}

void compile_language_benchmark(benchmark::State& state, const BenchmarkSource& source)
{
    auto block_buffer = std::make_unique<unsigned char[]>(max_block_length);
    const std::span<unsigned char, max_block_length> block(block_buffer.get(), max_block_length);
    for (auto _ : state) {
        const std::size_t block_length = compile(block, source.code);
        if (block_length != source.block_length) {
            state.SkipWithError("compile_language gave a block of the wrong length");
            break;
        }
        benchmark::DoNotOptimize(block_buffer.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size));
}

// What any reader of the file must do at least: open it, read it in large
// chunks and find each line end.
void read_and_find_line_ends_benchmark(benchmark::State& state, const BenchmarkSource& source)
{
    auto chunk = std::make_unique<char[]>(65536);
    for (auto _ : state) {
        std::FILE* file = std::fopen(source.path.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the source");
            break;
        }
        std::size_t line_ends = 0;
        std::size_t count;
        while ((count = std::fread(chunk.get(), 1, 65536, file)) > 0) {
            const char* end = chunk.get() + count;
            for (const char* c = chunk.get(); (c = static_cast<const char*>(std::memchr(c, '\n', end - c)));
                 ++c) {
                ++line_ends;
            }
        }
        std::fclose(file);
        benchmark::DoNotOptimize(line_ends);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size));
}

// The least that a reader with one standard stdio call per line can do: on
// glibc every such call takes and releases the stream's lock.
void fgets_per_line_benchmark(benchmark::State& state, const BenchmarkSource& source)
{
    char line[512];
    for (auto _ : state) {
        std::FILE* file = std::fopen(source.path.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the source");
            break;
        }
        std::size_t lines = 0;
        while (std::fgets(line, sizeof line, file) != nullptr) ++lines;
        std::fclose(file);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size));
}

// Registers the three benchmarks on source, their names followed by suffix.
void register_benchmarks(const BenchmarkSource& source, const std::string& suffix)
{
    benchmark::RegisterBenchmark(("compile_language" + suffix).c_str(), compile_language_benchmark, source);
    benchmark::RegisterBenchmark(("fread_memchr_baseline" + suffix).c_str(), read_and_find_line_ends_benchmark,
                                 source);
    benchmark::RegisterBenchmark(("fgets_per_line" + suffix).c_str(), fgets_per_line_benchmark, source);
}

bool write_file(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::string read_file(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Prints as usual and keeps each benchmark's rate: the median when there are
// repetitions, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rates;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end() || run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1)) {
                rates[run.run_name.function_name] = rate->second.value;
            }
        }
    }
};

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const char* real_source_path = std::getenv("KALDRUN_REAL_SOURCE");
    std::string real_bytes;
    if (real_source_path != nullptr) {
        real_bytes = read_file(real_source_path);
        if (real_bytes.empty()) {
            std::fprintf(stderr, "KALDRUN_REAL_SOURCE: cannot read %s, or it is empty\n", real_source_path);
            return 1;
        }
    }

    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("kaldrun-benchmark-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(directory / "NLS");
    const GeneratedLanguage language = generate_language(1);
    if (!write_file(directory / generated_source.path, language.source)
        || (real_source_path != nullptr && !write_file(directory / real_source.path, real_bytes))) {
        std::fprintf(stderr, "cannot write the sources in %s\n", directory.c_str());
        return 1;
    }
    std::filesystem::current_path(directory);

    generated_source.size = language.source.size();
    generated_source.block_length = language.block_length;
    const auto describe = [](const char* name, const std::string& bytes, std::size_t block_length) {
        std::printf("%s source: %zu bytes, %zu lines, block of %zu bytes\n", name, bytes.size(),
                    static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')), block_length);
    };
    describe("generated", language.source, language.block_length);
    register_benchmarks(generated_source, "");
    if (real_source_path != nullptr) {
        // The block length is the compiler's own, checked by every later run.
        auto block_buffer = std::make_unique<unsigned char[]>(max_block_length);
        real_source.size = real_bytes.size();
        real_source.block_length =
            compile(std::span<unsigned char, max_block_length>(block_buffer.get(), max_block_length), real_source.code);
        if (real_source.block_length == 0) {
            std::fprintf(stderr, "%s does not compile\n", real_source_path);
            return 1;
        }
        describe(real_source_path, real_bytes, real_source.block_length);
        register_benchmarks(real_source, "_real");
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::filesystem::current_path(directory.parent_path());
    std::filesystem::remove_all(directory);

    // In MB of 10^6 bytes, where the table above counts in units of 2^20.
    const auto print_ratio = [&reporter](const std::string& compile_name, const std::string& floor_name,
                                         const char* floor_description, const char* goal) {
        const auto compile_rate = reporter.rates.find(compile_name);
        const auto floor_rate = reporter.rates.find(floor_name);
        if (compile_rate == reporter.rates.end() || floor_rate == reporter.rates.end()) return;
        std::printf("%s %.0f MB/s, %s %.0f MB/s: ratio %.2f%s\n", compile_name.c_str(), compile_rate->second / 1e6,
                    floor_description, floor_rate->second / 1e6, compile_rate->second / floor_rate->second, goal);
    };
    for (const std::string suffix : {"", "_real"}) {
        print_ratio("compile_language" + suffix, "fread_memchr_baseline" + suffix, "fread+memchr baseline",
                    " (goal >= 0.5)");
        print_ratio("compile_language" + suffix, "fgets_per_line" + suffix, "fgets per line alone", "");
    }
    return 0;
}
