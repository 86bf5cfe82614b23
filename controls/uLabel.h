#pragma once
#include <memory>
#include <string>

#include "platform/ui/Controls.h"

namespace orv {

class cErrors;

// A one-line label on a left-to-right two-colour gradient with an optional border, in
// the skin's colours read afresh at every paint. It paints its whole area itself.
class uLabel : public UserControl {
  public:
    explicit uLabel(Widget& parent);
    ~uLabel() override;

    const std::string& Caption() const { return caption_; }
    // Stores and repaints, also for the caption it already has.
    void Caption(const std::string& v);
    // Repaints with the current skin.
    void Refresh();

    // The owner's stored design: "Caption", empty when absent (no paint on reading).
    void ReadProperties(const std::string& caption) { caption_ = caption; }

  protected:
    void SizeChanged() override;

  private:
    void Paint();

    std::string caption_;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
