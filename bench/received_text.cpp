// The received-text road under a flood: game output appended in 1460-byte pieces (or
// 256 KB, what the client takes from a flood per turn) to the main terminal view on the
// headless backend, with 20 aliases and 20 triggers (or one), the log on and the
// recogniser bound. Reports lines per second with and without drawing (the view paints
// only at a frame: a drawn feed runs the frame's paints after each append, as if every
// append were followed by a picture) and the peak memory after a million lines (the row
// store is capped).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/cSkin.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Compose.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/headless/HeadlessScreen.h"
#include "session/cParser.h"
#include "session/uTextBox.h"

namespace fs = std::filesystem;
using namespace orv;

namespace {

std::string GameText(int lines, int* count, size_t width = 74) {
    static const char* words[] = {"il", "drago", "ti",     "guarda", "con",   "occhi",  "rossi", "mentre",
                                  "la", "spada", "brilla", "nella",  "notte", "oscura", "e",     "fredda"};
    static const char* colours[] = {";31", ";1;32", ";33", ";1;34", ";36", ";37", ""};
    std::string out;
    int n = 0;
    for (int i = 0; i < lines; ++i) {
        std::string line;
        for (int w = 0; line.size() < width; ++w) {
            if (w % 4 == 0) line += std::string("\x1b[0") + colours[(i + w) % 7] + "m";
            line += words[(i * 7 + w) % 16];
            line += ' ';
        }
        out += line + "\r\n";
        ++n;
        if (i % 10 == 9) {
            out += "\x1b[0;32m<120hp 80mn 300mv>\x1b[0m "; // a prompt without a line end
        }
    }
    *count = n;
    return out;
}

class Road {
  public:
    explicit Road(int height, int triggers = 20) {
        // Taken once: each road points TMPDIR into its own folder, gone with the road.
        static const fs::path base = fs::temp_directory_path();
        root_ = base / ("orv-bench-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (auto d : {"skins", "tmp", "config"})
            fs::create_directories(root_ / d);
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        sys::SetProgramFolder(root_.string());
        fs::copy_file(fs::path(ORV_SKINS_DIR) / kDefaultSkin, root_ / "skins" / kDefaultSkin);
        std::ofstream a(root_ / "alias.txt", std::ios::binary), t(root_ / "trigger.txt", std::ios::binary);
        a << "profile = 0\r\ncount = 20\r\n";
        t << "profile = 0\r\ncount = " << triggers << "\r\n";
        for (int i = 0; i < 20; ++i)
            a << "al" << i << " = fai " << i << "|poi " << i << "\xA7" << (112 + i % 12) << "|2\r\n";
        for (int i = 0; i < triggers; ++i)
            t << "parola" << i << " = reagisci " << i << "\r\n";
        a.close();
        t.close();
        holder_ = std::make_unique<cConnector>();
        screen_ = std::make_unique<HeadlessScreen>();
        form_ = std::make_unique<Form>();
        form_->MovePixels(0, 0, 800, 600);
        form_->Show();
        input_ = std::make_unique<TextBox>(*form_);
        view_ = std::make_unique<uTextBox>(*form_);
        view_->Move(0, 0, 800, height);
        conn_ = view_->DrawBack.Connect([this] {
            ++paints_;
            view_->hDC().FillRect({0, 0, 779, view_->ScaleHeight()}, 0);
        });
        view_->SetParser(&parser_);
        view_->Init(input_.get());
        view_->Redraw();
        view_->StartLog();
    }
    ~Road() {
        view_.reset();
        input_.reset();
        form_.reset();
        screen_.reset();
        holder_.reset();
        fs::remove_all(root_);
    }
    // In socket pieces; the client itself takes up to 256 KB per turn from a flood.
    // The appends it took.
    int64_t Feed(const std::string& text, size_t piece = 1460, bool paint = true) {
        int64_t appends = 0;
        for (size_t i = 0; i < text.size(); i += piece, ++appends) Append(text.substr(i, piece), paint);
        return appends;
    }
    // One piece, and on a view with rows to show, its picture's paints.
    void Append(const std::string& piece, bool paint = true) {
        view_->AppendText(piece);
        if (paint && view_->Height() > 0) RunDuePaints();
    }
    // Whether the view painted at least once for each of `appends` since the last call.
    bool PaintedFor(int64_t appends) {
        const bool painted = view_->Height() == 0 || paints_ >= appends;
        paints_ = 0;
        return painted;
    }
    uTextBox& View() { return *view_; }
    // Whether one of the view's last rows holds `text`: the feed went all the way.
    bool EndsWith(const std::string& text) const {
        const auto& rows = view_->Rows();
        for (size_t i = rows.size() > 4 ? rows.size() - 4 : 0; i < rows.size(); ++i)
            if (rows[i].find(text) != std::string::npos) return true;
        return false;
    }

  private:
    fs::path root_;
    std::unique_ptr<cConnector> holder_;
    std::unique_ptr<HeadlessScreen> screen_;
    std::unique_ptr<Form> form_;
    std::unique_ptr<TextBox> input_;
    cParser parser_;
    std::unique_ptr<uTextBox> view_;
    Event<>::Connection conn_;
    int64_t paints_ = 0;
};

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void ReceivedText(benchmark::State& state, int height, int triggers, size_t piece) {
    Road road(height, triggers);
    int lines = 0;
    const std::string text = GameText(piece > 100000 ? 20000 : 2000, &lines);
    int64_t appends = 0;
    for (auto _ : state)
        appends += road.Feed(text, piece);
    if (!road.EndsWith("<120hp 80mn 300mv>")) state.SkipWithError("the text's last prompt is not in the view");
    if (!road.PaintedFor(appends)) state.SkipWithError("the view did not paint after each append");
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * lines), benchmark::Counter::kIsRate);
}

