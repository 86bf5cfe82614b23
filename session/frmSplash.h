#pragma once
#include <functional>
#include <memory>

#include "platform/gfx/Surface.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

namespace orv {

class cConnector;
class cErrors;

// The start-up window's own background: a 400 x 300 night view of the game's
// towers with the client's name, drawn rather than shipped as a file.
constexpr int kSplashWidth = 400;
constexpr int kSplashHeight = 300;
void PaintSplashPicture(Surface& s);

// The credit line under the picture.
inline constexpr const char* kSplashCredit = "Gruppo Orvelant - info@orvelant.example";

// The start-up window: brings the skin store into being, writes the skin's window
// picture as skin.bmp in the program folder, and after one 100 ms tick shows the
// main window through `showMain` and unloads itself.
class frmSplash : public Form {
public:
    explicit frmSplash(std::function<void()> showMain);
    ~frmSplash() override;

    Label Label2;
    Label lblVersion;
    Label Label1;
    PictureBox imgSkin;
    orv::Timer Timer;

private:
    void Form_Load();
    void Timer_Timer();
    void Form_QueryUnload();

    std::function<void()> showMain_;
    std::unique_ptr<cConnector> mConnector;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
