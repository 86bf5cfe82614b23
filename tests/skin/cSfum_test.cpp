/*
 * Tests cSfum, a gradient built from colour stops (a colour and a percentage) and a table of
 * NSfumature shades, 255 by default and indexed from 1. PercentToIndex places each stop on a table
 * entry, and the entries between two stops are interpolated per channel, with halves rounding to
 * even. Entries before the first stop and after the last one stay black. Some failures are refused
 * with a message box or reported as an error line in the fixture's SkinWorld, while bad list
 * indexes raise a RuntimeError in the caller. StampaSfumatura sets the shade count to the width or
 * height it paints and draws one line per table entry.
 */
#include <gtest/gtest.h>

#include "SkinWorld.h"
#include "platform/base/RuntimeError.h"
#include "platform/ui/Form.h"
#include "platform/ui/headless/HeadlessScreen.h"
#include "skin/cSfum.h"

namespace orv {

// The tests' view of the gradient's private arithmetic.
struct cSfumProbe {
    // Forwards to the private PercentToIndex so that its rounding can be checked on its own.
    static int16_t PercentToIndex(cSfum& s, int32_t percent) { return s.PercentToIndex(percent); }
};

} // namespace orv

using namespace orv;
using test::SkinWorld;

namespace {

class Gradient : public ::testing::Test {
  protected:
    // Declared before sfum, so the world exists for sfum's whole life; sfum's reports are read
    // from its Boxes and ErrorLines.
    SkinWorld world{SkinWorld::BaseKeys()};
    cSfum sfum;
};

// Returns the Number of a RuntimeError thrown by f, or 0 if f returns normally. Any other
// exception passes through.
int32_t RaisedNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

constexpr int32_t kWhite = 0xFFFFFF;

} // namespace

// The index is percent * 255 / 100, with halves rounding to even: 50 gives 127.5, so 128; 70 gives
// 178.5, so 178; 1 gives 2.55, so 3; 150 gives 382.5, so 382. A result of 0 becomes 1.
TEST_F(Gradient, PercentToIndexRoundsHalvesToEvenAndNeverGivesZero) {
    struct Case {
        int32_t percent;
        int16_t index;
    } cases[] = {{0, 1}, {50, 128}, {70, 178}, {80, 204}, {100, 255}, {1, 3}, {150, 382}};
    for (auto c : cases)
        EXPECT_EQ(cSfumProbe::PercentToIndex(sfum, c.percent), c.index) << c.percent;
    EXPECT_TRUE(world.Boxes().empty());
}

// 100000 % maps to 255000, which does not fit the 16-bit index. The error is reported once, and
// the stop's entry reads as 0.
TEST_F(Gradient, PercentToIndexReportsItsOverflowAndAnswersZero) {
    sfum.AggiungiColore(kWhite, 100000.0f);
    EXPECT_EQ(sfum.PosizioneAss(1), 0);
    ASSERT_EQ(world.ErrorLines(), std::vector<std::string>{"Si e' verificato l'errore 6 in 'cSfum'"});
}

// The stops land on entries 1 and 255, 254 steps apart, so red rises by 254 / 254 = 1 per entry
// and green by 127 / 254 = 0.5.
TEST_F(Gradient, TwoStopsFillTheWholeTable) {
    sfum.AggiungiColore(RGB(0, 0, 0), 0);
    sfum.AggiungiColore(RGB(254, 127, 0), 100);
    EXPECT_EQ(sfum.Sfumatura(1), RGB(0, 0, 0));
    EXPECT_EQ(sfum.Sfumatura(2), RGB(1, 0, 0));      // steps of 1 and 0.5: 0.5 rounds to even, 0
    EXPECT_EQ(sfum.Sfumatura(128), RGB(127, 64, 0)); // 63.5 rounds to 64
    EXPECT_EQ(sfum.Sfumatura(255), RGB(254, 127, 0));
}