// Drawn after every append of the given size, 20 triggers.
void BM_ReceivedTextDrawn(benchmark::State& state) {
    ReceivedText(state, 580, 20, static_cast<size_t>(state.range(0)));
}
// A view with no visible row draws nothing: the store, filter, triggers (as many as the
// argument), parser and log.
void BM_ReceivedTextNotDrawn(benchmark::State& state) {
    ReceivedText(state, 0, static_cast<int>(state.range(0)), 1460);
}

void BM_MillionLinesPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        Road road(580);
        int lines = 0;
        const std::string text = GameText(10000, &lines, static_cast<size_t>(state.range(0)));
        long before = PeakRssKb();
        for (int i = 0; i < 100; ++i)
            road.Feed(text, 1460, false); // memory: the paints leave it as it is
        state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
        state.counters["growth_kb"] = static_cast<double>(PeakRssKb() - before);
        state.counters["rows"] = static_cast<double>(road.View().Rows().size());
    }
}

// 1 MB of words: one line without a line end until the very end (arriving in socket
// pieces), or the same bytes cut into 80-byte lines. The first should cost no more
// than twice the second.
std::string MegabyteOfWords(bool inLines) {
    static const char* words[] = {"il", "drago", "ti", "guarda", "con", "occhi", "rossi", "mentre"};
    std::string out, line;
    for (int w = 0; out.size() < 1'000'000; ++w) {
        line += words[w % 8];
        line += ' ';
        if (line.size() >= 78) {
            out += inLines ? line.substr(0, 78) + "\r\n" : line.substr(0, 78) + "  ";
            line.erase(0, 78);
        }
    }
    return out;
}

// Arg: the view's height (0: nothing drawn).
void Megabyte(benchmark::State& state, bool inLines) {
    Road road(static_cast<int>(state.range(0)));
    const std::string text = MegabyteOfWords(inLines);
    int64_t appends = 0;
    for (auto _ : state) {
        appends += road.Feed(text) + 1;
        road.Append("\r\n");
    }
    if (road.View().Rows().empty()) state.SkipWithError("the view holds no rows");
    if (!road.PaintedFor(appends)) state.SkipWithError("the view did not paint after each append");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
void BM_MegabyteUnterminatedLine(benchmark::State& state) {
    Megabyte(state, false);
}
void BM_MegabyteInEightyByteLines(benchmark::State& state) {
    Megabyte(state, true);
}

// Ten megabytes without a line end arriving in the pieces a flood turn takes (256 KB,
// drawn), then its line end: the longest single append is how long typing would wait.
void BM_TenMegabyteLineLongestAppend(benchmark::State& state) {
    Road road(580);
    std::string text;
    while (text.size() < 10'000'000)
        text += MegabyteOfWords(false);
    for (auto _ : state) {
        double longest = 0;
        auto timed = [&](const std::string& piece) {
            const auto start = std::chrono::steady_clock::now();
            road.Append(piece);
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        };
        for (size_t i = 0; i < text.size(); i += 256 * 1024)
            timed(text.substr(i, 256 * 1024));
        timed("\r\n");
        state.counters["longest_append_ms"] = longest * 1000;
        state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
    }
}

} // namespace

BENCHMARK(BM_TenMegabyteLineLongestAppend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MegabyteUnterminatedLine)->Arg(580)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MegabyteInEightyByteLines)->Arg(580)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceivedTextDrawn)->Arg(1460)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceivedTextNotDrawn)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
// A million lines of 80 characters, then of 200 (wrapped into rows).
BENCHMARK(BM_MillionLinesPeakMemory)->Arg(74)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);
