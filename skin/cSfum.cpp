/*
 * Expands a list of colour stops into a table of shades and draws it as a run of one-pixel lines.
 * Stops live in two parallel vectors in the order given; any change to them or to the shade count
 * clears computed_, and Sfumatura rebuilds the table lazily on its next read. ComputeTable turns
 * each pair of neighbouring stops into table indices with PercentToIndex and fills the entries
 * between them with InterpolateSegment. StampaSfumatura first resizes the table to the width or
 * height, so each column or row gets its own entry.
 */
#include "skin/cSfum.h"

#include <cstdlib>

#include "core/cErrors.h"
#include "platform/base/Rounding.h"
#include "platform/ui/MsgBox.h"

namespace orv {

namespace {
constexpr const char* kSource = "cSfum";
constexpr int32_t kObjectNotSet = 91;
const char* const kTooFewShades = "Il numero di sfumature deve essere maggiore o uguale al numero dei colori";
const char* const kTooManyStops =
    "Impossibile aggiungere un altro colore, il numero delle sfumature \xE8 uguale a quello dei Colori.";
} // namespace

cSfum::cSfum() {
    try {
        InitErrObj();
    } catch (const std::exception&) {
        // Without a reporter there is nobody to tell; the gradient still works.
    }
    // The table starts at the default 255 entries, each a Shade{}.
    Guard(errObj_, kSource, [&] { table_.assign(static_cast<size_t>(nSfumature_), Shade{}); });
}

cSfum::~cSfum() = default;

void cSfum::InitErrObj() {
    errObj_ = orv::InitErrObj();
}

cSfum::Shade& cSfum::Entry(int32_t index) {
    // Table entries are 1-based; anything outside 1 to the table size raises the subscript error.
    if (index < 1 || index > static_cast<int32_t>(table_.size())) Raise(err::kSubscript);
    return table_[static_cast<size_t>(index - 1)];
}

void cSfum::CheckStop(int16_t Index) const {
    if (Index < 1 || Index > NColori()) Raise(err::kSubscript);
}

int16_t cSfum::PercentToIndex(int32_t percent) {
    int16_t result = 0;
    Guard(errObj_, kSource, [&] {
        // Maps a percentage onto the 1-based table: with 255 shades, 50 % gives 12750 / 100 =
        // 127.5, rounded half to even to 128; 0 % gives 0 and is lifted to 1.
        const int32_t product = CheckedInt32(int64_t{nSfumature_} * percent);
        result = CheckedInt16(RoundHalfEven(static_cast<double>(product) / 100.0));
        if (result == 0) result = 1;
    });
    return result;
}

cSfum::Shade cSfum::SplitRGB(int32_t colour) {
    return SplitColour(colour);
}

void cSfum::InterpolateSegment(int32_t a, int32_t b, Shade C1, Shade C2) {
    // n counts the entries from a to b inclusive; each channel moves by |C2 - C1| / (n - 1) per
    // entry, and by 0 in a one-entry segment.
    const float n = static_cast<float>(b - (a - 1));
    auto stepOf = [n](int16_t c1, int16_t c2) {
        if (n - 1.0f == 0.0f) return 0.0f;
        return static_cast<float>(std::abs(c2 - c1)) / (n - 1.0f);
    };
    const float sr = stepOf(C1.R, C2.R), sg = stepOf(C1.G, C2.G), sb = stepOf(C1.B, C2.B);
    Entry(a) = C1;
    // Steps downward when the channel falls, never below 0: a = 1, b = 5 with red going from 0 to
    // 100 gives 0, 25, 50, 75, 100.
    auto value = [](int16_t c1, int16_t c2, float step, int32_t w) {
        const double v = c2 < c1 ? c1 - w * static_cast<double>(step) : c1 + w * static_cast<double>(step);
        const int32_t r = RoundHalfEven(v);
        return CheckedInt16(r < 0 ? 0 : r);
    };
    const int32_t passes = RoundHalfEven(n);
    for (int32_t i = 1; i <= passes; ++i) {
        const int32_t w = i - 1;
        Shade& e = Entry(a - 1 + i);
        e.R = value(C1.R, C2.R, sr, w);
        e.G = value(C1.G, C2.G, sg, w);
        e.B = value(C1.B, C2.B, sb, w);
    }
    // The end entry is set to C2 exactly; a following segment that starts at the same index
    // overwrites it with its own first colour.
    Entry(b) = C2;
}

void cSfum::ComputeTable() {
    // A single stop leaves the table as it is and computed_ false, so every read tries again; with
    // no stops the loop does nothing and the table is marked computed as it stands.
    if (colours_.size() == 1) return;
    for (size_t k = 0; k + 1 < colours_.size(); ++k) {
        // Stops are paired in insertion order, not sorted by position; entries outside every
        // segment keep the values they had.
        const int16_t a = PercentToIndex(RoundHalfEven(positions_[k]));
        const int16_t b = PercentToIndex(RoundHalfEven(positions_[k + 1]));
        InterpolateSegment(a, b, SplitRGB(colours_[k]), SplitRGB(colours_[k + 1]));
    }
    computed_ = true;
}

int32_t cSfum::Sfumatura(int16_t Index) {
    if (!computed_) ComputeTable();
    const Shade& e = Entry(Index);
    // Packs red in the low byte, green in the next, blue in the third.
    return e.R + 256 * e.G + 65536 * e.B;
}

void cSfum::SelectLinePen(Dc& surface, int32_t colour) {
    surface.SetPen(static_cast<Colour>(colour), 1);
}

void cSfum::StampaSfumatura(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int16_t Stile,
                            Dc* hDC) {
    // With no surface given, the bound object's hDC() is used; with no bound object error 91 is
    // raised.
    if (!hDC) {
        if (!target_) Raise(kObjectNotSet, "Object variable not set");
        hDC = target_();
    }
    Dc none; // a target without a surface draws nothing
    Dc& dc = hDC ? *hDC : none;
    if (Stile == 0) {
        // One entry per column: column Left + i uses entry i + 1, and each line runs from Top to
        // Top + Height.
        SetNSfumature(CheckedInt16(Width));
        for (int64_t x = Left; x <= int64_t{Left} + Width - 1; ++x) {
            const int16_t col = CheckedInt16(x);
            SelectLinePen(dc, Sfumatura(CheckedInt16(col - int64_t{Left} + 1)));
            dc.MoveTo(col, Top);
            dc.LineTo(col, CheckedInt32(int64_t{Top} + Height));
        }
    } else {
        SetNSfumature(CheckedInt16(Height));
        for (int64_t y = Top; y <= int64_t{Top} + Height - 1; ++y) {
            const int16_t row = CheckedInt16(y);
            SelectLinePen(dc, Sfumatura(CheckedInt16(row - int64_t{Top} + 1)));
            dc.MoveTo(Left, row);
            dc.LineTo(CheckedInt32(int64_t{Left} + Width), row);
        }
    }
}

void cSfum::SetNSfumature(int16_t n) {
    // When refused, the table and computed_ stay as they were.
    if (n < NColori()) {
        MsgBox(kTooFewShades, vbCritical | vbOKOnly, kSource);
        return;
    }
    nSfumature_ = n;
    table_.assign(static_cast<size_t>(n), Shade{});
    computed_ = false;
}

void cSfum::AggiungiColore(int32_t Colore, float Posizione, int16_t Index) {
    // The stop count may not pass the shade count, the same bound SetNSfumature keeps from the
    // other side.
    if (NColori() == nSfumature_) {
        MsgBox(kTooManyStops, vbCritical | vbOKOnly);
        return;
    }
    // A negative Index takes this branch and is rejected by CheckStop with the subscript error.
    if (Index != 0 && Index <= NColori()) {
        CheckStop(Index);
        colours_.insert(colours_.begin() + (Index - 1), Colore);
        positions_.insert(positions_.begin() + (Index - 1), Posizione);
    } else {
        colours_.push_back(Colore);
        positions_.push_back(Posizione);
    }
    computed_ = false;
}

void cSfum::TogliColore(int16_t Index) {
    // An Index past the last stop is ignored; one below 1 raises the subscript error.
    if (Index > NColori()) return;
    CheckStop(Index);
    colours_.erase(colours_.begin() + (Index - 1));
    positions_.erase(positions_.begin() + (Index - 1));
    computed_ = false;
}

void cSfum::Reset() {
    colours_.clear();
    positions_.clear();
    computed_ = false;
}

int32_t cSfum::Colore(int16_t Index) const {
    CheckStop(Index);
    return colours_[static_cast<size_t>(Index - 1)];
}

float cSfum::Posizione(int16_t Index) const {
    CheckStop(Index);
    return positions_[static_cast<size_t>(Index - 1)];
}

void cSfum::SetColore(int16_t Index, int32_t NewValue) {
    // Removing and reinserting at the same Index keeps the stop's place: for the last stop the
    // reinsert index lies past the end and appends. After the removal the stop count is below the
    // shade count, so the reinsert is not refused.
    const float pos = Posizione(Index);
    TogliColore(Index);
    AggiungiColore(NewValue, pos, Index);
    computed_ = false;
}

void cSfum::SetPosizione(int16_t Index, float NewValue) {
    const int32_t colour = Colore(Index);
    TogliColore(Index);
    AggiungiColore(colour, NewValue, Index);
    computed_ = false;
}

int16_t cSfum::PosizioneAss(int16_t Index) {
    return PercentToIndex(RoundHalfEven(Posizione(Index)));
}

uint8_t cSfum::ValoreR(int32_t RGBLong) {
    uint8_t v = 0;
    Guard(errObj_, kSource, [&] { v = static_cast<uint8_t>(SplitColour(RGBLong).R); });
    return v;
}

uint8_t cSfum::ValoreG(int32_t RGBLong) {
    uint8_t v = 0;
    Guard(errObj_, kSource, [&] { v = static_cast<uint8_t>(SplitColour(RGBLong).G); });
    return v;
}

uint8_t cSfum::ValoreB(int32_t RGBLong) {
    uint8_t v = 0;
    Guard(errObj_, kSource, [&] { v = static_cast<uint8_t>(SplitColour(RGBLong).B); });
    return v;
}

} // namespace orv
