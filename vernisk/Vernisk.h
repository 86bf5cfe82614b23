#pragma once
#include <cstdint>

#include "platform/gfx/Dc.h"

// The border and colour library. Every argument is a 32-bit number passed by value,
// as its callers have always passed them.
namespace vernisk {

// A 3-D border `Spessore` pixels thick drawn inside the rectangle: type 0 raised
// (light top and left, dark bottom and right), 1 sunken (the reverse), any other
// type raised. `Trasparenza` (percent) mixes the border with the pixels beneath;
// unless `TraspFissa` is set the inner rings fade further towards them. Nothing
// outside the rectangle changes. Returns 1 when anything was drawn, else 0.
int32_t DisegnaBordi(orv::Dc* hDC, int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                     int32_t TipoBordo, int32_t Spessore, int32_t ColoreChiaro, int32_t ColoreScuro,
                     int32_t Trasparenza, int32_t TraspFissa);

// The colour with `Amount` added to each of its channels, each held within 0..255.
int32_t VariaColore(int32_t Colore, int32_t Amount);

// The transparency of ring `ring` (0 = outermost) of a border `thickness` thick.
int32_t RingTransparency(int32_t transparency, int32_t ring, int32_t thickness, bool fixed);

// `pct` percent of `under` showing through `colour`.
orv::Colour MixOver(orv::Colour colour, orv::Colour under, int32_t pct);

} // namespace vernisk
