#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/Dc.h"
#include "skin/RgbParts.h"

namespace orv {

class cErrors;
class TextBox;

// Skin masks (17 x 17 pictures mapped onto the skin's light and dark colours) and
// skin-aware 3-D borders. Keeps nothing but the reporter: create one around each use.
class cGrafica {
  public:
    cGrafica();
    ~cGrafica();
    cGrafica(const cGrafica&) = delete;
    cGrafica& operator=(const cGrafica&) = delete;

    // Paints the mask named by the skin key `Bottone` at (Left, Top): its pressed
    // picture ("p_" before the file name) when Stato is 1.
    void CaricaMaschera(Dc* hDC, int16_t Stato, int32_t Left, int32_t Top, const std::string& Bottone);
    // A sunken border one pixel outside a text box; `hDC` is its container's.
    void BordiTxtBox(const TextBox& Box, Dc* hDC);
    // The skin's colours (when SeguiSkin) and border style applied, then the border
    // library's border. TipoBordo 0 raised, 1 sunken.
    void DisegnaBordi(Dc* hDC, int32_t Left, int32_t Top, int32_t Width, int32_t Height, int16_t TipoBordo,
                      int32_t Spessore, int32_t ColoreChiaro, int32_t ColoreScuro, uint8_t Trasparenza,
                      bool TraspFissa, bool SeguiSkin);

    // Internal arithmetic, public for the tests: Pct percent of B over A, and the
    // three channels of a colour.
    static int32_t BlendColors(int32_t A, int32_t B, uint8_t Pct);
    static RgbParts SplitRGB(int32_t Colour);

  private:
    void InitErrObj();
    // The border around a box at a place and size in its container's units.
    void BorderAround(double BoxLeft, double BoxTop, double BoxWidth, double BoxHeight, Dc* hDC);
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