TEST_F(Gradient, StopsInsideTheRangeLeaveTheEndsBlack) {
    sfum.AggiungiColore(RGB(255, 0, 0), 20); // entry 51
    sfum.AggiungiColore(RGB(0, 0, 255), 80); // entry 204
    for (int16_t i : {1, 50, 205, 255})
        EXPECT_EQ(sfum.Sfumatura(i), 0) << i;
    EXPECT_EQ(sfum.Sfumatura(51), RGB(255, 0, 0));
    EXPECT_EQ(sfum.Sfumatura(204), RGB(0, 0, 255));
    EXPECT_EQ(sfum.PosizioneAss(1), 51);
    EXPECT_EQ(sfum.PosizioneAss(2), 204);
}

// With 1000 shades, the 70 % stop lands exactly on entry 700. The blue checks only require the two
// interpolated shades to lie between their neighbouring stops.
TEST_F(Gradient, ThreeStopsAtAThousandShades) {
    const int32_t colour = RGB(100, 150, 200), darker = RGB(50, 100, 150);
    sfum.AggiungiColore(kWhite, 0);
    sfum.AggiungiColore(colour, 70);
    sfum.AggiungiColore(darker, 100);
    sfum.SetNSfumature(1000);
    EXPECT_EQ(sfum.Sfumatura(1), kWhite);
    EXPECT_EQ(sfum.Sfumatura(700), colour);
    EXPECT_EQ(sfum.Sfumatura(1000), darker);
    const int32_t mid = sfum.Sfumatura(350), late = sfum.Sfumatura(850);
    EXPECT_GT(mid & 255, 100);
    EXPECT_LT(mid & 255, 255);
    EXPECT_GT(late & 255, 50);
    EXPECT_LT(late & 255, 100);
}

TEST_F(Gradient, FallingChannelUsesTheSinglePrecisionStep) {
    sfum.AggiungiColore(255, 0);
    sfum.AggiungiColore(0, 100);
    EXPECT_EQ(sfum.Sfumatura(128) & 255, 128); // 255 - 127 * (255/254 in single precision)
    EXPECT_EQ(sfum.Sfumatura(1), 255);
    EXPECT_EQ(sfum.Sfumatura(255), 0);
}

// With fewer than two stops, every entry stays 0, so printing paints the area black.
TEST_F(Gradient, OneStopOrNoneStaysBlack) {
    EXPECT_EQ(sfum.Sfumatura(1), 0);
    sfum.AggiungiColore(kWhite, 50);
    for (int16_t i : {1, 128, 255})
        EXPECT_EQ(sfum.Sfumatura(i), 0) << i;
    Surface s(4, 3, RGB(9, 9, 9));
    Dc dc(&s);
    sfum.StampaSfumatura(0, 0, 4, 3, 0, &dc);
    EXPECT_EQ(s, Surface(4, 3, 0));
}

// Stop indexes start at 1. SetColore replaces only the colour, and SetPosizione only the position.
TEST_F(Gradient, ColourSetOnAStopKeepsItsPlace) {
    sfum.AggiungiColore(RGB(1, 0, 0), 0);
    sfum.AggiungiColore(RGB(2, 0, 0), 50);
    sfum.AggiungiColore(RGB(3, 0, 0), 100);
    sfum.SetColore(3, RGB(30, 0, 0));
    sfum.SetColore(1, RGB(10, 0, 0));
    ASSERT_EQ(sfum.NColori(), 3);
    EXPECT_EQ(sfum.Colore(1), RGB(10, 0, 0));
    EXPECT_EQ(sfum.Posizione(1), 0.0f);
    EXPECT_EQ(sfum.Colore(3), RGB(30, 0, 0));
    EXPECT_EQ(sfum.Posizione(3), 100.0f);
    EXPECT_EQ(sfum.Sfumatura(255), RGB(30, 0, 0));
    sfum.SetPosizione(2, 25);
    EXPECT_EQ(sfum.Colore(2), RGB(2, 0, 0));
    EXPECT_EQ(sfum.PosizioneAss(2), 64); // 63.75
}

