/*
 * Checks small runtime helpers against fixed cases. It covers rounding halves to even and the
 * overflow error, case folding and case-blind search, and the round trip between a single-byte
 * code page and UTF-8. It also checks an event whose handlers may disconnect others or destroy the
 * event while it is raised, and a guard that turns a raised error number into a false return.
 */
#include <gtest/gtest.h>

#include "platform/base/Event.h"
#include "platform/base/Rounding.h"
#include "platform/base/RuntimeError.h"
#include "platform/base/Text.h"

using namespace orv;

// Exact halves go to the even neighbour on both signs, so 2.5 gives 2 and -1.5 gives -2, while
// 0.49 and 2.51 round normally.
TEST(Rounding, HalvesGoToEven) {
    struct Case {
        double in;
        int32_t out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {0.49, 0}, {2.51, 3}, {-2.5, -2}};
    for (auto c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

// 40000 is past the 16-bit signed range, so the narrow variant must throw, while -32768.4 rounds
// to -32768, which still fits.
TEST(Rounding, OverflowRaisesError6) {
    try {
        RoundHalfEven16(40000.0);
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), err::kOverflow);
    }
    EXPECT_THROW(RoundHalfEven(1e12), RuntimeError);
    EXPECT_EQ(RoundHalfEven16(-32768.4), -32768);
}

TEST(Text, CaseFoldingCoversAccentedLetters) {
    EXPECT_EQ(LCase("\xC8"), "\xE8"); // È -> è
    EXPECT_EQ(UCase("\xE8"), "\xC8");
    EXPECT_TRUE(EqualsNoCase("Citt\xC0", "citt\xE0"));
    EXPECT_EQ(UCase("\xF7\xD7"), "\xF7\xD7"); // division and multiplication signs are no letters
    // Positions are 1-based: from 1 the first case-blind "Bc" is at 2, and from 3 it is at 5.
    EXPECT_EQ(InStrNoCase(1, "abcABC", "Bc"), 2u);
    EXPECT_EQ(InStrNoCase(3, "abcABC", "Bc"), 5u);
}

TEST(Text, Cp1252RoundTripsThroughUtf8) {
    std::string all;
    // Every byte but zero, so the round trip covers the whole code page.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\xA7"), "\xC2\xA7");       // §
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");   // €
    EXPECT_EQ(Utf8ToCp1252("a\xE4\xB8\x80z"), "az");   // no single-byte form: dropped
    EXPECT_EQ(Utf8ToCp1252("\xC3"), "");               // truncated sequence
}

TEST(Event, HandlersMayDisconnectThemselvesAndOthersWhileRaised) {
    Event<int> ev;
    std::vector<int> seen;
    Event<int>::Connection b;
    // Handler a was connected first and runs first on each raise, disconnecting b, so b never runs
    // and only 1 and 2 are recorded.
    auto a = ev.Connect([&](int v) {
        seen.push_back(v);
        b.Disconnect();
    });
    b = ev.Connect([&](int v) { seen.push_back(v * 10); });
    ev(1);
    ev(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(Event, OwnerMayBeDestroyedInsideItsOwnEvent) {
    auto ev = std::make_unique<Event<>>();
    int calls = 0;
    // c1 destroys the event during its own raise, yet c2 must still run, so raising cannot depend
    // on the event object outliving it.
    auto c1 = ev->Connect([&] {
        ++calls;
        ev.reset();
    });
    auto c2 = ev->Connect([&] { ++calls; });
    (*ev)();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ev, nullptr);
}

TEST(Guard, ReportsTheNumberAndStops) {
    int reported = 0;
    // Raise ends the body, the handler receives the error number (53 here) and Guarded returns
    // false.
    bool ok = Guarded([] { Raise(err::kFileNotFound); }, [&](int32_t n) { reported = n; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(reported, 53);
    // A body that raises nothing returns true without calling the handler, so reported keeps 53.
    EXPECT_TRUE(Guarded([] {}, [&](int32_t) { reported = -1; }));
    EXPECT_EQ(reported, 53);
}
