#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Dc.h"
#include "skin/RgbParts.h"

namespace orv {

class cErrors;

// A multi-stop colour gradient. The stops (a colour and a position in percent, kept
// in insertion order) are expanded into a table of NSfumature shades, printed as
// one-pixel lines left to right or top to bottom. Create one for a single paint.
class cSfum {
  public:
    cSfum();
    ~cSfum();
    cSfum(const cSfum&) = delete;
    cSfum& operator=(const cSfum&) = delete;

    // The window or control whose hDC() is used when StampaSfumatura gets none.
    template <class Target> void SetObject(Target& Oggetto) {
        target_ = [&Oggetto]() -> Dc* { return AsPointer(Oggetto.hDC()); };
    }
    // Stile 0: one vertical line per column; any other value: one horizontal line per
    // row. The table is resized to the width (or height) first.
    void StampaSfumatura(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int16_t Stile,
                         Dc* hDC = nullptr);

    int16_t NSfumature() const { return nSfumature_; }
    // Refused with a message when below NColori.
    void SetNSfumature(int16_t n);
    int16_t NColori() const { return static_cast<int16_t>(colours_.size()); }

    // Index 0 (or past the last stop) appends; 1..NColori inserts before that stop.
    void AggiungiColore(int32_t Colore, float Posizione, int16_t Index = 0);
    void TogliColore(int16_t Index);
    void Reset();
    int32_t Colore(int16_t Index) const;
    void SetColore(int16_t Index, int32_t NewValue);
    float Posizione(int16_t Index) const;
    void SetPosizione(int16_t Index, float NewValue);
    int16_t PosizioneAss(int16_t Index);
    // The colour of table entry Index (1-based), expanding the table first when needed.
    int32_t Sfumatura(int16_t Index);

    uint8_t ValoreR(int32_t RGBLong);
    uint8_t ValoreG(int32_t RGBLong);
    uint8_t ValoreB(int32_t RGBLong);

  private:
    friend struct cSfumProbe; // the tests' view of the arithmetic
    static Dc* AsPointer(Dc& dc) { return &dc; }
    static Dc* AsPointer(Dc* dc) { return dc; }
    using Shade = RgbParts; // one table entry

    void InitErrObj();
    static void SelectLinePen(Dc& surface, int32_t colour);
    void ComputeTable();
    void InterpolateSegment(int32_t a, int32_t b, Shade C1, Shade C2);
    static Shade SplitRGB(int32_t colour);
    int16_t PercentToIndex(int32_t percent);
    Shade& Entry(int32_t index);
    void CheckStop(int16_t Index) const;

    std::vector<Shade> table_; // entry i at table_[i - 1]
    std::vector<int32_t> colours_;
    std::vector<float> positions_;
    int16_t nSfumature_ = 255;
    bool computed_ = false;
    std::function<Dc*()> target_;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
