#pragma once
#include <cstdint>

#include "platform/gfx/Dc.h"

namespace orv {

// Where an owner-drawn control takes its pixels from: the owner's surface and the
// control's place on it, as given by the last Draw whose Left was not -1.
struct DrawSource {
    Dc* Owner = nullptr;
    int32_t Left = 0;
    int32_t Top = 0;

    // Only Left is tested: -1 keeps the stored source.
    void Update(Dc* hDC, int32_t left, int32_t top) {
        if (left == -1) return;
        Owner = hDC;
        Left = left;
        Top = top;
    }
    // Copies the owner's pixels under the control onto it.
    void CopyUnder(Dc& target, int32_t w, int32_t h) const {
        if (Owner) BitBlt(target, 0, 0, w, h, *Owner, Left, Top);
    }
};

} // namespace orv
