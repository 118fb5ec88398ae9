/*
 * Checks the display tree through its public calls: where children land when they are added, moved
 * or removed, how points map between coordinate spaces, which object a touch finds, who hears tree
 * and frame events, and what ends up on top when drawn. Small builders make named quads and
 * sprites, so the state of a container can be compared as a string such as "a b c". Tests with
 * many cases keep them in a table whose rows hold a change and the expected result; a row that
 * alters the tree gets a scene of its own, so rows do not depend on each other. Checks that exist
 * only in debug builds are tested by letting a child process die, and are skipped when NDEBUG is
 * set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/support/GLTestSupport.h"

using namespace platform;

namespace {

// A positive angle turns the x axis onto the y axis, (1, 0) to (0, 1), which looks clockwise on a
// stage whose y grows downwards.
constexpr double kQuarterTurn = std::numbers::pi / 2;

std::shared_ptr<Quad> quad(const std::string& name, double w = 10, double h = 10,
                           std::uint32_t color = 0xFFFFFF) {
    // Goes through make() because the quad will join a tree, and a debug build stops on an object
    // that was not made that way.
    auto q = make<Quad>(w, h, color);
    q->setName(name);
    return q;
}

// The quads listed by name become children in the same order. No other shared_ptr to them is kept
// here, so they live only as long as the sprite or a later holder keeps them.
std::shared_ptr<Sprite> sprite(const std::string& name, const std::vector<std::string>& quads = {}) {
    auto s = make<Sprite>();
    s->setName(name);
    for (const auto& q : quads) s->addChild(quad(q));
    return s;
}

// The children's names in order, "a b c".
std::string names(const DisplayObjectContainer& c) {
    // The separator is put in front of each name once out has text, so an empty container gives ""
    // and there is no trailing space to allow for in the expected strings.
    std::string out;
    for (const auto& child : c.children()) out += (out.empty() ? "" : " ") + child->name();
    return out;
}

// Every child names this container as its parent and is listed once.
::testing::AssertionResult consistent(const DisplayObjectContainer& c) {
    // Compares addresses, not names, so two different children that share a name still pass.
    std::set<const DisplayObject*> seen;
    for (const auto& child : c.children()) {
        // This also catches a moved child that stayed in its old parent's list: its parent() is
        // the new container by then, and the check on the old one fails.
        if (child->parent() != &c)
            return ::testing::AssertionFailure() << child->name() << " names another parent";
        if (!seen.insert(child.get()).second)
            return ::testing::AssertionFailure() << child->name() << " twice";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult near(const Point& actual, const Point& expected) {
    // Exact equality would fail after a turn, since the cosine of a quarter turn comes out as a
    // tiny number rather than 0 in floating point.
    if (std::abs(actual.x - expected.x) < 1e-9 && std::abs(actual.y - expected.y) < 1e-9) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << "), expected ("
                                         << expected.x << ", " << expected.y << ")";
}

// root > left (a b c), right (x y); `fresh` is on no parent.
struct Forest {
    // The members hold their own references, so a sprite taken off the tree during a test stays
    // alive for the checks that follow.
    std::shared_ptr<Sprite> root = sprite("root");
    std::shared_ptr<Sprite> left = sprite("left", {"a", "b", "c"});
    std::shared_ptr<Sprite> right = sprite("right", {"x", "y"});
    std::shared_ptr<Quad> fresh = quad("n");
    Forest() {
        root->addChild(left);
        root->addChild(right);
    }
    // Looks at direct children only and returns an owning pointer, or null if no child has the
    // name. Owning matters for moves: the child stays alive between leaving one list and entering
    // the next.
    DisplayObjectPtr in(DisplayObjectContainer& c, const std::string& name) const {
        for (const auto& child : c.children()) {
            if (child->name() == name) return child;
        }
        return nullptr;
    }
};

}  // namespace

TEST(DisplayTreeTest, AddChildAtAndSetChildIndexPlaceChildren) {
    struct Case {
        const char* what;
        std::function<void(Forest&)> change;
        const char* root;
        const char* left;
        const char* right;
    };
    // For a move within one parent, the index counts positions after the child has been taken out.
    // Moving "a" to 2 in "a b c" leaves "b c" and inserts at 2, giving "b c a"; counting before
    // the removal would give "b a c". Indexes out of range are clamped to the nearest end.
    // setChildIndex does not adopt: a child of another parent is left where it is.
    const Case cases[] = {
        {"a new child at the front", [](Forest& f) { f.right->addChildAt(f.fresh, 0); }, "left right",
         "a b c", "n x y"},
        {"a new child in the middle", [](Forest& f) { f.right->addChildAt(f.fresh, 1); }, "left right",
         "a b c", "x n y"},
        {"an index past the end appends", [](Forest& f) { f.right->addChildAt(f.fresh, 9); }, "left right",
         "a b c", "x y n"},
        {"a negative index inserts at the front", [](Forest& f) { f.right->addChildAt(f.fresh, -4); },
         "left right", "a b c", "n x y"},
        {"a child of another parent moves over",
         [](Forest& f) { f.right->addChildAt(f.in(*f.left, "b"), 1); }, "left right", "a c", "x b y"},
        {"a container moves with its children to another branch",
         [](Forest& f) { f.right->addChild(f.left); }, "right", "a b c", "x y left"},
        {"within its parent, forwards", [](Forest& f) { f.left->addChildAt(f.in(*f.left, "a"), 2); },
         "left right", "b c a", "x y"},
        {"within its parent, backwards", [](Forest& f) { f.left->addChildAt(f.in(*f.left, "c"), 0); },
         "left right", "c a b", "x y"},
        {"within its parent, to its own index", [](Forest& f) { f.left->addChildAt(f.in(*f.left, "b"), 1); },
         "left right", "a b c", "x y"},
        {"within its parent, past the end goes last",
         [](Forest& f) { f.left->addChildAt(f.in(*f.left, "a"), 7); }, "left right", "b c a", "x y"},
        {"setChildIndex to the front", [](Forest& f) { f.left->setChildIndex(f.in(*f.left, "c").get(), 0); },
         "left right", "c a b", "x y"},
        {"setChildIndex past the end goes last",
         [](Forest& f) { f.left->setChildIndex(f.in(*f.left, "a").get(), 10); }, "left right", "b c a",
         "x y"},
        {"setChildIndex below zero goes first",
         [](Forest& f) { f.left->setChildIndex(f.in(*f.left, "c").get(), -1); }, "left right", "c a b",
         "x y"},
        {"setChildIndex of another parent's child changes nothing",
         [](Forest& f) { f.left->setChildIndex(f.in(*f.right, "x").get(), 0); }, "left right", "a b c",
         "x y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Forest f;
        c.change(f);
        EXPECT_EQ(names(*f.root), c.root);
        EXPECT_EQ(names(*f.left), c.left);
        EXPECT_EQ(names(*f.right), c.right);
        // All three containers are checked, not just the one changed, because a move has to update
        // the list it leaves as well as the one it enters.
        EXPECT_TRUE(consistent(*f.root));
        EXPECT_TRUE(consistent(*f.left));
        EXPECT_TRUE(consistent(*f.right));
    }
}

// Adding an object below itself would make the parent chain a loop (stage()
// would never return) and the children own each other.
TEST(DisplayTreeTest, AnObjectIsNotAddedToItselfOrItsDescendants) {
    // Counted before the inner block opens and again after it closes. By then the forest, inner
    // and the pointers in the case table are gone, so an object still counted must be held by
    // something in the tree.
    const int liveBefore = DisplayObject::liveCount();
    {
        Forest f;
        auto inner = sprite("inner");
        f.left->addChild(inner);
        struct Case {
            const char* what;
            DisplayObjectContainer* into;
            DisplayObjectPtr child;
        };
        // The rows go one level deeper each time: left into itself, left into its child inner, and
        // root into inner, which sits two levels below it. A check of the direct parent alone
        // would miss the last one.
        const Case cases[] = {
            {"itself", f.left.get(), f.left},
            {"its child", inner.get(), f.left},
            {"its grandchild", inner.get(), f.root},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ::testing::internal::CaptureStderr();
            // A refused add returns null and logs. The checks below then make sure that the
            // refusal came before any change: the child keeps its old place, and the target gains
            // nothing.
            EXPECT_EQ(c.into->addChildAt(c.child, 0), nullptr);
            EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot be added to itself"),
                      std::string::npos);
            EXPECT_EQ(names(*f.root), "left right");
            EXPECT_EQ(names(*f.left), "a b c inner");
            EXPECT_EQ(inner->numChildren(), 0);
            // Root starts without a parent, so a half-done add of root into inner would show here
            // even if the child lists looked right.
            EXPECT_EQ(f.root->parent(), nullptr);
        }
    }
    EXPECT_EQ(DisplayObject::liveCount(), liveBefore) << "a loop of owners would never be freed";
}

// make() tells an object that a shared_ptr owns it (onMade()); one made with
// std::make_shared never hears it, and a debug build stops when it joins a parent.
TEST(DisplayTreeTest, AnObjectMadeWithoutMakeStopsADebugBuildWhenItJoinsATree) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is a debug build's";
#else
    // In this style the child process starts the test binary anew and runs this test up to the
    // death statement, instead of going on from a fork of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto parent = make<Sprite>();
    // The control: the same add with a quad from make() must succeed, so that the death below can
    // only come from how the second quad was created.
    parent->addChild(make<Quad>(1, 1));
    EXPECT_EQ(parent->numChildren(), 1);
    EXPECT_DEATH(parent->addChild(std::make_shared<Quad>(1, 1)),
                 "a platform::Quad joins the display tree without platform::make");
#endif
}

// Both ends of the range are included, and an end of -1 stands for the last child. With "a b c d
// e", (1, 3) takes b, c and d, while (3, 99) stops at the last child and takes d and e. A begin
// past the last child, or one greater than the end, removes nothing and stays silent. Only a
// negative begin is logged; it then counts as 0, so (-2, 1) takes a and b.
TEST(DisplayTreeTest, RemoveChildrenTakesTheRangeAndClampsBadOnes) {
    struct Case {
        const char* start;
        int begin;
        int end;
        const char* left;
        bool logs;
    };
    const Case cases[] = {
        {"a b c d e", 0, -1, "", false},
        {"a b c d e", 1, 3, "a e", false},
        {"a b c d e", 2, -1, "a b", false},
        {"a b c d e", 3, 99, "a b c", false},
        {"a b c d e", 4, 4, "a b c d", false},
        {"a b c d e", 3, 1, "a b c d e", false},
        {"a b c d e", 5, -1, "a b c d e", false},
        {"a b c d e", 9, 12, "a b c d e", false},
        {"a b c d e", -2, 1, "c d e", true},
        {"", 0, -1, "", false},
        {"", 2, 5, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "[" << c.start << "] removeChildren(" << c.begin << ", " << c.end << ")");
        auto holder = sprite("holder");
        // Keeps the removed children alive, as the holder's references to them are gone by the
        // time their parent() is read.
        std::vector<DisplayObjectPtr> all;
        // Each character other than a space becomes one child, so the names in this table have to
        // be single letters.
        for (const char* p = c.start; *p; ++p) {
            if (*p == ' ') continue;
            all.push_back(quad(std::string(1, *p)));
            holder->addChild(all.back());
        }
        ::testing::internal::CaptureStderr();
        // Capturing starts after the holder is filled, so text in the log can only come from this
        // call.
        holder->removeChildren(c.begin, c.end);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(names(*holder), c.left);
        EXPECT_EQ(!log.empty(), c.logs) << log;
        EXPECT_TRUE(consistent(*holder));
        for (const auto& child : all) {
            // A negative index means the child is no longer listed. Such a child must also have
            // lost its parent pointer, which consistent() cannot see because it walks only the
            // children that remain.
            if (holder->getChildIndex(child.get()) < 0) {
                EXPECT_EQ(child->parent(), nullptr) << child->name();
            }
        }
    }
}

TEST(DisplayTreeTest, RemoveChildrenDisposesOnlyWhatItRemoves) {
    Forest f;
    // These references let isDisposed() be asked after the children have left the list.
    auto a = f.in(*f.left, "a"), b = f.in(*f.left, "b"), c = f.in(*f.left, "c");
    // The third argument asks for disposal. The range (1, 1) is b alone, so its neighbours on both
    // sides must stay undisposed.
    f.left->removeChildren(1, 1, true);
    EXPECT_EQ(names(*f.left), "a c");
    EXPECT_FALSE(a->isDisposed());
    EXPECT_TRUE(b->isDisposed());
    EXPECT_FALSE(c->isDisposed());
    // Without arguments the call takes all the children and leaves them undisposed, so they could
    // be added again.
    f.left->removeChildren();
    EXPECT_FALSE(a->isDisposed()) << "removal alone disposes nothing";
}

// A "removed" listener that changes the list must not shift other children
// into the range being removed.
TEST(DisplayTreeTest, RemoveChildrenKeepsItsRangeWhileListenersChangeTheList) {
    struct Case {
        const char* what;
        std::function<void(Sprite& holder)> onFirstRemoved;
        const char* left;
    };
    // The range is b and c, positions 1 and 2, and its members are settled before the first
    // listener runs. When n is added at 1, the list reads "a n b c d e"; still b and c go, leaving
    // "a n d e". Removing by position would take n instead. If the listener has already removed c,
    // nothing takes its place and d stays.
    const Case cases[] = {
        {"a listener removes the next child of the range",
         [](Sprite& h) { h.removeChild(h.getChildByName("c")); }, "a d e"},
        {"a listener adds a child where the range starts", [](Sprite& h) { h.addChildAt(quad("n"), 1); },
         "a n d e"},
        {"a listener moves a later child to the front",
         [](Sprite& h) { h.addChildAt(h.childAt(h.numChildren() - 1), 0); }, "e a d"},
        {"a listener removes a child before the range", [](Sprite& h) { h.removeChildAt(0); }, "d e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto holder = sprite("holder", {"a", "b", "c", "d", "e"});
        auto b = holder->getChildByName("b");
        // The holder is captured as a plain pointer. A shared_ptr here would have a child own its
        // container through its listener.
        b->addEventListener(EventType::REMOVED, [&c, h = holder.get()](Event& e) {
            // REMOVED bubbles, so this tells b's own removal from that of something below it.
            if (e.target() == e.currentTarget()) c.onFirstRemoved(*h);
        });
        holder->removeChildren(1, 2);
        EXPECT_EQ(names(*holder), c.left);
        EXPECT_TRUE(consistent(*holder));
    }
}

TEST(DisplayTreeTest, PointsMapBetweenSpacesThroughTransformedParents) {
    struct Case {
        const char* what;
        std::function<void(DisplayObject& outer, DisplayObject& inner)> pose;
        Point local;   // in inner's space
        Point global;  // on the stage
    };
    // A local point has the pivot subtracted, is scaled, then turned, then moved by the position,
    // first for inner and then for outer. Each row is checked in both directions, so global must
    // map back to local too.
    const Case cases[] = {
        {"translated parent",
         [](DisplayObject& o, DisplayObject&) { o.setPosition(100, 50); },
         {1, 2},
         {101, 52}},
        {"scaled parent",
         [](DisplayObject& o, DisplayObject& i) {
             // Inner moves (1, 1) to (6, 1), outer doubles it to (12, 2) and adds (10, 10), giving
             // (22, 12). The parent's scale thus applies to the child's position as well.
             o.setPosition(10, 10);
             o.setScale(2);
             i.setPosition(5, 0);
         },
         {1, 1},
         {22, 12}},
        {"parent turned a quarter clockwise",
         [](DisplayObject& o, DisplayObject& i) {
             // (1, 0) becomes (11, 0) in outer, and the quarter turn carries it to (0, 11).
             o.setRotation(kQuarterTurn);
             i.setPosition(10, 0);
         },
         {1, 0},
         {0, 11}},
        {"pivot",
         [](DisplayObject&, DisplayObject& i) {
             // The position says where the pivot lands, not the corner. With the pivot (5, 5) at
             // (20, 20), the local origin lies at (15, 15).
             i.setPivotX(5);
             i.setPivotY(5);
             i.setPosition(20, 20);
         },
         {0, 0},
         {15, 15}},
        {"pivot under its own scale",
         [](DisplayObject&, DisplayObject& i) {
             // The pivot is in unscaled local units: (6, 5) is (1, 0) away from it, which doubles
             // to (2, 0) and lands on (22, 20).
             i.setPivotX(5);
             i.setPivotY(5);
             i.setScale(2);
             i.setPosition(20, 20);
         },
         {6, 5},
         {22, 20}},
        {"uneven scale and a half turn",
         [](DisplayObject& o, DisplayObject& i) {
             // Inner puts the origin at (1, 1), outer stretches that to (2, 3), and the half turn
             // flips both signs.
             o.setScaleX(2);
             o.setScaleY(3);
             o.setRotation(std::numbers::pi);
             i.setPosition(1, 1);
         },
         {0, 0},
         {-2, -3}},
        {"translated, turned and scaled parent over a scaled child",
         [](DisplayObject& o, DisplayObject& i) {
             // (4, 0) halves to (2, 0) and moves to (12, 0) in outer. Doubled it is (24, 0),
             // turned (0, 24), and moved (100, 74).
             o.setPosition(100, 50);
             o.setRotation(kQuarterTurn);
             o.setScale(2);
             i.setPosition(10, 0);
             i.setScale(0.5);
         },
         {4, 0},
         {100, 74}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage(64, 64);
        auto outer = sprite("outer");
        auto inner = sprite("inner");
        stage.addChild(outer);
        outer->addChild(inner);
        c.pose(*outer, *inner);
        EXPECT_TRUE(near(inner->localToGlobal(c.local), c.global));
        EXPECT_TRUE(near(inner->globalToLocal(c.global), c.local));
        // The matrix towards the stage must agree with localToGlobal, which reaches the same space
        // by its own call.
        EXPECT_TRUE(near(inner->getTransformationMatrix(&stage).transform(c.local), c.global));
    }
}

TEST(DisplayTreeTest, TransformationMatricesReachAnyTargetSpace) {
    // stage > left (10, 0) > leaf (0, 5); stage > right (0, 10) at scale 2
    Stage stage(64, 64);
    stage.setName("stage");
    auto left = sprite("left"), right = sprite("right"), leaf = sprite("leaf");
    stage.addChild(left);
    stage.addChild(right);
    left->addChild(leaf);
    left->setPosition(10, 0);
    leaf->setPosition(0, 5);
    right->setPosition(0, 10);
    right->setScale(2);
    // Target may be null, which asks for the space at the top of the tree; here that is the stage,
    // so the row expects the same point as the one naming the stage.
    struct Case {
        const char* what;
        const DisplayObject* from;
        const DisplayObject* target;
        Point local;
        Point expected;
    };
    // Between branches the path goes up to a shared ancestor and down again. The leaf's origin is
    // (10, 5) on the stage; right sits at (0, 10) with scale 2, so there it is (10 / 2, (5 - 10) /
    // 2) = (5, -2.5). Going to a descendant uses the inverse: (0, 5) in left is the leaf's origin.
    const Case cases[] = {
        {"itself", leaf.get(), leaf.get(), {3, 4}, {3, 4}},
        {"its parent", leaf.get(), left.get(), {0, 0}, {0, 5}},
        {"the stage", leaf.get(), &stage, {0, 0}, {10, 5}},
        {"no target: the top", leaf.get(), nullptr, {0, 0}, {10, 5}},
        {"a scaled object on another branch", leaf.get(), right.get(), {0, 0}, {5, -2.5}},
        {"a descendant", left.get(), leaf.get(), {0, 5}, {0, 0}},
        {"the stage into a descendant", &stage, leaf.get(), {10, 5}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(near(c.from->getTransformationMatrix(c.target).transform(c.local), c.expected));
    }
}

namespace {

// stage (64 x 64) > back (0, 0, 40 x 40), front (20, 20, 40 x 40),
// panel at (0, 40) scaled 2 > button (10 x 10): the button covers (0..20, 40..60).
struct HitScene {
    Stage stage{64, 64};
    std::shared_ptr<Quad> back = quad("back", 40, 40);
    std::shared_ptr<Quad> front = quad("front", 40, 40);
    std::shared_ptr<Sprite> panel = sprite("panel");
    std::shared_ptr<Quad> button = quad("button");
    HitScene() {
        stage.setName("stage");
        front->setPosition(20, 20);
        panel->setPosition(0, 40);
        panel->setScale(2);
        // The order of these adds is the stacking order. Back and front overlap in (20..40,
        // 20..40), which makes (30, 30) the point where the order decides the hit.
        stage.addChild(back);
        stage.addChild(front);
        stage.addChild(panel);
        panel->addChild(button);
    }
};

}  // namespace

TEST(DisplayTreeTest, HitTestFindsTheTopmostTouchableVisibleObject) {
    struct Case {
        const char* what;
        std::function<void(HitScene&)> change;
        Point at;
        const char* hit;
    };
    // A null change tests the scene as built. A miss on all children still returns the stage, not
    // null. In the last row the panel keeps its scale of 2 and turns about (0, 40), which swings
    // the button to (-20..0, 40..60), so (15, 55) no longer meets it.
    const Case cases[] = {
        {"one object under the point", nullptr, {10, 10}, "back"},
        {"the topmost of two", nullptr, {30, 30}, "front"},
        {"the top one invisible", [](HitScene& s) { s.front->setVisible(false); }, {30, 30}, "back"},
        {"the top one untouchable", [](HitScene& s) { s.front->setTouchable(false); }, {30, 30}, "back"},
        {"the top one moved to the back",
         [](HitScene& s) { s.stage.setChildIndex(s.front.get(), 0); },
         {30, 30},
         "back"},
        {"the lower one moved to the top",
         [](HitScene& s) { s.stage.addChildAt(s.back, 5); },
         {30, 30},
         "back"},
        {"nothing there: the stage", nullptr, {62, 5}, "stage"},
        {"inside a scaled parent", nullptr, {15, 55}, "button"},
        {"beside the scaled child, on the one below", nullptr, {25, 55}, "front"},
        {"an untouchable parent hides its children",
         [](HitScene& s) { s.panel->setTouchable(false); },
         {15, 55},
         "stage"},
        {"an invisible parent hides its children",
         [](HitScene& s) { s.panel->setVisible(false); },
         {15, 55},
         "stage"},
        {"outside the parent's clip",
         [](HitScene& s) {
             // The clip is in the panel's own units, so at scale 2 it covers (0..10, 40..50) on
             // the stage. The point (15, 55) is (7.5, 7.5) in the panel: within the button but
             // outside the clip.
             s.panel->setClipRect(Rectangle{0, 0, 5, 5});
         },
         {15, 55},
         "stage"},
        {"inside the parent's clip",
         [](HitScene& s) {
             // Here (5, 45) is (2.5, 2.5) in the panel, inside both the clip and the button.
             s.panel->setClipRect(Rectangle{0, 0, 5, 5});
         },
         {5, 45},
         "button"},
        {"inside a turned parent",
         [](HitScene& s) {
             // The scale goes back to 1 so that the button is 10 wide again. Undoing the move and
             // the turn takes (15, 45) to (5, 5), the middle of the button.
             s.panel->setScale(1);
             s.panel->setPosition(20, 40);
             s.panel->setRotation(kQuarterTurn);  // the button now covers (10..20, 40..50)
         },
         {15, 45},
         "button"},
        {"beside a turned parent",
         [](HitScene& s) { s.panel->setRotation(kQuarterTurn); },
         {15, 55},
         "stage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HitScene s;
        if (c.change) c.change(s);
        DisplayObject* hit = s.stage.hitTest(c.at);
        // An assertion that ends the test, since the next line reads through the pointer.
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name(), c.hit);
    }
}

namespace {

// A quad whose hit test takes it off the tree, as a control that vanishes when
// touched might; it reads its own state afterwards.
class Trapdoor : public Quad {
public:
    // As large as the stage of a HitScene, so a point tested there always lies over it.
    Trapdoor() : Quad(64, 64) {}
    DisplayObject* hitTest(const Point&) override {
        // This may drop the last reference held by the tree. The next line still reads a member,
        // so the caller has to keep the object alive until hitTest returns.
        removeFromParent();
        return touchable() ? nullptr : this;
    }
};

}  // namespace

TEST(DisplayTreeTest, HitTestSurvivesAnObjectLeavingTheTreeDuringIt) {
    HitScene s;
    s.stage.addChild(make<Trapdoor>());  // on top; only the stage holds it
    DisplayObject* hit = s.stage.hitTest({30, 30});
    ASSERT_NE(hit, nullptr);
    // The search has to go on below the object that left. At (30, 30) the panel has nothing, so
    // front is next, and the list now lacks the trapdoor.
    EXPECT_EQ(hit->name(), "front");
    EXPECT_EQ(names(s.stage), "back front panel");
}

namespace {

// stage > holder; loose (off the stage); sub > k1 > g, sub > k2. Every object
// notes the tree events its own listeners hear as "type:name".
struct EventScene {
    Stage stage{64, 64};
    std::shared_ptr<Sprite> holder = sprite("holder");
    std::shared_ptr<Sprite> loose = sprite("loose");
    std::shared_ptr<Sprite> sub = sprite("sub");
    std::shared_ptr<Sprite> k1 = sprite("k1", {"g"});
    std::shared_ptr<Quad> k2 = quad("k2");
    std::vector<std::string> journal;

    EventScene() {
        stage.setName("stage");
        stage.addChild(holder);
        sub->addChild(k1);
        sub->addChild(k2);
    }
    // Kept apart from the constructor so that a test can arrange the tree first without those
    // steps showing up in the journal.
    void listen() {
        const std::pair<const char*, const char*> types[] = {{EventType::ADDED, "add"},
                                                             {EventType::REMOVED, "rm"},
                                                             {EventType::ADDED_TO_STAGE, "on"},
                                                             {EventType::REMOVED_FROM_STAGE, "off"}};
        DisplayObject* all[] = {&stage,   holder.get(),      loose.get(), sub.get(),
                                k1.get(), k1->getChildAt(0), k2.get()};
        for (DisplayObject* o : all) {
            for (auto [type, code] : types) {
                // The listener holds plain pointers to the scene and the object, so it is valid
                // only while the scene stays in place and keeps its members.
                o->addEventListener(type, [this, o, code](Event&) {
                    journal.push_back(std::string(code) + ":" + o->name());
                });
            }
        }
    }
    std::string heard() const {
        std::string out;
        for (const auto& e : journal) out += (out.empty() ? "" : " ") + e;
        return out;
    }
};

}  // namespace

TEST(DisplayTreeTest, TreeEventsReachTheWholeSubtreeInOrder) {
    // Stage events go to each object of the subtree, a parent before its children and one branch
    // finished before the next. They do not bubble: holder and stage never note them, whereas
    // "add" and "rm" climb from the object up through its ancestors.
    const std::string offStage = "off:sub off:k1 off:g off:k2";
    const std::string onStage = "on:sub on:k1 on:g on:k2";
    struct Case {
        const char* what;
        std::function<void(EventScene&)> arrange;  // before anyone listens
        std::function<void(EventScene&)> act;
        std::string heard;
        std::function<void(EventScene&)> check;
    };
    const Case cases[] = {
        {"added to a container on the stage", nullptr, [](EventScene& s) { s.holder->addChild(s.sub); },
         "add:sub add:holder add:stage " + onStage, nullptr},
        {"added to a container off the stage", nullptr, [](EventScene& s) { s.loose->addChild(s.sub); },
         "add:sub add:loose", nullptr},
        {"removed from the stage", [](EventScene& s) { s.holder->addChild(s.sub); },
         [](EventScene& s) { s.holder->removeChild(s.sub.get()); }, "rm:sub rm:holder rm:stage " + offStage,
         nullptr},
        {"removed with the rest of its parent's children", [](EventScene& s) { s.holder->addChild(s.sub); },
         [](EventScene& s) { s.holder->removeChildren(); }, "rm:sub rm:holder rm:stage " + offStage, nullptr},
        {"moved off the stage", [](EventScene& s) { s.holder->addChild(s.sub); },
         [](EventScene& s) { s.loose->addChild(s.sub); },
         "rm:sub rm:holder rm:stage " + offStage + " add:sub add:loose", nullptr},
        {"moved within the stage", [](EventScene& s) { s.holder->addChild(s.sub); },
         [](EventScene& s) { s.stage.addChildAt(s.sub, 0); },
         "rm:sub rm:holder rm:stage " + offStage + " add:sub add:stage " + onStage, nullptr},
        {"reordered within its parent: nothing",
         [](EventScene& s) {
             // Both adds happen before listen(), so only the two reorderings below could leave an
             // entry, and neither does.
             s.holder->addChild(s.sub);
             s.holder->addChild(quad("other"));
         },
         [](EventScene& s) {
             s.holder->setChildIndex(s.sub.get(), 1);
             s.holder->addChildAt(s.sub, 0);
         },
         "", nullptr},
        {"the container of a subtree joins the stage",
         [](EventScene& s) {
             // Sub joins holder while holder is off the stage. When holder later joins, "add"
             // names holder as its only new member, because sub's parent does not change, yet "on"
             // still goes down to the whole of sub.
             s.stage.removeChild(s.holder.get());
             s.holder->addChild(s.sub);
         },
         [](EventScene& s) { s.stage.addChild(s.holder); }, "add:holder add:stage on:holder " + onStage,
         nullptr},
        {"an 'added' listener takes it off again: it ends off the stage", nullptr,
         [](EventScene& s) {
             // Registered after listen(), so the journal notes "add:sub" before this runs. The
             // removal is then heard in full inside the first event, which goes on afterwards to
             // holder and stage along its original path. No "on" follows, because sub is off the
             // stage by then.
             s.sub->addEventListener(EventType::ADDED, [sub = s.sub.get()](Event& e) {
                 if (e.target() == sub) sub->removeFromParent();
             });
             s.holder->addChild(s.sub);
         },
         "add:sub rm:sub rm:holder rm:stage " + offStage + " add:holder add:stage",
         [](EventScene& s) { EXPECT_EQ(s.sub->parent(), nullptr); }},
        {"a 'removed' listener moves it elsewhere: it stays there, undisposed",
         [](EventScene& s) { s.holder->addChild(s.sub); },
         [](EventScene& s) {
             // Adding sub to loose first removes it from holder, which fires REMOVED on this same
             // listener again. The flag makes the inner call return at once; without it the two
             // would call each other without end. It is shared because the listener outlives this
             // function.
             auto moved = std::make_shared<bool>(false);
             s.sub->addEventListener(EventType::REMOVED, [&s, moved](Event& e) {
                 if (e.target() != s.sub.get() || *moved) return;
                 *moved = true;
                 s.loose->addChild(s.sub);
             });
             // Asks for disposal, but by the time the listeners are done sub belongs to loose. The
             // outer removal must notice that and neither detach nor dispose it. The outer event's
             // remaining "rm:holder rm:stage" comes last, after the whole move.
             s.holder->removeChild(s.sub.get(), true);
         },
         "rm:sub rm:sub rm:holder rm:stage " + offStage + " add:sub add:loose rm:holder rm:stage",
         [](EventScene& s) {
             EXPECT_EQ(s.sub->parent(), s.loose.get());
             EXPECT_FALSE(s.sub->isDisposed());
             EXPECT_EQ(names(*s.holder), "");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EventScene s;
        // The order matters: arrange is not recorded, listen() starts the journal, and act is what
        // the expected string describes.
        if (c.arrange) c.arrange(s);
        s.listen();
        c.act(s);
        EXPECT_EQ(s.heard(), c.heard);
        if (c.check) c.check(s);
        EXPECT_TRUE(consistent(*s.holder));
        EXPECT_TRUE(consistent(*s.loose));
    }
}

// Stage events let their listeners still reach the stage: "on" after the
// object joins, "off" before it leaves.
TEST(DisplayTreeTest, StageEventsSeeTheObjectOnTheStage) {
    EventScene s;
    std::vector<bool> onStage;
    // The cast gives both entries the type DisplayObject*, which a braced list in a range for
    // needs. Sub is the object moved and g is two levels below it, so the stage must be visible at
    // depth too.
    for (DisplayObject* o : {static_cast<DisplayObject*>(s.sub.get()), s.k1->getChildAt(0)}) {
        for (const char* type : {EventType::ADDED_TO_STAGE, EventType::REMOVED_FROM_STAGE}) {
            o->addEventListener(type, [o, &onStage](Event&) { onStage.push_back(o->stage() != nullptr); });
        }
    }
    s.holder->addChild(s.sub);
    s.sub->removeFromParent();
    // Two entries come from joining and two from leaving, one each for sub and g.
    EXPECT_EQ(onStage, (std::vector<bool>{true, true, true, true}));
}

// A frame reaches the objects that were on the stage when it began; listeners
// that change the tree during it change who hears the next one.
TEST(DisplayTreeTest, FrameListenersMayChangeTheTree) {
    struct Case {
        const char* what;
        std::function<void(Stage&, std::vector<std::shared_ptr<Quad>>&, std::vector<std::string>&)> onFirst;
        const char* heard;  // "|" between the first and the second frame
    };
    // Both captures are references without ownership, so the object and the journal have to exist
    // whenever the listener runs.
    auto listen = [](DisplayObject& o, std::vector<std::string>& journal) {
        o.addEventListener(EventType::ENTER_FRAME, [&journal, &o](Event&) { journal.push_back(o.name()); });
    };
    const Case cases[] = {
        {"the first removes a later one and drops it",
         [](Stage& st, auto& q, auto&) {
             // After the reset neither the stage nor the test holds b, yet it still hears this
             // frame. The frame must keep its own reference to the objects it set out to visit.
             st.removeChild(q[1].get());
             q[1].reset();
         },
         "a b c | a c"},
        {"the first disposes a later one",
         [](Stage& st, auto& q, auto&) { st.removeChild(q[1].get(), true); }, "a c | a c"},
        {"the first removes itself and is dropped",
         [](Stage& st, auto& q, auto&) {
             // The object drops its last outside references while its own listener is running, so
             // it has to live until that listener returns.
             st.removeChild(q[0].get());
             q[0].reset();
         },
         "a b c | b c"},
        {"the first empties the stage",
         [](Stage& st, auto& q, auto&) {
             // Disposal differs from mere removal: b and c were due to hear this frame but do not,
             // and nothing remains for the second.
             st.removeChildren(0, -1, true);
             q.clear();
         },
         "a |"},
        {"the first adds one: it hears from the next frame",
         [listen](Stage& st, auto&, auto& journal) {
             // Placed at the front of the list, where it would be heard early if the frame read
             // the live list. It is missing from the first frame and leads the second.
             auto late = quad("late");
             listen(*late, journal);
             st.addChildAt(late, 0);
         },
         "a b c | late a b c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage(64, 64);
        std::vector<std::string> journal;
        std::vector<std::shared_ptr<Quad>> quads = {quad("a"), quad("b"), quad("c")};
        bool first = true;
        for (auto& q : quads) {
            stage.addChild(q);
            listen(*q, journal);
        }
        // Added after a's journal listener, so "a" is noted before the tree changes.
        quads[0]->addEventListener(EventType::ENTER_FRAME, [&](Event&) {
            // Object a may hear the second frame too; repeating the change there would, for
            // example, add a second "late" or use a pointer already reset.
            if (!first) return;
            first = false;
            c.onFirst(stage, quads, journal);
        });
        stage.advanceTime(0.1);
        journal.push_back("|");
        stage.advanceTime(0.1);
        std::string heard;
        for (const auto& e : journal) heard += (heard.empty() ? "" : " ") + e;
        EXPECT_EQ(heard, c.heard);
    }
}

namespace {

class DisplayTreeRenderTest : public gltest::PainterFixture {};

// A quad that takes itself off the tree while it is drawn.
class Vanishing : public Quad {
public:
    Vanishing() : Quad(8, 8) {}
    void render(Painter& painter) override {
        // Leaves the tree before drawing, so the change happens while the parent is still walking
        // its children.
        removeFromParent();
        Quad::render(painter);
    }
};

}  // namespace

// Children are drawn in list order, so the last one is on top.
TEST_F(DisplayTreeRenderTest, ChildrenDrawInListOrder) {
    struct Case {
        const char* what;
        std::function<void(Stage&, Sprite& aside)> change;
        gltest::Rgba centre;
    };
    // The stage starts as red, green, blue from bottom to top. Moving red to index 2 gives green,
    // blue, red and a red centre; moving blue to 0 gives blue, red, green and a green one. White
    // inserted at 1 stays hidden under blue.
    const Case cases[] = {
        {"as added", nullptr, {0, 0, 255, 255}},
        {"the first moved to the top",
         [](Stage& st, Sprite&) { st.setChildIndex(st.getChildAt(0), 2); },
         {255, 0, 0, 255}},
        {"the top moved under the others",
         [](Stage& st, Sprite&) { st.addChildAt(st.childAt(2), 0); },
         {0, 255, 0, 255}},
        {"a new one from another parent in the middle",
         [](Stage& st, Sprite& aside) { st.addChildAt(aside.childAt(0), 1); },
         {0, 0, 255, 255}},
        {"a new one from another parent on top",
         [](Stage& st, Sprite& aside) { st.addChild(aside.childAt(0)); },
         {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage(gltest::kSize, gltest::kSize, gltest::kBackground);
        // Each quad is opaque to the eye of this test only if it fills the stage, which is why all
        // take the full size: the centre pixel then shows the last one drawn and nothing beneath
        // it.
        for (std::uint32_t color : {0xFF0000u, 0x00FF00u, 0x0000FFu}) {
            stage.addChild(quad("q", gltest::kSize, gltest::kSize, color));
        }
        auto aside = sprite("aside");
        aside->addChild(quad("w", gltest::kSize, gltest::kSize, 0xFFFFFF));
        if (c.change) c.change(stage, *aside);
        render(stage);
        EXPECT_TRUE(gltest::near(gltest::pixel(gltest::kSize / 2, gltest::kSize / 2), c.centre));
    }
}

// Drawing walks the list in place: a render hook that changes the tree would
// pull an object from under the walk, so debug builds stop there.
TEST_F(DisplayTreeRenderTest, ChangingTheTreeWhileDrawingStopsDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "checked in debug builds only";
#else
    // The child process starts over, so it runs the fixture's set-up for itself before it reaches
    // the drawing that is meant to stop it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Stage stage(gltest::kSize, gltest::kSize, gltest::kBackground);
            stage.addChild(make<Vanishing>());
            render(stage);
        },
        "render never changes the tree");
#endif
}
