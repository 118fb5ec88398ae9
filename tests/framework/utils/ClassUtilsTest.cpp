/*
 * Checks inheritance queries on class references and the touch lookup that depends on class. The
 * first test runs extendsClass over a small hierarchy, at run time through ClassRef pointers and
 * at compile time through templates. The second builds a chain of nested display objects and
 * searches from a touched object up through its parents for one of the requested type.
 */
#include <gtest/gtest.h>

#include "framework/utils/ClassUtils.h"
#include "framework/utils/TouchUtils.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"

namespace {
struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};
struct Grandchild : Derived {};
struct Unrelated {};

class ButtonLike : public platform::Sprite {};
class FancyButton : public ButtonLike {};
}  // namespace

TEST(ClassUtilsTest, ExtendsClass) {
    const ClassRef* base = ClassRef::of<Base>();
    const ClassRef* derived = ClassRef::of<Derived>();
    const ClassRef* grandchild = ClassRef::of<Grandchild>();
    const ClassRef* unrelated = ClassRef::of<Unrelated>();
    // A class counts as extending itself, while a null on either side gives false.
    EXPECT_TRUE(ClassUtils::extendsClass(base, base));
    EXPECT_TRUE(ClassUtils::extendsClass(derived, base));
    EXPECT_TRUE(ClassUtils::extendsClass(grandchild, base));
    EXPECT_FALSE(ClassUtils::extendsClass(base, derived));
    EXPECT_FALSE(ClassUtils::extendsClass(unrelated, base));
    EXPECT_FALSE(ClassUtils::extendsClass(nullptr, base));
    EXPECT_FALSE(ClassUtils::extendsClass(base, nullptr));
    // Asking again for the same type yields the same pointer, so references can be compared by
    // address.
    EXPECT_EQ(ClassRef::of<Derived>(), derived);

    // The template form is a constant expression, so a wrong answer here stops the build.
    static_assert(ClassUtils::extendsClass<Grandchild, Base>());
    static_assert(ClassUtils::extendsClass<Base, Base>());
    static_assert(!ClassUtils::extendsClass<Base, Derived>());
}

TEST(TouchUtilsTest, FindsTheTouchedObjectOrItsNearestMatchingAncestor) {
    auto outer = platform::make<FancyButton>();
    auto inner = platform::make<ButtonLike>();
    auto plain = platform::make<platform::Sprite>();
    auto quad = platform::make<platform::Quad>(10, 10);
    outer->addChild(inner);
    inner->addChild(plain);
    plain->addChild(quad);

    EXPECT_EQ(TouchUtils::getTopLevelDisplayObjectFromTouch<ButtonLike>(quad.get()), inner.get());
    EXPECT_EQ(TouchUtils::getTopLevelDisplayObjectFromTouch<ButtonLike>(inner.get()), inner.get());
    // inner is a ButtonLike but not a FancyButton, so the search passes it and goes on to outer.
    EXPECT_EQ(TouchUtils::getTopLevelDisplayObjectFromTouch<FancyButton>(quad.get()), outer.get());

    // The capture spans three lookups that return null: a null target, a quad with no matching
    // ancestor and a dispatcher that is not a display object. The search of the text below proves
    // that the message was written at least once, not once per lookup.
    testing::internal::CaptureStderr();
    EXPECT_EQ(TouchUtils::getTopLevelDisplayObjectFromTouch<FancyButton>(nullptr), nullptr);
    auto lone = platform::make<platform::Quad>(1, 1);
    EXPECT_EQ(TouchUtils::getTopLevelDisplayObjectFromTouch<ButtonLike>(lone.get()), nullptr);
    platform::EventDispatcher notDisplay;
    EXPECT_EQ(TouchUtils::getTopLevelDisplayObjectFromTouch<ButtonLike>(&notDisplay), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "[TouchUtils] Error: Can not find class reference in target\n"),
              std::string::npos);
}
