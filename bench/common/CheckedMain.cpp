// The main of every benchmark program. A benchmark whose work was not done as it should
// be (a check failed: SkipWithError) makes the program exit 1, so a short smoke run of it
// tells a broken benchmark from a slow one.
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Shows the runs as the command line asks (format, colour, tabular counters) and notes
// whether one failed.
class CheckingReporter : public benchmark::BenchmarkReporter {
public:
    bool failed = false;
    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) failed = failed || run.error_occurred;
        shown_->ReportRuns(runs);
    }
    void Finalize() override { shown_->Finalize(); }

private:
    // The library keeps it.
    benchmark::BenchmarkReporter* shown_ = benchmark::CreateDefaultDisplayReporter();
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}
