#include "session/PlayLog.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/Files.h"
#include "core/cErrors.h"
#include "platform/base/Loop.h"
#include "platform/base/Text.h"
#include "platform/sys/Sys.h"
#include "session/AnsiText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

namespace {
const char* const kSource = "uTextBox";

// The places of a line that may need more than a copy: "<", ">", "&" and every control
// byte, and a few bytes that turn out to be text (a tab, the characters of 0x80 to 0x9F,
// 0xFF), read sixteen at a time.
inline bool MaybeSpecial(unsigned char u) {
    return u == '<' || u == '>' || u == '&' || static_cast<unsigned char>((u + 1) & 0x7F) <= 0x20;
}

inline uint64_t SpecialsIn16(const char* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // "<" and ">" differ only in the bit of 2; byte + 1, without its top bit, is at most
    // 0x20 for exactly the bytes below 0x20, 0x7F to 0x9F, and 0xFF.
    const __m128i angle = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(2)), _mm_set1_epi8('>'));
    const __m128i amp = _mm_cmpeq_epi8(v, _mm_set1_epi8('&'));
    const __m128i t = _mm_and_si128(_mm_add_epi8(v, _mm_set1_epi8(1)), _mm_set1_epi8(0x7F));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(0x20)), t);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(angle, amp), control)));
#else
    uint64_t mask = 0;
    for (unsigned k = 0; k < 16; ++k)
        if (MaybeSpecial(static_cast<unsigned char>(p[k]))) mask |= uint64_t{1} << k;
    return mask;
#endif
}

// Bit k for place at + k, for the 64 places from `at` on (fewer at the line's end).
inline uint64_t SpecialsIn64(const char* p, size_t n, size_t at) {
    if (at + 64 <= n)
        return SpecialsIn16(p + at) | SpecialsIn16(p + at + 16) << 16 | SpecialsIn16(p + at + 32) << 32 |
               SpecialsIn16(p + at + 48) << 48;
    const size_t r = n - at;
    uint64_t mask = 0;
    size_t k = 0;
    for (; k + 16 <= r; k += 16) mask |= SpecialsIn16(p + at + k) << k;
    if (k == r) return mask;
    if (n >= 16) // the block that ends at the line's end, its places before at + k shifted out
        return mask | SpecialsIn16(p + n - 16) >> (16 - (r - k)) << k;
    for (; k < r; ++k)
        if (MaybeSpecial(static_cast<unsigned char>(p[at + k]))) mask |= uint64_t{1} << k;
    return mask;
}

// The font change of each colour (27 bytes), made once, in room for two 16-byte copies.
struct FontTags {
    static constexpr size_t kLength = 27;
    char tag[18][32]{};
    FontTags() {
        for (int i = -1; i < 17; ++i) {
            const std::string t = "</font><font color=#" + ColorToHex(AnsiIndexColor(i)) + ">";
            t.copy(tag[i + 1], kLength);
        }
    }
    const char* For(std::string_view code) const { return tag[AnsiCodeIndex(code) + 1]; }
    // The font change of the usual codes, read in place from the code text at `q` (`left`
    // bytes to the line's end): "m" (the reset), ";3Nm" and ";1;3Nm" with N from 0 to 7;
    // `end` moves on to the "m". Null for any other.
    const char* Usual(const char* q, size_t left, size_t& end) const {
        const auto digit = [](char c) { return c >= '0' && c <= '7'; };
        if (left >= 1 && q[0] == 'm') return tag[1];
        if (left < 4 || q[0] != ';') return nullptr;
        if (q[1] == '3' && digit(q[2]) && q[3] == 'm') {
            end += 3;
            return tag[2 + (q[2] - '0')];
        }
        if (left >= 6 && q[1] == '1' && q[2] == ';' && q[3] == '3' && digit(q[4]) && q[5] == 'm') {
            end += 5;
            return tag[10 + (q[4] - '0')];
        }
        return nullptr;
    }
};

// What "<", ">" and "&" become (in room for one 8-byte copy); other special bytes that
// are not text become nothing.
struct Escape {
    char text[8];
    size_t length;
};
inline const Escape& EscapeOf(char c) {
    static constexpr Escape kLt{"&lt;", 4}, kGt{"&gt;", 4}, kAmp{"&amp;", 5}, kNone{"", 0};
    return c == '<' ? kLt : c == '>' ? kGt : c == '&' ? kAmp : kNone;
}

