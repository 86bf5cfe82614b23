/*
 * Paints skin masks and skin-aware borders. CaricaMaschera reads the mask, light and dark colours
 * from the skin, loads a button's picture and either colour-key blits it or maps each pixel onto
 * the light or dark colour blended with what the target already holds, through BlendColors.
 * DisegnaBordi applies the skin's colours and border style before handing the border to the
 * vernisk library, and BorderAround reaches it for a sunken border one pixel outside a box. Each
 * drawing step runs inside Guard with the object's error reporter.
 */
#include "skin/cGrafica.h"

#include "core/Globals.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "platform/base/Rounding.h"
#include "platform/ui/TextBox.h"
#include "skin/cBitmap.h"
#include "skin/cDeviceContext.h"
#include "vernisk/Vernisk.h"

namespace orv {

namespace {
constexpr const char* kSource = "cGrafica";
constexpr int32_t kMaskSize = 17;
constexpr int32_t kWhite = 16777215;
} // namespace

cGrafica::cGrafica() {
    InitErrObj();
}
cGrafica::~cGrafica() = default;

void cGrafica::InitErrObj() {
    errObj_ = orv::InitErrObj();
}

RgbParts cGrafica::SplitRGB(int32_t Colour) {
    return SplitColour(Colour);
}

int32_t cGrafica::BlendColors(int32_t A, int32_t B, uint8_t Pct) {
    // Both ends return early, so 0 gives A exactly and 100 or more gives B exactly, with no
    // rounding.
    if (Pct >= 100) return B;
    if (Pct == 0) return A;
    // k is B's share in tenths; each channel is (k * B + (10 - k) * A) / 10 rounded half to even,
    // so A black, B white and Pct 30 give 76.5, rounded to 76, on each channel.
    const float k = static_cast<float>(Pct) / 10.0f;
    const RgbParts a = SplitRGB(A), b = SplitRGB(B);
    auto part = [k](int16_t pb, int16_t pa) {
        return RoundHalfEven((pb * static_cast<double>(k) + (10.0 - static_cast<double>(k)) * pa) / 10.0);
    };
    // Repacks with red in the low byte, the layout SplitRGB reads.
    return part(b.R, a.R) + 256 * part(b.G, a.G) + 65536 * part(b.B, a.B);
}

void cGrafica::CaricaMaschera(Dc* hDC, int16_t Stato, int32_t Left, int32_t Top, const std::string& Bottone) {
    Guard(errObj_, kSource, [&] {
        cDeviceContext dc;
        dc.Create();
        int32_t maskColour, light, dark, useMasks;
        std::string file;
        {
            // The skin connector lives only in this block; Stato 0 picks the plain file, 1 the
            // pressed one, and any other Stato leaves the name empty so no picture is loaded.
            cConnector skin;
            maskColour = skin.RetrStrict("MaskColor");
            light = skin.RetrStrict("LightColor");
            dark = skin.RetrStrict("DarkColor");
            useMasks = skin.RetrLenient("UseMasks");
            if (Stato == 0)
                file = skin.SkinPath() + skin.RetrInfo(Bottone);
            else if (Stato == 1)
                file = skin.SkinPath() + "p_" + skin.RetrInfo(Bottone);
        }
        cBitmap bmp;
        if (!file.empty()) bmp.CreateFromBitmap(file, kMaskSize, kMaskSize);
        dc.SetBmp(bmp);
        // A picture that could not be loaded draws nothing (the context would still
        // hold its own 1 x 1 surface).
        if (hDC && bmp.hBmp()) {
            Dc& src = *dc.hDC();
            if (useMasks == 0) {
                // Colour-key mode: a 16 x 16 copy in which pixels of the mask colour leave the
                // target untouched.
                ColourKeyBlit(*hDC, Left, Top, 16, 16, src, 0, 0, 16, 16, static_cast<Colour>(maskColour));
            } else {
                for (int32_t x = 0; x <= bmp.Width() - 1; ++x) {
                    for (int32_t y = 0; y <= bmp.Height() - 1; ++y) {
                        const Colour c = src.GetPixel(x, y);
                        if (c == kInvalidColour || c == static_cast<Colour>(maskColour)) continue;
                        const int tx = Left + x, ty = Top + y;
                        if (c == 0) {
                            hDC->SetPixel(tx, ty, static_cast<Colour>(dark));
                        } else if (c == static_cast<Colour>(kWhite)) {
                            hDC->SetPixel(tx, ty, static_cast<Colour>(light));
                        } else {
                            // Only the red channel decides an in-between pixel: up to 128 it
                            // blends the dark colour toward the target, above 128 the light
                            // colour; r = 64 gives k = 50, half dark and half target, and r = 128
                            // gives k = 100, the target unchanged.
                            const int32_t r = static_cast<int32_t>(c & 255);
                            const auto t = static_cast<int32_t>(hDC->GetPixel(tx, ty));
                            if (r <= 128) {
                                const auto k = static_cast<uint8_t>(RoundHalfEven(r * 100.0 / 128.0));
                                hDC->SetPixel(tx, ty, static_cast<Colour>(BlendColors(dark, t, k)));
                            } else {
                                const auto k = static_cast<uint8_t>(RoundHalfEven((r - 128) * 100.0 / 128.0));
                                hDC->SetPixel(tx, ty, static_cast<Colour>(BlendColors(light, t, k)));
                            }
                        }
                    }
                }
            }
        }
        dc.FreeBmp();
        dc.Destroy();
        bmp.Destroy();
    });
}

void cGrafica::DisegnaBordi(Dc* hDC, int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                            int16_t TipoBordo, int32_t Spessore, int32_t ColoreChiaro, int32_t ColoreScuro,
                            uint8_t Trasparenza, bool TraspFissa, bool SeguiSkin) {
    Guard(errObj_, kSource, [&] {
        int32_t style; // only -1, 0 and 1 mean anything: no narrower type to overflow
        {
            cConnector skin;
            if (SeguiSkin) {
                ColoreChiaro = skin.RetrStrict("LightColor");
                ColoreScuro = skin.RetrStrict("DarkColor");
            }
            style = skin.RetrStrict("BorderStyle");
        }
        // Style -1 draws a flat border in one colour with fixed transparency; style 0 keeps
        // TipoBordo 0 and 1 as asked, style 1 swaps them, any other style turns both into 0, and
        // other TipoBordo values pass through.
        if (style == -1) {
            TipoBordo = 0;
            ColoreScuro = ColoreChiaro;
            TraspFissa = true;
        } else if (TipoBordo == 1) {
            TipoBordo = style == 0 ? 1 : 0;
        } else if (TipoBordo == 0) {
            TipoBordo = style == 1 ? 1 : 0;
        }
        // A fixed transparency reaches the library as -1, otherwise 0.
        vernisk::DisegnaBordi(hDC, Left, Top, Width, Height, TipoBordo, Spessore, ColoreChiaro, ColoreScuro,
                              Trasparenza, TraspFissa ? -1 : 0);
    });
}

void cGrafica::BordiTxtBox(const TextBox& Box, Dc* hDC) {
    // Controls are placed in their container's pixels.
    BorderAround(Box.Left(), Box.Top(), Box.Width(), Box.Height(), hDC);
}

void cGrafica::BorderAround(double BoxLeft, double BoxTop, double BoxWidth, double BoxHeight, Dc* hDC) {
    int32_t l = 0, t = 0, w = 0, h = 0;
    if (!Guard(errObj_, kSource, [&] {
            // One pixel out on every side: a box at (10, 20), 100 x 30, gets a border at (9, 19),
            // 102 x 32.
            l = RoundHalfEven(BoxLeft - 1);
            t = RoundHalfEven(BoxTop - 1);
            w = RoundHalfEven(BoxWidth + 2);
            h = RoundHalfEven(BoxHeight + 2);
        }))
        return;
    // A sunken one-pixel border at 30 transparency; the zero colours are replaced by the skin's
    // because SeguiSkin is true.
    DisegnaBordi(hDC, l, t, w, h, 1, 1, 0, 0, 30, false, true);
}

} // namespace orv
