/*
 * Turns a label, a style name and optional skins into a button that follows touches. Setters and
 * touch handlers change fields and invalidate the layout; layout() then compares the theme, its
 * revision and the content scale with what it last applied, calls rebuild() for size and faces
 * when something differs, and showState() either way. Faces are drawn here, and then disposed
 * here, or borrowed from the caller or the look. Drawing, bounds and hit tests all read what the
 * last layout left.
 */
#include "platform/ui/TextButton.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Quad.h"
#include "platform/draw/Bake.h"
#include "platform/events/TouchEvent.h"
#include "platform/render/GpuPrewarm.h"
#include "platform/render/Painter.h"
#include "platform/text/TextField.h"

namespace platform {

namespace {

// Sizes come in points and are multiplied by factor before drawing: an 88 by 34 panel at factor 2
// is baked as 176 by 68.
TexturePtr drawPanel(const PanelLook& p, double width, double height, std::uint32_t fill, int factor) {
    VectorShape shape;
    double w = width * factor, h = height * factor, t = p.borderThickness * factor;
    if (t > 0) shape.lineStyle(t, p.borderColor, 1, false, CapsStyle::Round, JointStyle::Round);
    shape.beginFill(fill, p.fillAlpha);
    // Keep the stroke inside the face so nothing is cut at the origin.
    double inset = t / 2;
    // Doubling turns the radius into a corner diameter, capped at the shorter inner side so that
    // opposite corners cannot overlap: radius 20 on a panel 30 high with border 1 at factor 1
    // gives min(40, 29) = 29.
    double r = std::min(p.cornerRadius * factor * 2, std::min(w, h) - t);
    shape.drawRoundRect(inset, inset, w - t, h - t, r, r);
    shape.endFill();
    if (p.arrow != PanelLook::Arrow::None) {
        // The sign of dir mirrors the triangle. On a 30 by 30 face at factor 1, aw is 9 and ah is
        // 12, so Forward has its base at x 10.5 and its tip at 19.5, and Back swaps the two.
        double aw = std::min(w, h) * 0.3, ah = std::min(w, h) * 0.4, cx = w / 2, cy = h / 2;
        double dir = p.arrow == PanelLook::Arrow::Forward ? 1 : -1;
        shape.lineStyle();
        shape.beginFill(p.arrowColor);
        shape.moveTo(cx - dir * aw / 2, cy - ah / 2);
        shape.lineTo(cx + dir * aw / 2, cy);
        shape.lineTo(cx - dir * aw / 2, cy + ah / 2);
        shape.endFill();
    }
    return bakeVector(shape, std::max(1, static_cast<int>(std::ceil(w))),
                      std::max(1, static_cast<int>(std::ceil(h))), factor, true);
}

}  // namespace

TextButton::TextButton(std::string label, std::string styleName)
    : label_(std::move(label)), styleName_(std::move(styleName)) {
    text_ = make<TextField>(0, 0);
    text_->setAutoSize(true);
    // Laid out at once, so that it is measured from birth.
    invalidateLayout();
    // dirty_ starts true, so this first pass runs rebuild(), which creates face_; showState() uses
    // face_ without a null check.
    validate();
    // The listener lives on the button itself, so it goes with it.
    addEventListener(EventType::TOUCH, [this](Event& e) {
        if (auto* touch = dynamic_cast<TouchEvent*>(&e)) onTouch(*touch);
    });
}

void TextButton::onTouch(TouchEvent& event) {
    if (isDisposed()) return;
    const Touch* touch = event.getTouch(this);
    // An event without a touch on this button ends the hover only: setOver() leaves the state
    // alone while a press is going on.
    if (!touch) {
        setOver(false);
        return;
    }
    Point p = touch->getLocation(this);
    bool inside = Rectangle{0, 0, width_, height_}.contains(p.x, p.y);
    switch (touch->phase) {
        case TouchPhase::Hover:
            setOver(true);
            break;
        case TouchPhase::Began:
            press();
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // Sliding off shows Up but keeps pressed_, so sliding back shows Down again and
            // lifting there still triggers.
            if (pressed_) setState(inside ? TextButtonState::Down : TextButtonState::Up);
            break;
        case TouchPhase::Ended:
            release(inside);
            break;
    }
}

TextButton::~TextButton() {
    releaseFaces();
}

void TextButton::setLabel(std::string text) {
    if (text == label_) return;
    label_ = std::move(text);
    dirty_ = true;
    invalidateLayout();
}

void TextButton::setStyleName(std::string name) {
    if (name == styleName_) return;
    styleName_ = std::move(name);
    dirty_ = true;
    invalidateLayout();
}

// The up skin decides: rebuild() reads the down and over skins given here only when up is set.
void TextButton::setSkins(TexturePtr up, TexturePtr down, TexturePtr over) {
    ownUp_ = std::move(up);
    ownDown_ = std::move(down);
    ownOver_ = std::move(over);
    dirty_ = true;
    invalidateLayout();
}

void TextButton::setState(TextButtonState state) {
    if (state == state_) return;
    state_ = state;
    invalidateLayout();
}

void TextButton::setEnabled(bool e) {
    enabled_ = e;
    // Disabling in the middle of a press drops it, so the release() that follows returns early and
    // sends nothing.
    if (!e) pressed_ = false;
    setState(!e ? TextButtonState::Disabled : hovered_ ? TextButtonState::Over : TextButtonState::Up);
}

void TextButton::press() {
    if (!enabled_) return;
    pressed_ = true;
    setState(TextButtonState::Down);
}

void TextButton::release(bool inside) {
    // A touch that began elsewhere and ends here has no press to finish, so it is ignored.
    if (!pressed_) return;
    pressed_ = false;
    setState(enabled_ ? (hovered_ ? TextButtonState::Over : TextButtonState::Up) : TextButtonState::Disabled);
    // Last: a listener may dispose the button.
    if (inside && enabled_) dispatchEventWith(EventType::TRIGGERED, true);
}

void TextButton::cancel() {
    pressed_ = false;
    if (enabled_) setState(hovered_ ? TextButtonState::Over : TextButtonState::Up);
}

void TextButton::setOver(bool over) {
    // Recorded even while disabled or pressed, so that setEnabled(), release() and cancel() can
    // pick Over or Up afterwards.
    hovered_ = over;
    if (enabled_ && !pressed_) setState(over ? TextButtonState::Over : TextButtonState::Up);
}

void TextButton::releaseFaces() {
    if (facesOwned_) {
        for (auto* t : {&up_, &down_, &over_, &disabled_}) {
            if (*t) (*t)->dispose();
        }
    }
    // Clearing the pointers and the flag lets rebuild(), dispose() and the destructor each call
    // this without disposing a face twice.
    up_ = down_ = over_ = disabled_ = nullptr;
    facesOwned_ = false;
}

void TextButton::layout() {
    auto theme = Theme::current();
    int factor = contentScale();
    if (dirty_ || theme.get() != appliedTheme_ || theme->revision() != appliedRevision_ ||
        factor != appliedFactor_) {
        // The look and the factor are stored before rebuild(), which works from look_ and
        // appliedFactor_ rather than from the theme.
        look_ = theme->look(ControlKind::Button, styleName_);
        appliedTheme_ = theme.get();
        appliedRevision_ = theme->revision();
        appliedFactor_ = factor;
        dirty_ = false;
        rebuild();
    }
    showState();
}

void TextButton::rebuild() {
    int factor = appliedFactor_;
    text_->setFormat(look_.text);
    text_->setText(label_);
    TextSize ts = label_.empty() ? TextSize{} : text_->textBounds();

    releaseFaces();
    TexturePtr up = ownUp_ ? ownUp_ : look_.upSkin;
    // With the kit's look, a 60 by 18 text gives max(44, 60 + 28) = 88 by max(30, 18 + 16) = 34; a
    // short text falls back to the minimums.
    double w = std::max(look_.minWidth, ts.width + look_.paddingLeft + look_.paddingRight);
    double h = std::max(look_.minHeight, ts.height + look_.paddingTop + look_.paddingBottom);
    if (up) {
        up_ = up;
        // The caller's skins are not mixed with the look's: one left null falls back to the
        // caller's up skin in currentSkin(), not to the theme's.
        down_ = ownUp_ ? ownDown_ : look_.downSkin;
        over_ = ownUp_ ? ownOver_ : look_.overSkin;
        disabled_ = ownUp_ ? nullptr : look_.disabledSkin;
        w = std::max(w, up->width());
        h = std::max(h, up->height());
        // A 50 by 20 skin from the caller with no label makes the button exactly 50 by 20, below
        // the look's minimums. With the 60 by 18 text above, the button stays 88 by 34.
        if (ownUp_ || !look_.panel) {
            // Pictures decide the size of an image button.
            w = std::max(up->width(), label_.empty() ? 0.0 : w);
            h = std::max(up->height(), label_.empty() ? 0.0 : h);
        }
    } else if (look_.panel) {
        up_ = drawPanel(*look_.panel, w, h, look_.panel->fill, factor);
        down_ = drawPanel(*look_.panel, w, h, look_.panel->downFill, factor);
        over_ = drawPanel(*look_.panel, w, h, look_.panel->overFill, factor);
        facesOwned_ = true;
    }
    width_ = w;
    height_ = h;
    // Made once and kept; later rebuilds only change the texture that showState() gives it.
    if (!face_) face_ = make<Image>(up_);
}

void TextButton::showState() {
    TexturePtr skin = currentSkin();
    face_->setTexture(skin);
    // There is no skin when the look has neither an up skin nor a panel and the caller gave none;
    // the button then shows its label alone.
    if (skin) {
        face_->readjustSize();
        // A skin smaller than the button keeps its own size and is centred: 50 wide in 88 sits at
        // x 19.
        face_->setPosition((width_ - skin->width()) / 2, (height_ - skin->height()) / 2);
    }
    if (label_.empty()) return;
    std::uint32_t color =
        state_ == TextButtonState::Down && look_.downTextColor ? *look_.downTextColor : look_.text.color;
    if (color != text_->format().color) text_->setColor(color);
    // The label's picture is part of the button's layout.
    text_->validate();
    TextSize ts = text_->textBounds();
    // The text is centred between the paddings, not in the whole box: 10 wide in a 44 wide button
    // with paddings of 14 leaves 16, so x is 14 + 3 = 17.
    double innerW = width_ - look_.paddingLeft - look_.paddingRight;
    double innerH = height_ - look_.paddingTop - look_.paddingBottom;
    text_->setPosition(look_.paddingLeft + (innerW - ts.width) / 2,
                       look_.paddingTop + (innerH - ts.height) / 2);
}

std::vector<TexturePtr> TextButton::faces() {
    validate();
    std::vector<TexturePtr> out;
    for (const TexturePtr& face : {up_, down_, over_, disabled_})
        if (face) out.push_back(face);
    return out;
}

TexturePtr TextButton::currentSkin() const {
    switch (state_) {
        case TextButtonState::Down:
            return down_ ? down_ : up_;
        case TextButtonState::Over:
            return over_ ? over_ : up_;
        case TextButtonState::Disabled:
            return disabled_ ? disabled_ : up_;
        case TextButtonState::Up:
            break;
    }
    return up_;
}

Rectangle TextButton::getBounds(const DisplayObject* targetSpace) const {
    return getTransformationMatrix(targetSpace).transformRect({0, 0, width_, height_});
}

DisplayObject* TextButton::hitTest(const Point& local) {
    if (!visible() || !touchable()) return nullptr;
    // The whole box counts, including rounded corners and any gap around a smaller skin.
    return Rectangle{0, 0, width_, height_}.contains(local.x, local.y) ? this : nullptr;
}

int TextButton::sendTextures() {
    int sent = 0;
    // faces() validates first, so the textures sent are those of the current look, for all states
    // and not just the one showing.
    for (const TexturePtr& face : faces()) sent += uploadTexture(face.get());
    if (text_) sent += uploadTextures(*text_);
    return sent;
}

void TextButton::render(Painter& painter) {
    if (face_ && face_->texture()) painter.drawObject(*face_);
    if (!text_->text().empty()) painter.drawObject(*text_);
}

void TextButton::dispose() {
    releaseFaces();
    if (face_) face_->dispose();
    if (text_) text_->dispose();
    DisplayObject::dispose();
}

}  // namespace platform
