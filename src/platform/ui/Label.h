#pragma once

#include <string>

#include "platform/text/TextField.h"
#include "platform/ui/Theme.h"

namespace platform {

// A text of the UI kit whose look comes from the current theme by style name
// (the kit's default look without one). Its box is the text's size; a change
// of the theme shows at its next layout.
class Label : public TextField {
public:
    explicit Label(std::string text = "", std::string styleName = "");

    const std::string& styleName() const { return styleName_; }
    void setStyleName(std::string name);

protected:
    // Applies the theme's look, then lays the text out: width and height are current afterwards.
    void layout() override;

private:
    void applyLook();
    std::string styleName_;
    const Theme* appliedTheme_ = nullptr;
    int appliedRevision_ = -1;
};

}  // namespace platform