// Copies [s, s + n) to `out`, which has room for 15 bytes more, in 16-byte blocks where
// they can be read within the line (up to `end`), in a few overlapping copies otherwise.
inline char* CopyRun(char* out, const char* s, size_t n, const char* end) {
    if (n >= 16) {
        size_t k = 0;
        for (; k + 16 <= n; k += 16) std::memcpy(out + k, s + k, 16);
        if (k < n) {
            if (s + k + 16 <= end)
                std::memcpy(out + k, s + k, 16);
            else
                std::memcpy(out + n - 16, s + n - 16, 16);
        }
    } else if (s + 16 <= end) {
        std::memcpy(out, s, 16);
    } else if (n >= 8) {
        std::memcpy(out, s, 8);
        std::memcpy(out + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, s, 4);
        std::memcpy(out + n - 4, s + n - 4, 4);
    } else {
        for (size_t k = 0; k < n; ++k) out[k] = s[k];
    }
    return out + n;
}

std::tm LocalToday() {
    std::time_t t = std::time(nullptr);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}
// Writes all of [data, data + n) to `fd`; false when the file takes not all of it.
// Straight to the file, without a second buffer: what was written is on disk (in the
// system's cache) when this returns.
bool WriteAll(int fd, const char* data, size_t n) {
    for (size_t done = 0; done < n;) {
        const ssize_t w = ::write(fd, data + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

// Signals stay with the loop's thread: a thread started meanwhile takes none.
struct SignalsBlocked {
    sigset_t old;
    SignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &old);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;
};
} // namespace

struct PlayLog::Writer {
    Writer(int file, PlayLog* log) : fd(file), owner(log) {
        handed.data = std::make_unique_for_overwrite<char[]>(kBlockCapacity);
        handed.capacity = kBlockCapacity;
    }
    void Run(const std::weak_ptr<Writer>& self);
    // Converts and writes a block's lines; false when a write failed.
    bool Write(const Block& block);
    bool Room(size_t bytes) { return pendingSize + bytes <= kPendingCapacity || WritePending(); }
    bool WritePending() {
        const bool ok = WriteAll(fd, pending.get(), pendingSize);
        pendingSize = 0;
        return ok;
    }

    const int fd;
    // The loop's thread alone reads it: the failure notice finds the log through it.
    PlayLog* owner;
    std::thread thread;
    std::mutex m;
    std::condition_variable cv;
    // Under `m`. While `busy`, `handed` is the thread's.
    Block handed;
    bool busy = false, stop = false, failed = false;
    // The thread's own: the HTML its next write takes.
    std::unique_ptr<char[]> pending = std::make_unique_for_overwrite<char[]>(kPendingCapacity);
    size_t pendingSize = 0;
};

void PlayLog::Writer::Run(const std::weak_ptr<Writer>& self) {
    bool ok = true;
    std::unique_lock lock(m);
    for (;;) {
        cv.wait(lock, [&] { return busy || stop; });
        if (!busy) return;
        lock.unlock();
        // After a failed write nothing more is written: the log is closed once the loop
        // hears of it.
        const bool before = ok;
        if (ok) ok = Write(handed);
        lock.lock();
        busy = false;
        failed = !ok;
        cv.notify_all();
        if (before && !ok) {
            lock.unlock();
            // Told at the loop's next turn, not only when it next logs: text may not come.
            PostToLoop([self] {
                if (auto w = self.lock(); w && w->owner) w->owner->WaitForWriter();
            });
            lock.lock();
        }
    }
}

bool PlayLog::Writer::Write(const Block& block) {
    // Each line in parts, each with room for what it can become.
    for (size_t at = 0; at < block.size;) {
        uint64_t header;
        std::memcpy(&header, block.data.get() + at, sizeof header);
        const std::string_view raw(block.data.get() + at + sizeof header, header >> 1);
        at += sizeof header + raw.size();
        for (size_t i = 0; i < raw.size();) {
            const size_t stop = std::min(raw.size(), i + kConvertAtOnce);
            if (!Room((stop - i) * kGrowth + kSlack)) return false;
            char* out = pending.get() + pendingSize;
            char* const start = out;
            i = ConvertHtml(raw, i, stop, out);
            pendingSize += static_cast<size_t>(out - start);
        }
        if (header & 1) {
            if (!Room(2)) return false;
            std::memcpy(pending.get() + pendingSize, "\r\n", 2);
            pendingSize += 2;
        }
    }
    return WritePending();
}

PlayLog::PlayLog() : mToday(LocalToday), mErr(InitErrObj()) {}

PlayLog::~PlayLog() {
    StopLog();
    EndWriter();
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
        static constexpr std::string_view kOpening = "<body bgcolor=#000000>\r\n<pre><font color=#FFFFFF>\r\n";
        if (!WriteAll(::fileno(mLogFile), kOpening.data(), kOpening.size())) CloseOnFailure();
        try {
            mBlock.data = std::make_unique_for_overwrite<char[]>(kBlockCapacity);
            mBlock.capacity = kBlockCapacity;
            mBlock.size = 0;
            mWriter = std::make_shared<Writer>(::fileno(mLogFile), this);
            const SignalsBlocked quiet;
            mWriter->thread = std::thread([w = mWriter.get(), self = std::weak_ptr<Writer>(mWriter)] { w->Run(self); });
        } catch (...) {
            // No thread to write: the log does not stay open for lines that go nowhere.
            mWriter.reset();
            mBlock = {};
            std::fclose(mLogFile);
            mLogFile = nullptr;
            ClosedOnFailure();
            throw;
        }
    });
}

