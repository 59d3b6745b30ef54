// A small stand-in for Google Benchmark on Windows, where the library is not available: the part
// of its interface that the benchmarks here use, timed with QueryPerformanceCounter, and output in
// its console format or, with --benchmark_format=json, in its JSON format (the fields that
// bench/compare reads). The same benchmark sources build against either.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace benchmark {

// The empty asm takes value as an input and clobbers memory, so the compiler must really compute
// the value, though no instruction is added.
template <class T>
inline void DoNotOptimize(T const& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}
// Tells the compiler that memory may be read and written here, so stores of one iteration are not
// dropped because the next overwrites them.
inline void ClobberMemory() { asm volatile("" : : : "memory"); }

// The implicit conversion from double lets a body assign a plain number to
// state.counters["bytes_touched"]. The value is reported as given, not divided by iterations or
// time.
struct Counter {
    double value = 0;
    Counter(double v = 0) : value(v) {}
};

namespace internal {

inline double SecondsNow() {
    // The frequency is fixed while the system runs, so one query on the first call is enough.
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency;
}

// Processor time of the whole process, user and kernel, as Google Benchmark measures it.
inline double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto seconds = [](const FILETIME& t) {
        // FILETIME counts units of 100 ns in two 32-bit halves: high 0 and low 5000000 make 0.5 s.
        return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

}  // namespace internal

// One run of a benchmark body with a set iteration count. A range-for over it starts the timer in
// begin() and stops it in the comparison that ends the loop, so set-up before the loop and work
// after it are not timed.
class State {
public:
    State(int64_t maxIterations, std::vector<int64_t> args) : maxIterations_(maxIterations), args_(std::move(args)) {}

    // Bodies leave the loop variable unused; the attribute on its type prevents a warning for
    // that.
    struct __attribute__((unused)) Value {};
    class Iterator {
    public:
        // The count is copied, so SkipWithError inside a running loop does not shorten it and the
        // body has to break out itself.
        explicit Iterator(State* state) : state_(state), left_(state ? state->maxIterations_ : 0) {}
        Value operator*() const { return {}; }
        Iterator& operator++() {
            --left_;
            return *this;
        }
        // The end iterator is ignored; the remaining count alone decides. With a count of 3 this
        // is true three times, and the fourth call stops the timer.
        bool operator!=(const Iterator&) {
            if (left_ > 0) return true;
            state_->StopTimer();
            return false;
        }

    private:
        State* state_;
        int64_t left_;
    };
    Iterator begin() {
        StartTimer();
        return Iterator(this);
    }
    Iterator end() { return Iterator(nullptr); }

    int64_t range(size_t index = 0) const { return index < args_.size() ? args_[index] : 0; }
    int64_t iterations() const { return maxIterations_; }
    // Takes the total over all iterations, because Measure divides it by the time of the whole
    // run.
    void SetBytesProcessed(int64_t bytes) { bytesProcessed_ = bytes; }
    void SetLabel(const std::string& label) { label_ = label; }
    // A nonempty error makes Measure give up on the benchmark. With the count at 0, a loop entered
    // afterwards ends without running its body.
    void SkipWithError(const char* message) {
        error_ = message;
        maxIterations_ = 0;
    }
    // Adds the span since the last start to the totals, so a run may pause repeatedly.
    // ResumeTiming must come before the next stop, or the same span is counted twice.
    void PauseTiming() {
        realSeconds_ += internal::SecondsNow() - realStart_;
        cpuSeconds_ += internal::ProcessCpuSeconds() - cpuStart_;
    }
    void ResumeTiming() {
        realStart_ = internal::SecondsNow();
        cpuStart_ = internal::ProcessCpuSeconds();
    }

    std::map<std::string, Counter> counters;

    // Read by the runner.
    double realSeconds_ = 0, cpuSeconds_ = 0;
    int64_t bytesProcessed_ = 0;
    std::string label_, error_;

private:
    void StartTimer() { ResumeTiming(); }
    void StopTimer() { PauseTiming(); }