// The third argument of AggiungiColore inserts before that stop, and an index past the end
// appends. TogliColore past the end changes nothing.
TEST_F(Gradient, StopsInsertBeforeAnIndexAndIgnoreRemovalsPastTheEnd) {
    sfum.AggiungiColore(RGB(1, 0, 0), 0);
    sfum.AggiungiColore(RGB(3, 0, 0), 100);
    sfum.AggiungiColore(RGB(2, 0, 0), 50, 2);
    sfum.AggiungiColore(RGB(4, 0, 0), 60, 9); // past the end: appended
    EXPECT_EQ(sfum.Colore(2), RGB(2, 0, 0));
    EXPECT_EQ(sfum.Colore(4), RGB(4, 0, 0));
    sfum.TogliColore(5);
    EXPECT_EQ(sfum.NColori(), 4);
    sfum.TogliColore(4);
    EXPECT_EQ(sfum.NColori(), 3);
    sfum.Reset();
    EXPECT_EQ(sfum.NColori(), 0);
    EXPECT_EQ(sfum.NSfumature(), 255);
}

// Index 0, a negative index, or one past the list or the table raises a subscript error. No box is
// shown.
TEST_F(Gradient, IndexesOutsideTheListsFailInTheCaller) {
    sfum.AggiungiColore(kWhite, 0);
    EXPECT_EQ(RaisedNumber([&] { sfum.TogliColore(0); }), err::kSubscript);
    EXPECT_EQ(RaisedNumber([&] { sfum.AggiungiColore(kWhite, 0, -1); }), err::kSubscript);
    EXPECT_EQ(RaisedNumber([&] { sfum.Colore(2); }), err::kSubscript);
    EXPECT_EQ(RaisedNumber([&] { sfum.Sfumatura(0); }), err::kSubscript);
    EXPECT_EQ(RaisedNumber([&] { sfum.Sfumatura(256); }), err::kSubscript);
    EXPECT_TRUE(world.Boxes().empty()); // unguarded: nothing reported here
}

// Two stops need at least two shades, so a count of 1 is refused; the count and the table keep
// their old values.
TEST_F(Gradient, TooFewShadesIsRefusedWithABox) {
    sfum.AggiungiColore(RGB(255, 0, 0), 0);
    sfum.AggiungiColore(RGB(0, 0, 255), 100);
    const int32_t before = sfum.Sfumatura(128);
    sfum.SetNSfumature(1);
    ASSERT_EQ(world.Boxes().size(), 1u);
    EXPECT_EQ(world.Boxes()[0].Text,
              "Il numero di sfumature deve essere maggiore o uguale al numero dei colori");
    EXPECT_EQ(world.Boxes()[0].Title, "cSfum");
    EXPECT_EQ(world.Boxes()[0].Buttons, vbCritical | vbOKOnly);
    EXPECT_EQ(sfum.NSfumature(), 255);
    EXPECT_EQ(sfum.Sfumatura(128), before);
}

// With only two shades, the third stop is refused. This box is titled with AppTitle, unlike the
// shade-count box above.
TEST_F(Gradient, AStopPastTheShadeCountIsRefusedWithABox) {
    sfum.SetNSfumature(2);
    sfum.AggiungiColore(1, 0);
    sfum.AggiungiColore(2, 100);
    sfum.AggiungiColore(3, 50);
    ASSERT_EQ(world.Boxes().size(), 1u);
    EXPECT_EQ(
        world.Boxes()[0].Text,
        "Impossibile aggiungere un altro colore, il numero delle sfumature \xE8 uguale a quello dei Colori.");
    EXPECT_EQ(world.Boxes()[0].Title, AppTitle());
    EXPECT_EQ(world.Boxes()[0].Buttons, vbCritical | vbOKOnly);
    EXPECT_EQ(sfum.NColori(), 2);
}

