#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/ui/Theme.h"

namespace platform {

class Image;
class TextField;
class TouchEvent;

enum class TextButtonState { Up, Down, Over, Disabled };

// A push button of the UI kit, its look from the current theme by style name:
// a label on a drawn panel, or on the style's (or the caller's) skin textures,
// which with no label makes it an image button by style. It sends "triggered"
// (bubbling) when a touch that began on it ends on it. Touches drive press(),
// release(inside), cancel() and setOver(), which tests may call directly.
// Its size and faces follow from its look at its layout; the face and the
// label's colour of each state are set there too.
class TextButton : public DisplayObject {
public:
    explicit TextButton(std::string label = "", std::string styleName = "");
    ~TextButton() override;

    const std::string& label() const { return label_; }
    void setLabel(std::string text);
    const std::string& styleName() const { return styleName_; }
    void setStyleName(std::string name);
    // Skin textures of the caller's that replace the look's (null: the look's).
    void setSkins(TexturePtr up, TexturePtr down = nullptr, TexturePtr over = nullptr);

    TextButtonState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isPressed() const { return pressed_; }

    void press();
    void release(bool inside);
    void cancel();
    void setOver(bool over);

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& local) override;
    // Draws the face and the label as the layout left them.
    void render(Painter& painter) override;
    void dispose() override;
    int sendTextures() override;

    // The face of the current state (for tests and layout).
    TexturePtr currentSkin() const;
    // Every face the button may show (validated first), and its label's field.
    std::vector<TexturePtr> faces();
    TextField* labelField() const { return text_.get(); }

protected:
    // Applies the look, measures and draws the faces when the label, the
    // style, the skins, the theme or the content scale changed, then shows the
    // current state's face and label colour: width and height are current afterwards.
    void layout() override;

private:
    void releaseFaces();
    void onTouch(TouchEvent& event);
    void setState(TextButtonState state);
    void rebuild();
    void showState();

    std::string label_, styleName_;
    TexturePtr ownUp_, ownDown_, ownOver_;
    TextButtonState state_ = TextButtonState::Up;
    bool enabled_ = true, pressed_ = false, hovered_ = false, dirty_ = true;
    const Theme* appliedTheme_ = nullptr;
    int appliedRevision_ = -1;
    int appliedFactor_ = 0;
    ControlLook look_;
    double width_ = 0, height_ = 0;
    TexturePtr up_, down_, over_, disabled_;
    bool facesOwned_ = false;  // drawn panels are ours to release, skins are the theme's
    std::shared_ptr<Image> face_;
    std::shared_ptr<TextField> text_;
};

}  // namespace platform
