/*
 * These tests check that a wiping buffer never leaves a byte it was given in storage it no longer
 * holds, and never gives storage back with data still in it. Each named Case is a list of Append,
 * Consume, Clear and Release steps. The test runs those steps on the buffer and on a std::string
 * model side by side. WatchingAllocator records every block the buffer takes and checks every
 * block it returns. StrayBytes then scans the live blocks for data outside the bytes the buffer
 * still holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/net/WipingBuffer.h"
#include "tests/fixtures/CaseName.h"

namespace {

// Every block the buffer holds, and whether each block it gave back was all zeros.
struct Ledger {
    // Each live block maps to its length in chars, so StrayBytes can scan all of it; deallocate
    // removes the entry.
    std::map<char*, size_t> live;
    // freed counts every deallocate call; freedDirty counts those whose block still had a nonzero
    // byte when it came back.
    int freed = 0, freedDirty = 0;
};

template <class T>
struct WatchingAllocator {
    using value_type = T;
    Ledger* ledger;
    explicit WatchingAllocator(Ledger* l) : ledger(l) {}
    template <class U>
    WatchingAllocator(const WatchingAllocator<U>& o) : ledger(o.ledger) {}
    // New storage is filled with 'Z'. StrayBytes skips 'Z', so only bytes the buffer actually
    // wrote and left behind count as stray.
    T* allocate(size_t n) {
        T* p = std::allocator<T>().allocate(n);
        std::fill(p, p + n, 'Z'); // what a reused block would still hold
        ledger->live[p] = n;
        return p;
    }
    void deallocate(T* p, size_t n) {
        ++ledger->freed;
        // Checks the whole block before the real free, since after it the contents cannot be read.
        if (std::any_of(p, p + n, [](char c) { return c != 0; })) ++ledger->freedDirty;
        ledger->live.erase(p);
        std::allocator<T>().deallocate(p, n);
    }
    // Copies made through the rebinding constructor share the ledger, so they compare equal and
    // can free each other's blocks.
    bool operator==(const WatchingAllocator& o) const { return ledger == o.ledger; }
};

using Buffer = orv::net::BasicWipingBuffer<WatchingAllocator<char>>;

// Bytes of the buffer's storage outside what it holds that are not zero.
size_t StrayBytes(const Ledger& ledger, const Buffer& b) {
    size_t stray = 0;
    for (const auto& [block, size] : ledger.live)
        for (size_t i = 0; i < size; ++i) {
            const char* at = block + i;
            const bool held = at >= b.Data() && at < b.Data() + b.Size();
            // A byte counts as held when it lies inside [Data(), Data() + Size()). Outside that
            // range, only zero or the untouched 'Z' fill are allowed.
            if (!held && *at != 0 && *at != 'Z') ++stray;
        }
    return stray;
}

struct Step {
    enum { kAppend, kConsume, kClear, kRelease } op;
    std::string bytes;
    size_t n = 0;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};


// Add builds an append step and Take builds a consume step; Take leaves bytes empty.
Step Add(std::string s) { return {Step::kAppend, std::move(s)}; }
Step Take(size_t n) { return {Step::kConsume, {}, n}; }
const Step kClear{Step::kClear, {}, 0}, kRelease{Step::kRelease, {}, 0};

// Lets gtest print a failing parameter by its case name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WipingBufferCase : public ::testing::TestWithParam<Case> {};

// After every step the buffer holds what a plain queue would, its storage holds no other
// byte it was given, and a block it gives back is all zeros.
TEST_P(WipingBufferCase, LetsNothingGoUnwiped) {
    Ledger ledger;
    {
        // The buffer lives in an inner scope, so its destructor runs before the final ledger
        // checks.
        Buffer b{WatchingAllocator<char>(&ledger)};
        std::string model;
        for (const Step& s : GetParam().steps) {
            switch (s.op) {
            case Step::kAppend:
                b.Append(s.bytes);
                model += s.bytes;
                break;
            case Step::kConsume:
                b.Consume(s.n);
                // Taking more than is held empties the model. For example, "segreto\r\n" (9 bytes)
                // minus Take(3) and Take(4) leaves "\r\n", and Take(100) then erases only those 2.
                model.erase(0, std::min(s.n, model.size()));
                break;
            case Step::kClear:
                b.Clear();
                model.clear();
                break;
            case Step::kRelease:
                b.Release();
                model.clear();
                // Release must give back every block at once, not only empty the buffer.
                EXPECT_TRUE(ledger.live.empty());
                break;
            }
            ASSERT_EQ(std::string(b.Data(), b.Size()), model);
            EXPECT_EQ(b.Empty(), model.empty());
            EXPECT_EQ(StrayBytes(ledger, b), 0u);
        }
    }
    // Once the buffer is destroyed, every block has come back, and freedDirty shows whether each
    // one came back zeroed.
    EXPECT_TRUE(ledger.live.empty());
    EXPECT_EQ(ledger.freedDirty, 0) << "of " << ledger.freed << " blocks given back";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WipingBufferCase,
    ::testing::Values(
        Case{"a partial send leaves no tail behind", {Add("segreto\r\n"), Take(3), Take(4), Take(100)}},
        Case{"growing wipes the storage it leaves", {Add(std::string(200, 'a')), Add(std::string(300, 'b')),
                                                     Add(std::string(2000, 'c')), Take(1000)}},
        Case{"room made at the front wipes the tail", {Add(std::string(200, 'a')), Take(150), Add(std::string(100, 'b')),
                                                       Take(10), Add(std::string(100, 'c'))}},
        Case{"clear and release wipe what was waiting",
             {Add("segreto"), kClear, Add("altro"), kRelease, Add("di nuovo")}},
        Case{"the end wipes what was still waiting", {Add(std::string(5000, 'p'))}},
        Case{"nothing to add or take changes nothing", {Add(""), Take(0), Add("x"), Add(""), Take(0)}}),
    [](const auto& info) { return orv::test::CaseName(info.param.name); });

} // namespace
