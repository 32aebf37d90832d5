// Throughput of compile_language on a language of maximum size, beside a
// baseline that only reads the same file and finds its line ends. Both report
// MB/s of source; the last line printed is their ratio.
//
// Run with repetitions and interleaving on a busy machine, for example
//   kaldrun_throughput_benchmark --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true

#include "generated_language.h"

#include "catalogue/catalogue_format.h"
#include "source/language_compiler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

GeneratedLanguage language;
std::size_t source_size = 0;
constexpr char language_code[] = "BM";
constexpr char source_path[] = "NLS/TANGLOR.BM";

void compile_language_benchmark(benchmark::State& state)
{
    auto block_buffer = std::make_unique<unsigned char[]>(max_block_length);
    const std::span<unsigned char, max_block_length> block(block_buffer.get(), max_block_length);
    for (auto _ : state) {
        const std::uint16_t block_length = compile_language(block, language_code);
        if (block_length != language.block_length) {
            state.SkipWithError("compile_language gave a block of the wrong length");
            break;
        }
        benchmark::DoNotOptimize(block_buffer.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source_size));
}
BENCHMARK(compile_language_benchmark)->Name("compile_language");

// What any reader of the file must do at least: open it, read it in large
// chunks and find each line end.
void read_and_find_line_ends_benchmark(benchmark::State& state)
{
    auto chunk = std::make_unique<char[]>(65536);
    for (auto _ : state) {
        std::FILE* source = std::fopen(source_path, "rb");
        if (source == nullptr) {
            state.SkipWithError("cannot open the source");
            break;
        }
        std::size_t line_ends = 0;
        std::size_t count;
        while ((count = std::fread(chunk.get(), 1, 65536, source)) > 0) {
            const char* end = chunk.get() + count;
            for (const char* c = chunk.get(); (c = static_cast<const char*>(std::memchr(c, '\n', end - c)));
                 ++c) {
                ++line_ends;
            }
        }
        std::fclose(source);
        benchmark::DoNotOptimize(line_ends);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source_size));
}
BENCHMARK(read_and_find_line_ends_benchmark)->Name("fread_memchr_baseline");

// The least that a reader with one standard stdio call per line can do: on
// glibc every such call takes and releases the stream's lock.
void fgets_per_line_benchmark(benchmark::State& state)
{
    char line[512];
    for (auto _ : state) {
        std::FILE* source = std::fopen(source_path, "rb");
        if (source == nullptr) {
            state.SkipWithError("cannot open the source");
            break;
        }
        std::size_t lines = 0;
        while (std::fgets(line, sizeof line, source) != nullptr) ++lines;
        std::fclose(source);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source_size));
}
BENCHMARK(fgets_per_line_benchmark)->Name("fgets_per_line");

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

    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("kaldrun-benchmark-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(directory / "NLS");
    language = generate_language(1);
    source_size = language.source.size();
    std::ofstream(directory / source_path, std::ios::binary) << language.source;
    std::filesystem::current_path(directory);
    std::printf("source: %zu bytes, %zu lines, block of %zu bytes\n", source_size,
                static_cast<std::size_t>(std::count(language.source.begin(), language.source.end(), '\n')),
                language.block_length);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::filesystem::current_path(directory.parent_path());
    std::filesystem::remove_all(directory);

    // In MB of 10^6 bytes, where the table above counts in units of 2^20.
    const auto compile = reporter.rates.find("compile_language");
    const auto baseline = reporter.rates.find("fread_memchr_baseline");
    const auto fgets_floor = reporter.rates.find("fgets_per_line");
    if (compile != reporter.rates.end() && baseline != reporter.rates.end()) {
        std::printf("compile_language %.0f MB/s, fread+memchr baseline %.0f MB/s: ratio %.2f (goal >= 0.5)\n",
                    compile->second / 1e6, baseline->second / 1e6, compile->second / baseline->second);
    }
    if (compile != reporter.rates.end() && fgets_floor != reporter.rates.end()) {
        std::printf("compile_language %.0f MB/s, fgets per line alone %.0f MB/s: ratio %.2f\n",
                    compile->second / 1e6, fgets_floor->second / 1e6, compile->second / fgets_floor->second);
    }
    return 0;
}
