/*
 * Holds the pure arithmetic of the skinned controls, rounding every fraction half to even.
 * ThumbTop maps a clamped Min..Max onto the track from kThumbTopMin to ThumbTopMax, and
 * ValueAtThumb maps a dragged top back, so for one height they undo each other up to rounding.
 */
#include "controls/Geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Rounding.h"

namespace orv::geom {

// 50 gives 50 * 255 / 100 = 127.5, rounded to 128; 150 is cut to 100 first and gives 255.
uint8_t ScrollerAlpha(int32_t transp) {
    if (transp == -1) return 100;
    return static_cast<uint8_t>(RoundHalfEven(std::clamp(transp, 0, 100) * 255.0 / 100.0));
}

// Min is lowered before Value is tested, so (10, 5, 7) ends as (5, 5, 5).
void ClampRange(int32_t& min, int32_t& max, int32_t& value) {
    if (min > max) min = max;
    if (value > max) value = max;
    if (value < min) value = min;
}

// With H = 200, the run is 145; range 0..100 and value 50 give 50 * 145 / 100 + 19 = 91.5, so 92,
// while value 100 lands on ThumbTopMax, 164.
int32_t ThumbTop(int32_t min, int32_t max, int32_t value, int32_t h) {
    if (min == max) return DownArrowTop(h);
    int32_t run = FreeRun(h);
    if (run <= 0) return kThumbTopMin;
    // 64-bit product: a wide range must not overflow before the division.
    double span = static_cast<double>(static_cast<int64_t>(max) - min);
    double product = static_cast<double>((static_cast<int64_t>(value) - min) * run);
    return RoundHalfEven(product / span + kThumbTopMin);
}

// The same example backwards: top 92 gives 73 * 100 / 145 = 50.3, so 50.
bool ValueAtThumb(int32_t top, int32_t min, int32_t max, int32_t h, int32_t& value) {
    int32_t run = FreeRun(h);
    if (run <= 0) return false;
    double span = static_cast<double>(static_cast<int64_t>(max) - min);
    value = RoundHalfEven(static_cast<double>(top - kThumbTopMin) * span / run + min);
    return true;
}

// Pointer 120, anchor 100 and top 50 give 70; with H = 100 that is past 64, so the result is top
// 64 and anchor 114.
DragResult DragThumb(float moveY, float anchor, int32_t currentTop, int32_t h) {
    int32_t newTop = RoundHalfEven(static_cast<double>(moveY) - anchor + currentTop);
    int32_t lo = kThumbTopMin, hi = ThumbTopMax(h);
    if (newTop < lo) return {lo, anchor + static_cast<float>(lo - currentTop)};
    if (newTop > hi) return {hi, anchor + static_cast<float>(hi - currentTop)};
    return {newTop, moveY};
}

int32_t HeaderWidth(int32_t w, int32_t sbWidth, int16_t percent) {
    return RoundHalfEven(static_cast<double>((w - 6) - sbWidth) * percent / 100.0) - 1;
}

// 10 rows in 100 pixels: (10 - 6.67) * 15 = 50 pixels over, which ViewScrollMax turns into Max 10.
int32_t ViewOverflow(int32_t count, int32_t rowAreaHeight) {
    return RoundHalfEven((count - static_cast<double>(rowAreaHeight) / kViewRowPitch) * kViewRowPitch);
}

int32_t ViewScrollMax(int32_t overflow) {
    return RoundHalfEven(static_cast<double>(overflow) / kViewScrollStep);
}

int16_t ViewRowAt(float y, int32_t offset, int32_t count) {
    int32_t at = RoundHalfEven(static_cast<double>(y) + offset);
    // Integer division truncates toward zero, as the row formula does above the first row.
    int32_t row = at / kViewRowPitch + 1;
    if (row > count) return 0;
    return CheckedInt16(row);
}

// x advances past every item, help and separators included, and only non-separators are numbered,
// so [file, sep, help] get buttons 1, 0, 2.
std::vector<BarPlace> LayOutBar(const std::vector<BarItem>& items, int32_t barWidth) {
    std::vector<BarPlace> places;
    places.reserve(items.size());
    int32_t x = 0, k = 0;
    for (const auto& item : items) {
        BarPlace p;
        if (item.Name != "sep") p.Button = ++k;
        if (item.Name == "help")
            p.Left = barWidth - item.Width;
        else
            p.Left = x;
        places.push_back(p);
        x += item.Width + 4;
    }
    return places;
}

int SpacesForWidth(int n, const std::function<int(std::string_view)>& measure) {
    if (n <= 0) return 0;
    std::string blanks;
    // Bounded: a font whose blank has no width would otherwise never reach n.
    for (int count = 1; count <= 4096; ++count) {
        blanks.push_back(' ');
        if (measure(blanks) >= n) return count;
    }
    return 4096;
}

// Rows are 1 pixel apart: [a, sep, b] gives tops 5, 23, 31 and window height 53; no names leave it
// 0.
MenuRows LayOutMenuRows(const std::vector<std::string>& names) {
    MenuRows rows;
    int32_t top = kMenuMargin;
    for (size_t i = 0; i < names.size(); ++i) {
        int32_t height = names[i] == "sep" ? kMenuSepHeight : kMenuRowHeight;
        if (i > 0) top = rows.Tops.back() + rows.Heights.back() + 1;
        rows.Tops.push_back(top);
        rows.Heights.push_back(height);
    }
    if (!names.empty()) rows.WindowHeight = rows.Tops.back() + rows.Heights.back() + kMenuMargin;
    return rows;
}

} // namespace orv::geom
