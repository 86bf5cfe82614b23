#pragma once
// The arithmetic of the skinned controls, kept apart from drawing so that it can be
// checked on its own: the scroll bar's thumb, the list's rows, the list view's
// columns and scroll range, the menu bar's flow and the popup menu's rows.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::geom {

// ---- scroll bar -------------------------------------------------------------------
// The bar's parts are 17 pixels square; the track runs between the arrows, from 19 to
// H - 36 for the thumb's top. The free run R is the track buffer's height (H - 4) less 51.
constexpr int32_t kScrollPart = 17;
constexpr int32_t kThumbTopMin = 19;
inline int32_t ThumbTopMax(int32_t h) {
    return h - 36;
}
inline int32_t DownArrowTop(int32_t h) {
    return h - 19;
}
inline int32_t FreeRun(int32_t h) {
    return (h - 4) - 51;
}

// The bar's blend alpha for the skin's "Scroller_Transp" percentage: -1 (not set) is
// 100 of 255; any other value is kept within 0 to 100 % first, so that it fits a byte.
uint8_t ScrollerAlpha(int32_t transp);

// Clamps in place: Min above Max becomes Max, then Value is brought into Min..Max.
void ClampRange(int32_t& min, int32_t& max, int32_t& value);
// The thumb's top for a clamped range. Min = Max puts it over the down arrow; a bar
// without a free run keeps it at the top of the track.
int32_t ThumbTop(int32_t min, int32_t max, int32_t value, int32_t h);
// The value that a thumb top stands for while dragging; false when the bar has no
// free run (55 pixels high or less), where a drag cannot change the value.
bool ValueAtThumb(int32_t top, int32_t min, int32_t max, int32_t h, int32_t& value);

// One mouse move while the thumb is held: the thumb's new top and the new anchor.
// Past either end the thumb is pinned and the anchor keeps the pointer's grip, so the
// thumb moves again only when the pointer is back at the height where it holds it.
struct DragResult {
    int32_t Top;
    float Anchor;
};
DragResult DragThumb(float moveY, float anchor, int32_t currentTop, int32_t h);

// ---- list -------------------------------------------------------------------------
constexpr int32_t kListRowPitch = 18;
constexpr int32_t kListRowHeight = 17;
// How many whole rows fit in a list of inner height h.
inline int32_t RowsThatFit(int32_t h) {
    return (h - 4) / kListRowPitch;
}
inline int32_t ListRowTop(int32_t row, int32_t scrollValue) {
    return 2 + (row - 1) * kListRowPitch - scrollValue * kListRowPitch;
}
// A row is painted only when it lies wholly inside the band from 2 to h - 2.
inline bool ListRowVisible(int32_t top, int32_t h) {
    return top >= 2 && top + 16 <= h - 2;
}

// ---- list view --------------------------------------------------------------------
constexpr int32_t kViewRowPitch = 15;
constexpr int32_t kViewScrollStep = 5;
constexpr int32_t kHeaderTop = 3;
constexpr int32_t kHeaderHeight = 17;
constexpr int32_t kRowAreaTop = 21;
// A header's width for a control w wide with a scroll bar sbWidth wide.
int32_t HeaderWidth(int32_t w, int32_t sbWidth, int16_t percent);
// Overflow of the rows in pixels (<= 0 when they all fit) and the matching Max.
int32_t ViewOverflow(int32_t count, int32_t rowAreaHeight);
int32_t ViewScrollMax(int32_t overflow);
// The row under a point of the row area, 0 when below the last row.
int16_t ViewRowAt(float y, int32_t offset, int32_t count);

// ---- menu bar ---------------------------------------------------------------------
struct BarItem {
    std::string Name;
    int32_t Width = 0;
};
struct BarPlace {
    int32_t Left = 0;   // the item's (or groove's flow) place
    int32_t Button = 0; // its button number, 0 for a separator
};
// Lays out the items left to right, 4 pixels apart; "help" stands flush right.
std::vector<BarPlace> LayOutBar(const std::vector<BarItem>& items, int32_t barWidth);

// ---- popup menu -------------------------------------------------------------------
constexpr int32_t kMenuMargin = 5;
constexpr int32_t kMenuRowHeight = 17;
constexpr int32_t kMenuSepHeight = 7;
// The smallest count of blanks whose measured width reaches n (0 for n <= 0).
int SpacesForWidth(int n, const std::function<int(std::string_view)>& measure);
// The tops of the rows and the window's height, separators named "sep".
struct MenuRows {
    std::vector<int32_t> Tops;
    std::vector<int32_t> Heights;
    int32_t WindowHeight = 0;
};
MenuRows LayOutMenuRows(const std::vector<std::string>& names);

} // namespace orv::geom