// A width of 4 makes the table 4 entries long, so the stops land on entries 1 and 4, and each
// channel steps by a third of its range: 30 / 3 = 10. Direction 0 paints columns and direction 1
// paints rows.
TEST_F(Gradient, PrintsOneLinePerColumnOrRow) {
    sfum.AggiungiColore(RGB(0, 0, 0), 0);
    sfum.AggiungiColore(RGB(30, 60, 90), 100);
    Surface s(6, 5, RGB(7, 7, 7));
    Dc dc(&s);
    sfum.StampaSfumatura(1, 1, 4, 3, 0, &dc);
    EXPECT_EQ(sfum.NSfumature(), 4);
    const Colour cols[] = {RGB(0, 0, 0), RGB(10, 20, 30), RGB(20, 40, 60), RGB(30, 60, 90)};
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 5; ++y) {
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
            EXPECT_EQ(s.GetPixel(x, y), inside ? cols[x - 1] : RGB(7, 7, 7)) << x << "," << y;
        }
    Surface rows(3, 4, RGB(7, 7, 7));
    Dc rdc(&rows);
    sfum.StampaSfumatura(0, 0, 3, 4, 1, &rdc);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(rows.GetPixel(2, y), cols[y]) << y;
}

// Three stops need at least three shades, so a width of 2 is refused with a box. The table keeps
// its 255 entries, and the columns use entries 1 and 2. Entry 2 on the rise from 0 at entry 1 to
// 254 at entry 128 is 254 / 127 = 2. A height of 0 is refused the same way, and nothing is
// painted.
TEST_F(Gradient, PrintingNarrowerThanTheStopsUsesTheOldTable) {
    sfum.AggiungiColore(RGB(0, 0, 0), 0);
    sfum.AggiungiColore(RGB(254, 0, 0), 50);
    sfum.AggiungiColore(RGB(0, 0, 0), 100);
    Surface s(3, 2, RGB(7, 7, 7));
    Dc dc(&s);
    sfum.StampaSfumatura(0, 0, 2, 2, 0, &dc);
    ASSERT_EQ(world.Boxes().size(), 1u);
    EXPECT_EQ(s.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(s.GetPixel(1, 1), RGB(2, 0, 0)); // entry 2 of the 255-entry table
    EXPECT_EQ(s.GetPixel(2, 0), RGB(7, 7, 7));

    world.ClearBoxes();
    Surface untouched(3, 2, RGB(7, 7, 7));
    Dc udc(&untouched);
    sfum.StampaSfumatura(0, 0, 3, 0, 1, &udc);
    EXPECT_EQ(world.Boxes().size(), 1u);
    EXPECT_EQ(untouched, Surface(3, 2, RGB(7, 7, 7)));
}

// Without a Dc, the gradient paints into the object given to SetObject. The form is 3 wide, so
// column 2 stays unpainted.
TEST_F(Gradient, PrintsIntoTheTargetObjectWhenGivenNoSurface) {
    HeadlessScreen screen;
    Form form;
    form.MovePixels(0, 0, 3, 2);
    sfum.AggiungiColore(kWhite, 0);
    sfum.AggiungiColore(kWhite, 100);
    sfum.SetObject(form);
    sfum.StampaSfumatura(0, 0, 2, 2, 0);
    EXPECT_EQ(form.Image().GetPixel(1, 1), static_cast<Colour>(kWhite));
    EXPECT_NE(form.Image().GetPixel(2, 1), static_cast<Colour>(kWhite));
    cSfum none;
    EXPECT_THROW(none.StampaSfumatura(0, 0, 2, 2, 0), RuntimeError); // no surface and no target
}

TEST_F(Gradient, ChannelReadersSplitTheColour) {
    const int32_t c = RGB(12, 34, 56);
    EXPECT_EQ(sfum.ValoreR(c), 12);
    EXPECT_EQ(sfum.ValoreG(c), 34);
    EXPECT_EQ(sfum.ValoreB(c), 56);
}