void PlayLog::EndWriter() {
    if (!mWriter) return;
    {
        std::lock_guard lock(mWriter->m);
        mWriter->stop = true;
    }
    mWriter->cv.notify_all();
    mWriter->thread.join();
    mWriter->owner = nullptr;
    mWriter.reset();
}

void PlayLog::CloseOnFailure() {
    EndWriter();
    mBlock = {};
    std::fclose(mLogFile);
    mLogFile = nullptr;
    ClosedOnFailure();
    Raise(err::kDeviceIo);
}

void PlayLog::Hand(bool drain) {
    Writer& w = *mWriter;
    bool failed = false;
    {
        std::unique_lock lock(w.m);
        w.cv.wait(lock, [&] { return !w.busy; });
        failed = w.failed;
        if (!failed && mBlock.size > 0) {
            std::swap(w.handed, mBlock);
            mBlock.size = 0;
            w.busy = true;
            w.cv.notify_all();
            if (drain) {
                w.cv.wait(lock, [&] { return !w.busy; });
                failed = w.failed;
            }
        }
    }
    if (failed) CloseOnFailure();
    // A block grown for one long line goes back to the usual size.
    if (mBlock.capacity > kBlockCapacity) {
        mBlock.data = std::make_unique_for_overwrite<char[]>(kBlockCapacity);
        mBlock.capacity = kBlockCapacity;
    }
}

void PlayLog::StopLog() {
    Guard(mErr, kSource, [&] {
        if (!IsOpen()) return;
        Hand(true); // a failure closes the log itself
        EndWriter();
        mBlock = {};
        // The closing line stands on its own, after the part of a line logged last.
        const std::string_view closing = mInLine ? "\r\n</font></pre>\r\n" : "</font></pre>\r\n";
        mInLine = false;
        if (!WriteAll(::fileno(mLogFile), closing.data(), closing.size())) CloseOnFailure();
        std::FILE* f = mLogFile;
        mLogFile = nullptr;
        if (std::fclose(f) != 0) Raise(err::kDeviceIo);
    });
}

void PlayLog::ShowLog() {
    Guard(mErr, kSource, [&] {
        if (!IsOpen()) return;
        // Everything written so far must be on disk for the viewer.
        WaitForWriter();
        sys::ShellOpen(mLogPath);
    });
}

std::string PlayLog::HtmlLine(const std::string& Stringa) {
    std::string out(Stringa.size() * kGrowth + kSlack, '\0');
    char* end = out.data();
    ConvertHtml(Stringa, 0, Stringa.size(), end);
    out.resize(static_cast<size_t>(end - out.data()));
    return out;
}

