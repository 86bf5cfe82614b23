#pragma once
#include <memory>
#include <string>

#include "platform/gfx/Surface.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace orv {

class cErrors;
class cFinestra;

// The logo of the credits window, drawn rather than shipped: 500 x 98.
constexpr int kLogoWidth = 500;
constexpr int kLogoHeight = 98;
void PaintCreditsLogo(Surface& s);

// "versione 1.0 final"
std::string CreditsVersionLine();
// The fixed credits text, eight lines joined by CR LF.
std::string CreditsText();

// "Credits": the modal about window with the logo, the version, the credits and the
// current skin's own credits. It has no buttons; its frame's close button ends it.
// Open it with Show(true).
class frmCredits : public Form {
public:
    frmCredits();
    ~frmCredits() override;

    PictureBox imgLogo;
    Label lblVersion;
    Label lblCredits;
    Shape lineTop;
    Label Label1;
    Shape lineBottom;
    Label lblSkin;

    // The window's frame, for the tests (null before load and after unload).
    cFinestra* Frame() const { return mFine.get(); }

    static constexpr int kWidth = 504;
    static constexpr int kHeight = 355;

private:
    void Form_Load();
    void mFine_SkinDrawn();
    void Form_QueryUnload();

    std::unique_ptr<cFinestra> mFine;
    std::unique_ptr<cFinestra> retired_;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