    int64_t maxIterations_;
    std::vector<int64_t> args_;
    double realStart_ = 0, cpuStart_ = 0;
};

namespace internal {

using Function = void (*)(State&);

class Benchmark {
public:
    Benchmark(const char* name, Function function) : name_(name), function_(function) {}
    Benchmark* Arg(int64_t value) {
        argSets_.push_back({value});
        return this;
    }
    Benchmark* Args(std::initializer_list<int64_t> values) {
        argSets_.emplace_back(values);
        return this;
    }

    const std::string& Name() const { return name_; }
    Function Body() const { return function_; }
    // Without Arg or Args there is one empty set, not zero sets, so RunMain's inner loop still
    // measures the benchmark once.
    std::vector<std::vector<int64_t>> ArgSets() const {
        return argSets_.empty() ? std::vector<std::vector<int64_t>>{{}} : argSets_;
    }

private:
    std::string name_;
    Function function_;
    std::vector<std::vector<int64_t>> argSets_;
};

// Built on first use, so registrations during static initialization find it ready. Holding
// pointers keeps the Benchmark that Register returned in place while the vector grows.
inline std::vector<std::unique_ptr<Benchmark>>& Registry() {
    static std::vector<std::unique_ptr<Benchmark>> registry;
    return registry;
}

inline Benchmark* Register(const char* name, Function function) {
    Registry().push_back(std::make_unique<Benchmark>(name, function));
    return Registry().back().get();
}

struct Result {
    std::string name;
    int64_t iterations = 0;
    double realNs = 0, cpuNs = 0;  // per iteration
    double bytesPerSecond = 0;
    std::string label, error;
    std::map<std::string, Counter> counters;
};

// A run's name: the benchmark's, then each argument after a '/'. Appended piece by piece, not as
// "/" + std::to_string(a), which GCC 12 wrongly warns may overlap itself (-Wrestrict).
inline std::string RunName(const Benchmark& benchmark, const std::vector<int64_t>& args) {
    std::string name = benchmark.Name();
    for (int64_t a : args) {
        name += '/';
        name += std::to_string(a);
    }
    return name;
}

// Google Benchmark's way: grow the iteration count until one run lasts the minimum time, then
// report that run.
inline Result Measure(const Benchmark& benchmark, const std::vector<int64_t>& args, double minSeconds) {
    Result result;
    result.name = RunName(benchmark, args);
    int64_t iterations = 1;
    for (;;) {
        State state(iterations, args);
        benchmark.Body()(state);
        if (!state.error_.empty()) {
            result.error = state.error_;
            return result;
        }
        const double seconds = state.realSeconds_;
        if (seconds >= minSeconds || iterations >= 1000000000) {
            result.iterations = iterations;
            result.realNs = seconds * 1e9 / static_cast<double>(iterations);
            result.cpuNs = state.cpuSeconds_ * 1e9 / static_cast<double>(iterations);
            result.bytesPerSecond = seconds > 0 ? static_cast<double>(state.bytesProcessed_) / seconds : 0;
            result.label = state.label_;
            result.counters = state.counters;
            return result;
        }
        double factor = seconds > 0 ? minSeconds * 1.4 / seconds : 10;
        if (factor > 10) factor = 10;
        int64_t next = static_cast<int64_t>(static_cast<double>(iterations) * factor);
        iterations = next > iterations ? next : iterations + 1;
    }
}

inline std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

inline void PrintJson(const std::vector<Result>& results) {
    std::printf("{\n  \"context\": {\"library\": \"mini_benchmark\"},\n  \"benchmarks\": [\n");
    for (size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        std::printf("    {\"name\": %s, \"run_name\": %s, \"run_type\": \"iteration\"", JsonString(r.name).c_str(),
                    JsonString(r.name).c_str());
        // A failed benchmark has no measurements, so the error fields take their place.
        if (!r.error.empty()) {
            std::printf(", \"error_occurred\": true, \"error_message\": %s", JsonString(r.error).c_str());
        } else {
            std::printf(", \"iterations\": %lld, \"real_time\": %.6e, \"cpu_time\": %.6e, \"time_unit\": \"ns\"",
                        static_cast<long long>(r.iterations), r.realNs, r.cpuNs);
            if (r.bytesPerSecond > 0) std::printf(", \"bytes_per_second\": %.6e", r.bytesPerSecond);
            for (const auto& [key, counter] : r.counters) {
                std::printf(", %s: %.6e", JsonString(key).c_str(), counter.value);
            }
            if (!r.label.empty()) std::printf(", \"label\": %s", JsonString(r.label).c_str());
        }
        std::printf("}%s\n", i + 1 < results.size() ? "," : "");
    }
    std::printf("  ]\n}\n");
}

inline void PrintConsoleLine(const Result& r) {
    if (!r.error.empty()) {
        std::printf("%-40s ERROR OCCURRED: '%s'\n", r.name.c_str(), r.error.c_str());
        return;
    }
    // Thirteen digits and " ns" fill the 16 columns of the Time and CPU headings.
    std::printf("%-40s %13.0f ns %13.0f ns %10lld", r.name.c_str(), r.realNs, r.cpuNs,
                static_cast<long long>(r.iterations));
    if (r.bytesPerSecond > 0) std::printf(" bytes_per_second=%.4gG/s", r.bytesPerSecond / (1024.0 * 1024 * 1024));
    for (const auto& [key, counter] : r.counters) std::printf(" %s=%.4g", key.c_str(), counter.value);
    if (!r.label.empty()) std::printf(" %s", r.label.c_str());
    std::printf("\n");
}

inline int RunMain(int argc, char** argv) {
    bool json = false;
    double minSeconds = 0.5;
    std::string filter = ".";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--benchmark_format=json") json = true;
        else if (arg.rfind("--benchmark_filter=", 0) == 0) filter = arg.substr(19);
        else if (arg.rfind("--benchmark_min_time=", 0) == 0) minSeconds = std::atof(arg.c_str() + 21);
    }
    std::regex pattern;
    try {
        pattern = std::regex(filter);
    } catch (const std::regex_error&) {
        std::fprintf(stderr, "invalid --benchmark_filter\n");
        return 1;
    }
    if (!json) {
        std::printf("%-40s %16s %16s %10s\n", "Benchmark", "Time", "CPU", "Iterations");
        std::printf("%s\n", std::string(86, '-').c_str());
    }
    std::vector<Result> results;
    for (const auto& benchmark : Registry()) {
        for (const auto& args : benchmark->ArgSets()) {
            std::string name = RunName(*benchmark, args);
            if (!std::regex_search(name, pattern)) continue;
            results.push_back(Measure(*benchmark, args, minSeconds));
            if (!json) {
                PrintConsoleLine(results.back());
                std::fflush(stdout);
            }
        }
    }
    if (json) PrintJson(results);
    return 0;
}

}  // namespace internal
}  // namespace benchmark

// The extra level makes __LINE__ expand to its number before ## pastes it, giving each
// registration in a source file its own variable name.
#define KOPARU_MINI_BENCHMARK_CONCAT2(a, b) a##b
#define KOPARU_MINI_BENCHMARK_CONCAT(a, b) KOPARU_MINI_BENCHMARK_CONCAT2(a, b)
// Registers before main runs. The expansion ends in the Register call, so ->Args(...) written
// after the macro continues the initializer.
#define BENCHMARK(function)                                                                                   \
    static ::benchmark::internal::Benchmark* KOPARU_MINI_BENCHMARK_CONCAT(benchmarkRegistration_, __LINE__) \
        __attribute__((unused)) = ::benchmark::internal::Register(#function, function)
#define BENCHMARK_MAIN() \
    int main(int argc, char** argv) { return ::benchmark::internal::RunMain(argc, argv); }
