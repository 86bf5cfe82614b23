#pragma once
#include <memory>
#include <string>
#include <vector>

#include "community/uTextBoxMod.h"
#include "controls/uLabel.h"
#include "controls/uMenuBar.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

namespace orv {

class cErrors;
class cFinestra;
class frmNote;

// The composer of one new note: recipient, subject, an 80-cell body and sixteen colour
// swatches that type the game's colour codes. "Invia >" sends the note through the
// notes manager, one command a line, and closes the window.
class frmNota : public Form {
public:
    // A colour swatch: its control name, colour and the code it types.
    struct Swatch {
        const char* Name;
        Colour Color;
        const char* Code;
    };
    static const std::vector<Swatch>& Swatches();

    frmNota();
    ~frmNota() override;

    void Init(frmNote* Parent);
    // A handler of the window is on the stack (a box open): it must not be destroyed
    // before that returns.
    bool Busy() const { return mDepth > 0 || txtNota.Busy(); }

    uMenuBar mnbSend;
    uLabel uLabel1;
    TextBox txtTo;
    uLabel uLabel2;
    TextBox txtSubject;
    std::vector<std::unique_ptr<PictureBox>> pctSwatch;
    uTextBoxMod txtNota;

    cFinestra* Frame() const { return mFine.get(); }

private:
    void Form_Load();
    void Form_QueryUnload();
    void mnbSend_Click();
    template <class Body>
    void Guarded(Body&& body);

    int mDepth = 0;
    WidgetRef mParent;
    std::unique_ptr<cFinestra> mFine;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