size_t PlayLog::ConvertHtml(std::string_view line, size_t from, size_t stop, char*& out) {
    // One pass through the line, from one special byte to the next, so that the log
    // reads as the screen: a colour code (ESC "[0" ... "m") becomes a font change, a
    // code start without its "m" drops the rest of the line, "<", ">" and "&" are
    // escaped, and the control bytes the view draws nothing for (NUL, an ESC that
    // starts no code ...) are left out; a tab draws as a blank and stays. Bytes inside
    // a code text are never text: a code holding one is black.
    // The output is written in place, in fixed-size copies that the room beyond it
    // takes: no growing, no copy of a byte at a time.
    static const FontTags tags;
    const char* const p = line.data();
    const char* const end = p + line.size();
    const size_t n = line.size();
    char* o = out;
    size_t run = from;
    // The window of 64 places from `w`, with a bit for each place not yet looked at.
    size_t w = from;
    uint64_t mask = from < n ? SpecialsIn64(p, n, w) : 0;
    for (;;) {
        while (mask == 0) {
            w += 64;
            if (w >= stop) break;
            mask = SpecialsIn64(p, n, w);
        }
        if (mask == 0) break;
        size_t i = w + static_cast<size_t>(std::countr_zero(mask));
        if (i >= stop) break;
        mask &= mask - 1;
        const char c = p[i];
        if (c != '\x1b' || n - i < 3 || p[i + 1] != '[' || p[i + 2] != '0') {
            const auto u = static_cast<unsigned char>(c);
            if (u == '\t' || (u >= 0x80 && !IsControlByte(u))) continue; // text
            o = CopyRun(o, p + run, i - run, end);
            const Escape& e = EscapeOf(c);
            std::memcpy(o, e.text, sizeof e.text);
            o += e.length;
            run = i + 1;
            continue;
        }
        o = CopyRun(o, p + run, i - run, end);
        size_t m = i + 3;
        const char* tag = tags.Usual(p + m, n - m, m);
        if (!tag) {
            m = CodeEnd(line, i + 3);
            if (m == std::string_view::npos) {
                out = o;
                return n;
            }
            tag = tags.For(std::string_view(p + i + 3, m - (i + 3)));
        }
        std::memcpy(o, tag, 32);
        o += FontTags::kLength;
        run = m + 1;
        // The code's bytes are never text: the walk goes on after it.
        if (run - w < 64) {
            mask &= ~uint64_t{0} << (run - w);
        } else {
            w = run;
            mask = run < n ? SpecialsIn64(p, n, w) : 0;
        }
    }
    if (run < stop) o = CopyRun(o, p + run, stop - run, end);
    out = o;
    return std::max(run, stop);
}

void PlayLog::Flush() {
    Guard(mErr, kSource, [&] {
        if (IsOpen()) Hand(false);
    });
}

void PlayLog::WaitForWriter() {
    Guard(mErr, kSource, [&] {
        if (IsOpen()) Hand(true);
    });
}

void PlayLog::AddLineLog(std::string_view Stringa) {
    AddRaw(Stringa, true);
}

void PlayLog::AddLinePart(std::string_view Part) {
    AddRaw(Part, false);
}

void PlayLog::AddRaw(std::string_view raw, bool lineEnd) {
    Guard(mErr, kSource, [&] {
        if (!IsOpen()) return;
        // Lines gather until the next flush (the view flushes once per received text) or
        // until the block is full; the writer converts them.
        const size_t need = sizeof(uint64_t) + raw.size();
        if (mBlock.size + need > mBlock.capacity) {
            Hand(false); // a failure closes the log itself
            if (need > mBlock.capacity) {
                // A line longer than a block has one of its own.
                mBlock.data = std::make_unique_for_overwrite<char[]>(need);
                mBlock.capacity = need;
            }
        }
        char* at = mBlock.data.get() + mBlock.size;
        const uint64_t header = uint64_t{raw.size()} << 1 | (lineEnd ? 1 : 0);
        std::memcpy(at, &header, sizeof header);
        if (!raw.empty()) std::memcpy(at + sizeof header, raw.data(), raw.size());
        mBlock.size += need;
        mInLine = !lineEnd;
    });
}

} // namespace orv
