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
// The lines are converted and written by a thread of the log's own: the caller only
// copies each line's bytes, and hands them over at each flush.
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
    // Hands what was logged since the last flush to the writer, once it has written what
    // it was handed before: a killed client loses at most what was logged since the
    // flush before this one.
    void Flush();
    // Waits until everything logged so far is written. A write that failed is told here
    // at the latest; the writer also has the loop tell it at its next turn.
    void WaitForWriter();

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
    struct Writer;
    // Lines as they were logged: for each, a header (its length, and whether it ends
    // the line) and its bytes.
    struct Block {
        std::unique_ptr<char[]> data;
        size_t size = 0, capacity = 0;
    };
    static constexpr size_t kBlockCapacity = 1 << 19;
    void AddRaw(std::string_view raw, bool lineEnd);
    // Waits until the writer is done with what it was handed and hands it the block;
    // `drain`: waits for that one too. A write that failed closes the log.
    void Hand(bool drain);
    // Ends the writer's thread, once it is done with what it was handed.
    void EndWriter();
    // A write failed: every later text would fail again, so the log ends here, and the
    // failure is raised.
    [[noreturn]] void CloseOnFailure();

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
    // What the next hand-over takes.
    Block mBlock;
    // The thread and what it shares with this side, while the log is open.
    std::shared_ptr<Writer> mWriter;
    // The last thing logged was a part of a line, without its line end.
    bool mInLine = false;
};

} // namespace orv
