#include "session/PlayLog.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

#include "core/Files.h"
#include "core/cErrors.h"
#include "platform/base/Text.h"
#include "platform/sys/Sys.h"
#include "session/AnsiText.h"

namespace orv {

namespace {
const char* const kSource = "uTextBox";

// The font change for a code text, made once for each colour.
const std::string& FontTag(std::string_view code) {
    static const std::array<std::string, 18> tags = [] {
        std::array<std::string, 18> t;
        for (int i = -1; i < 17; ++i)
            t[static_cast<size_t>(i + 1)] = "</font><font color=#" + ColorToHex(AnsiIndexColor(i)) + ">";
        return t;
    }();
    return tags[static_cast<size_t>(AnsiCodeIndex(code) + 1)];
}

std::tm LocalToday() {
    std::time_t t = std::time(nullptr);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}
} // namespace

PlayLog::PlayLog() : mToday(LocalToday), mErr(InitErrObj()) {}

PlayLog::~PlayLog() {
    StopLog();
}

void PlayLog::WriteLine(std::string_view s) {
    mPending += s;
    mPending += "\r\n";
}

void PlayLog::WritePending() {
    // Straight to the file, without a second buffer: what was logged is on disk (in the
    // system's cache) when this returns.
    const int fd = ::fileno(mLogFile);
    size_t done = 0;
    while (done < mPending.size()) {
        const ssize_t n = ::write(fd, mPending.data() + done, mPending.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Every later text would fail again: the log ends here.
            std::string().swap(mPending);
            std::fclose(mLogFile);
            mLogFile = nullptr;
            ClosedOnFailure();
            Raise(err::kDeviceIo);
        }
        done += static_cast<size_t>(n);
    }
    mPending.clear();
    if (mPending.capacity() > 4 * kPendingLimit) std::string().swap(mPending);
}

void PlayLog::StartLog() {
    Guard(mErr, kSource, [&] {
        if (IsOpen()) return;
        std::error_code ec;
        std::filesystem::create_directories(ProgramPath("logs"), ec);
        std::tm d = mToday();
        char name[80];
        std::snprintf(name, sizeof name, "OrvelantLog_%02d-%02d-%04d.htm", d.tm_mday, d.tm_mon + 1,
                      d.tm_year + 1900);
        mLogPath = ProgramPath(std::string("logs/") + name).string();
        mLogFile = OpenPrivateForAppend(mLogPath);
        if (!mLogFile) {
            // Told as a write that fails is: logging is off, and the player knows it.
            const int why = errno;
            ClosedOnFailure();
            Raise(why == ENOENT || why == ENOTDIR ? err::kPathNotFound : err::kPathFileAccess);
        }
        mInLine = false;
        WriteLine("<body bgcolor=#000000>");
        WriteLine("<pre><font color=#FFFFFF>");
        WritePending(); // a failure closes the log itself
    });
}

void PlayLog::StopLog() {
    Guard(mErr, kSource, [&] {
        if (!IsOpen()) return;
        // The closing line stands on its own, after the part of a line logged last.
        if (mInLine) mPending += "\r\n";
        mInLine = false;
        WriteLine("</font></pre>");
        WritePending(); // a failure closes the log itself
        std::FILE* f = mLogFile;
        mLogFile = nullptr;
        if (std::fclose(f) != 0) Raise(err::kDeviceIo);
    });
}

void PlayLog::ShowLog() {
    Guard(mErr, kSource, [&] {
        if (!IsOpen()) return;
        // Everything written so far must be on disk for the viewer.
        Flush();
        sys::ShellOpen(mLogPath);
    });
}

std::string PlayLog::HtmlLine(const std::string& Stringa) {
    std::string out;
    AppendHtmlLine(out, Stringa);
    return out;
}

void PlayLog::AppendHtmlLine(std::string& out, std::string_view Stringa) {
    // One pass through the line, from one special byte to the next, so that the log
    // reads as the screen: a colour code (ESC "[0" ... "m") becomes a font change, a
    // code start without its "m" drops the rest of the line, "<", ">" and "&" are
    // escaped, and the control bytes the view draws nothing for (NUL, an ESC that
    // starts no code ...) are left out; a tab draws as a blank and stays. Bytes inside
    // a code text are never text: a code holding one is black.
    // Runs and codes are taken by pointer: the line's bounds are known here.
    const char* const p = Stringa.data();
    const size_t n = Stringa.size();
    size_t run = 0;
    ByteFinder special(Stringa, "<>&", true);
    for (size_t i = special.Next(0); i != std::string_view::npos; i = special.Next(i)) {
        const char c = p[i];
        const auto u = static_cast<unsigned char>(c);
        if (u == '\t' || (u >= 0x80 && !IsControlByte(u))) {
            ++i; // a tab, or a character of 0x80 to 0x9F: text
            continue;
        }
        out.append(p + run, i - run);
        if (c != '\x1b' || n - i < 3 || p[i + 1] != '[' || p[i + 2] != '0') {
            out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : "";
            run = ++i;
            continue;
        }
        const size_t m = CodeEnd(Stringa, i + 3);
        if (m == std::string_view::npos) return;
        out += FontTag(std::string_view(p + i + 3, m - (i + 3)));
        i = run = m + 1;
    }
    out.append(p + run, n - run);
}

void PlayLog::Flush() {
    Guard(mErr, kSource, [&] {
        if (IsOpen()) WritePending();
    });
}

void PlayLog::AddLineLog(std::string_view Stringa) {
    AddHtml(Stringa, true);
}

void PlayLog::AddLinePart(std::string_view Part) {
    AddHtml(Part, false);
}

void PlayLog::AddHtml(std::string_view raw, bool lineEnd) {
    Guard(mErr, kSource, [&] {
        if (!IsOpen()) return;
        // Lines gather until the next flush (the view flushes once per received text);
        // a caller that never flushes still writes every so often.
        AppendHtmlLine(mPending, raw);
        if (lineEnd) mPending += "\r\n";
        mInLine = !lineEnd;
        if (mPending.size() >= kPendingLimit) WritePending();
    });
}

} // namespace orv
