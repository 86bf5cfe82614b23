#pragma once
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Event.h"

namespace orv {

class cErrors;

// The HTML play log: "logs\OrvelantLog_DD-MM-YYYY.htm" in the program folder, named
// after the day logging starts and appended to. Each start writes an opening block,
// each stop a closing line; colour codes become font changes.
class PlayLog {
  public:
    PlayLog();
    ~PlayLog();
    PlayLog(const PlayLog&) = delete;
    PlayLog& operator=(const PlayLog&) = delete;

    bool IsOpen() const { return mLogFile != nullptr; }
    const std::string& Path() const { return mLogPath; }

    // A log that cannot be opened or written stays closed; the failure is reported
    // once, after ClosedOnFailure.
    void StartLog();
    void StopLog();
    // Flushes and hands the file to the desktop's default program.
    void ShowLog();
    void AddLineLog(std::string_view Stringa);
    // The start of a line that goes on (a long line still arriving): no line end yet.
    // It must end where the line's colour walk is between codes. A stop ends it.
    void AddLinePart(std::string_view Part);
    // Hands what was logged so far to the file, so that a killed client loses none of it.
    void Flush();

    // The line as written: what the view prints, with "<", ">" and "&" escaped and
    // colour codes as font changes.
    static std::string HtmlLine(const std::string& Stringa);
    // The longest part of a line converted at once: the buffer has room for what it
    // can become.
    static constexpr size_t kConvertAtOnce = 4096;

    // Raised when the log could not be opened, or a write failed and the log closed
    // itself (logging is off from then on), before the failure is reported.
    Event<> ClosedOnFailure;

    // Today's date for the file name (tests set another day).
    void SetToday(std::function<std::tm()> today) { mToday = std::move(today); }

  private:
    // Adds a line to what the next write takes.
    void WriteLine(std::string_view s);
    // Writes what was added; when the file takes not all of it (a full disk), closes the
    // log and raises a device error, so the failure is reported once.
    void WritePending();
    // Where the next `bytes` (at most kPendingCapacity) go, writing what was added first
    // when they would not fit.
    char* Room(size_t bytes);
    // A line's HTML, with its line end or without.
    void AddHtml(std::string_view raw, bool lineEnd);
    // The most a line's byte becomes (a colour code of four bytes becomes a font change
    // of 27), and the room beyond that a conversion may write over.
    static constexpr size_t kGrowth = 7, kSlack = 64;
    static constexpr size_t kPendingCapacity = 1 << 18;
    // Converts line[from, stop) into `out`, which has room for kGrowth bytes for each
    // and kSlack; a code that starts before `stop` is taken whole. Returns where it
    // stopped: `stop`, the end of a code past it, or the line's end when a code without
    // its end drops the rest.
    static size_t ConvertHtml(std::string_view line, size_t from, size_t stop, char*& out);

    std::FILE* mLogFile = nullptr;
    std::string mLogPath;
    std::function<std::tm()> mToday;
    std::shared_ptr<cErrors> mErr;
    // What the next write takes: kPendingCapacity bytes, kept while the log is open.
    std::unique_ptr<char[]> mPending;
    size_t mPendingSize = 0;
    // The last thing logged was a part of a line, without its line end.
    bool mInLine = false;
};

} // namespace orv
