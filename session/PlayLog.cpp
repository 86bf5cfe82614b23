#include "session/PlayLog.h"

#include <algorithm>
#include <filesystem>

#include "core/Files.h"
#include "core/cErrors.h"
#include "platform/sys/Sys.h"
#include "session/AnsiText.h"

namespace orv {

namespace {
const char* const kSource = "uTextBox";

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
    mLine.assign(s);
    WriteBuffered();
}

void PlayLog::WriteBuffered() {
    mLine += "\r\n";
    if (std::fwrite(mLine.data(), 1, mLine.size(), mLogFile) != mLine.size()) Raise(err::kDeviceIo);
}

void PlayLog::StartLog() {
    if (IsOpen()) return;
    try {
        std::error_code ec;
        std::filesystem::create_directories(ProgramPath("logs"), ec);
        std::tm d = mToday();
        char name[80];
        std::snprintf(name, sizeof name, "OrvelantLog_%02d-%02d-%04d.htm", d.tm_mday, d.tm_mon + 1,
                      d.tm_year + 1900);
        mLogPath = ProgramPath(std::string("logs/") + name).string();
        mLogFile = OpenPrivateForAppend(mLogPath);
        if (!mLogFile) return;
        WriteLine("<body bgcolor=#000000>");
        WriteLine("<pre><font color=#FFFFFF>");
        std::fflush(mLogFile);
    } catch (...) {
        // Logging simply stays off.
    }
}

void PlayLog::StopLog() {
    Guard(mErr, kSource, [&] {
        if (!IsOpen()) return;
        std::FILE* f = mLogFile;
        mLogFile = nullptr;
        std::string line = "</font></pre>\r\n";
        bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
        ok = std::fclose(f) == 0 && ok;
        if (!ok) Raise(err::kDeviceIo);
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
    if (Stringa.empty()) return;
    // Escaping the runs between codes is escaping the whole line first: the entities
    // hold no code start and no "m", and a code text holding "<" or ">" is black either way.
    ForEachColourPiece(
        Stringa,
        [&](std::string_view t) {
            size_t run = 0, lt = t.find('<'), gt = t.find('>');
            while (lt != std::string_view::npos || gt != std::string_view::npos) {
                const size_t at = std::min(lt, gt);
                out.append(t.substr(run, at - run));
                if (at == lt) {
                    out += "&lt;";
                    lt = t.find('<', at + 1);
                } else {
                    out += "&gt;";
                    gt = t.find('>', at + 1);
                }
                run = at + 1;
            }
            out.append(t.substr(run));
        },
        [&](std::string_view code) {
            out += "</font><font color=#";
            AppendColorHex(out, AnsiColor(code));
            out += '>';
        });
}

void PlayLog::Flush() {
    Guard(mErr, kSource, [&] {
        if (IsOpen() && std::fflush(mLogFile) != 0) Raise(err::kDeviceIo);
    });
}

void PlayLog::AddLineLog(const std::string& Stringa) {
    Guard(mErr, kSource, [&] {
        if (!IsOpen()) return;
        // One buffer for every line: a flood allocates nothing here.
        mLine.clear();
        AppendHtmlLine(mLine, Stringa);
        WriteBuffered();
    });
}

} // namespace orv
