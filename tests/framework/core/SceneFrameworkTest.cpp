/*
 * Runs scene changes through a root, controllers, models and views, and compares the journal they
 * write with the expected order of steps. A press in a view bubbles to its controller, which asks
 * the model to fade out or closes the scene; the model's payloads reach the root first, then the
 * controller, and a closing model may hand the root the next scene. Because the test curtain
 * finishes at once, a whole switch happens inside one call. Several tests also compare live object
 * counts to find scenes that were kept alive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "framework/core/OrvaneController.h"
#include "framework/core/OrvaneModel.h"
#include "framework/core/OrvaneSprite.h"
#include "framework/core/OrvaneView.h"
#include "framework/core/TestSceneRoot.h"
#include "framework/events/OrvaneEvent.h"
#include "platform/display/Quad.h"

namespace {

class TestSceneModel;
using SceneFactory = std::function<std::pair<OrvaneControllerPtr, OrvaneModelPtr>()>;

class TestSceneModel : public OrvaneModel {
public:
    TestSceneModel(std::string name, Journal& journal, SceneFactory next)
        : name_(std::move(name)), journal_(journal), next_(std::move(next)) {}
    void init() override {
        journal_.push_back(name_ + ".model.init");
        // Dispatches the fade-in payload at once, so the root and the controller must already be
        // listening when init() is called.
        transitionIn();
    }
    void close() override {
        // The base close runs first; by the time the next scene is announced below, the controller
        // no longer hears this model, and only the root gets the payload.
        OrvaneModel::close();
        journal_.push_back(name_ + ".model.close");
        if (!next_) return;
        // The next scene is built only now, when this one closes. An empty factory means there is
        // none, and the root keeps the closed model as its current one.
        auto [controller, model] = next_();
        auto vo = std::make_shared<OrvaneNextSceneVO>();
        vo->type = OrvaneEvent::NEXT_SCENE;
        vo->controller = controller;
        vo->model = model;
        // The root switches inside this dispatch, so the next scene's view and model are
        // initialised before close() returns.
        dispatchUpdate(vo);
    }
    void send(const std::string& type) { dispatchUpdate(std::make_shared<OrvaneVO>(type)); }
    void alert(const std::string& message) {
        auto vo = std::make_shared<OrvaneAlertVO>();
        vo->type = OrvaneEvent::ALERT;
        vo->alertType = "message";
        vo->message = message;
        dispatchUpdate(vo);
    }

private:
    std::string name_;
    Journal& journal_;
    SceneFactory next_;
};

class TestSceneView : public OrvaneView {
public:
    TestSceneView(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void init() override {
        journal_.push_back(name_ + ".view.init");
        button = platform::make<OrvaneSprite>();
        addChild(button);
        addChild(platform::make<platform::Quad>(10, 10));
    }
    void close() override {
        journal_.push_back(name_ + ".view.close");
        OrvaneView::close();
    }
    // A press inside the view bubbles up to the view's controller.
    void press(const std::string& type) {
        // The event starts at the button and has to bubble, because the controller listens on the
        // view and not on the button.
        button->dispatchEventWith(OrvaneEvent::UPDATE, true, std::make_shared<OrvaneVO>(type));
    }
    std::shared_ptr<OrvaneSprite> button;

private:
    std::string name_;
    Journal& journal_;
};

class TestSceneController : public OrvaneController {
public:
    TestSceneController(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) override {
        view_ = platform::make<TestSceneView>(name_, journal_);
        model_ = model;
        // Both listeners are added before the init calls below, since the model dispatches its
        // fade-in from init() and the controller would miss it otherwise.
        _eventManager->addEventListener(model.get(), OrvaneEvent::UPDATE,
                                        [this](platform::Event& e) { onModelUpdate(e); });
        _eventManager->addEventListener(view_.get(), OrvaneEvent::UPDATE,
                                        [this](platform::Event& e) { onViewUpdate(e); });
        rootView->addChild(view_);
        view_->init();
        model_->init();
    }
    const std::shared_ptr<TestSceneView>& view() const { return view_; }

private:
    void onModelUpdate(platform::Event& e) {
        auto type = e.dataAs<OrvaneVO>()->type;
        journal_.push_back(name_ + ".ctrl:" + type);
        // The close payload arrives when the fade-out has ended. Closing here runs the view's
        // close, then the model's, which may start the next scene before this call returns.
        if (type == OrvaneEvent::CLOSE) close(view_, model_);
    }
    void onViewUpdate(platform::Event& e) {
        // The type is copied into a local string. transitionOut() below can run the whole switch
        // to the next scene, and the comparison after it then reads no member of this controller.
        auto type = e.dataAs<OrvaneVO>()->type;
        journal_.push_back(name_ + ".ctrl.view:" + type);
        if (type == "endPressed") model_->transitionOut();
        if (type == "skipPressed") close(view_, model_);  // a scene may end without a fade
    }
    std::string name_;
    Journal& journal_;
    std::shared_ptr<TestSceneView> view_;
    OrvaneModelPtr model_;
};

// Scene A leads to scene B, which leads nowhere.
std::pair<OrvaneControllerPtr, OrvaneModelPtr> makeScene(const std::string& name, Journal& journal,
                                                         SceneFactory next = nullptr) {
    // The pair is only constructed here; nothing is connected until the root passes the model to
    // the controller's init().
    return {std::make_shared<TestSceneController>(name, journal),
            std::make_shared<TestSceneModel>(name, journal, std::move(next))};
}

class SceneFrameworkTest : public testing::Test {
protected:
    void SetUp() override {
        // The counts are taken as a baseline, so objects that were alive before the test don't
        // disturb the comparison at its end.
        models_ = OrvaneModel::liveCount();
        views_ = OrvaneView::liveCount();
        controllers_ = OrvaneController::liveCount();
        displayObjects_ = platform::DisplayObject::liveCount();
    }
    // Call this only after the root and the test's own shared pointers have gone out of scope,
    // because they keep the current scene alive and would raise the counts.
    void expectTornDown() {
        EXPECT_EQ(OrvaneModel::liveCount(), models_);
        EXPECT_EQ(OrvaneView::liveCount(), views_);
        EXPECT_EQ(OrvaneController::liveCount(), controllers_);
        EXPECT_EQ(platform::DisplayObject::liveCount(), displayObjects_);
    }
    Journal journal;
    int models_ = 0, views_ = 0, controllers_ = 0, displayObjects_ = 0;
};

}  // namespace

TEST_F(SceneFrameworkTest, FadeOutSwitchesToTheNextSceneWithinTheCurtainsCompletion) {
    std::weak_ptr<TestSceneView> oldView;
    std::weak_ptr<OrvaneModel> oldModel;
    {
        TestSceneRoot root(journal);
        auto [controllerA, modelA] = makeScene("A", journal, [this] { return makeScene("B", journal); });
        root.switchScene(controllerA, modelA);
        // This raw pointer is used only before the press below, while the root still holds scene
        // A.
        auto* a = static_cast<TestSceneController*>(controllerA.get());
        oldView = a->view();
        oldModel = modelA;
        EXPECT_EQ(root.sceneContainer()->numChildren(), 1);
        EXPECT_EQ(root.sceneContainer()->getChildAt(0), a->view().get());
        // The test gives up its own references, so the expiry checks at the end depend on what the
        // framework still holds.
        controllerA.reset();
        modelA.reset();

        journal.clear();
        // The pointer returned by lock() keeps the view alive until press() returns, although its
        // scene is closed during that call.
        oldView.lock()->press("endPressed");
        const Journal expected = {
            "A.ctrl.view:endPressed",
            "root:transitionOut",
            "curtain:out fadeBlack 0.5 callback",
            "root:close",  // the root hears every payload before the controller
            "A.ctrl:close",
            "A.view.close",
            "A.model.close",
            "root:nextScene",
            "B.view.init",
            "B.model.init",
            "root:transitionIn",
            "curtain:in fadeBlack 0.5 -",  // no callback: nothing is called at the end
            "B.ctrl:transitionIn",
            // The A controller's listener was dropped during the transitionOut
            // dispatch, so it never hears it.
        };
        EXPECT_EQ(journal, expected);

        // The old view was disposed by its controller, the container now shows B.
        ASSERT_EQ(root.sceneContainer()->numChildren(), 1);
        EXPECT_NE(root.sceneContainer()->getChildAt(0), nullptr);
        EXPECT_TRUE(oldView.expired() || oldView.lock()->isDisposed());
        EXPECT_NE(root.currentModel(), oldModel.lock());
        // Nothing but the dispatch held the old scene.
        EXPECT_TRUE(oldView.expired());
        EXPECT_TRUE(oldModel.expired());
    }
    expectTornDown();
}

TEST_F(SceneFrameworkTest, FirstSceneFadesInWithTheDefaults) {
    {
        TestSceneRoot root(journal);
        auto [controller, model] = makeScene("A", journal);
        root.switchScene(controller, model);
        EXPECT_EQ(journal, (Journal{"A.view.init", "A.model.init", "root:transitionIn",
                                    "curtain:in fadeBlack 0.5 -", "A.ctrl:transitionIn"}));
    }
    expectTornDown();
}

TEST_F(SceneFrameworkTest, AClosedModelReachesOnlyTheRoot) {
    {
        TestSceneRoot root(journal);
        auto [controllerA, modelA] = makeScene("A", journal, [this] { return makeScene("B", journal); });
        auto oldModel = std::static_pointer_cast<TestSceneModel>(modelA);
        root.switchScene(controllerA, modelA);
        // Holding the old controller matters: its silence below then shows that its listener was
        // removed, not merely that the controller was destroyed.
        auto oldController = std::static_pointer_cast<TestSceneController>(controllerA);
        oldController->view()->press("skipPressed");  // ends the scene without a fade
        ASSERT_NE(root.currentModel(), oldModel);

        journal.clear();
        // This is none of the types the root answers, so its only trace is the root's journal
        // entry. The root's subscription to the old model outlasts the switch.
        oldModel->send("levelSelected");
        // The root hears it and ignores it; the old controller is gone from the model.
        EXPECT_EQ(journal, (Journal{"root:levelSelected"}));

        // A framework payload from the closed model is still answered.
        oldModel->alert("still here");
        ASSERT_EQ(root.alertsShown().size(), 1u);
        EXPECT_EQ(root.alertsShown()[0]->message, "still here");
        EXPECT_EQ(root.alertsShown()[0]->alertType, "message");
    }
    expectTornDown();
}

TEST_F(SceneFrameworkTest, SwitchingEmptiesTheContainerWithoutDisposing) {
    TestSceneRoot root(journal);
    auto stray = platform::make<OrvaneSprite>();
    root.sceneContainer()->addChild(stray);
    auto [controller, model] = makeScene("A", journal);
    root.switchScene(controller, model);
    EXPECT_EQ(stray->parent(), nullptr);
    EXPECT_FALSE(stray->isDisposed());
    // The one child left is scene A's view, added after the stray sprite was taken out.
    EXPECT_EQ(root.sceneContainer()->numChildren(), 1);
}

TEST_F(SceneFrameworkTest, AbstractOperationsRaiseTheFrameworkError) {
    const std::function<void()> calls[] = {
        [] { OrvaneModel().init(); },
        [] { platform::make<OrvaneView>()->init(); },
        [] {
            auto model = std::make_shared<OrvaneModel>();
            auto container = platform::make<OrvaneView>();
            std::make_shared<OrvaneController>()->init(container.get(), model);
        },
    };
    for (const auto& call : calls) {
        try {
            call();
            // Records the failure without leaving the loop, so the remaining calls are still
            // tried.
            ADD_FAILURE() << "no error raised";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "This is an abstract method.  Override in the sublcass");
        }
    }
}

TEST_F(SceneFrameworkTest, TransitionOutCallbackOutlivingItsModelDoesNothing) {
    OrvaneCallback callback;
    {
        auto model = std::make_shared<OrvaneModel>();
        model->addEventListener(OrvaneEvent::UPDATE, [&](platform::Event& e) {
            auto out = e.dataAs<OrvaneTransitionOutVO>();
            // A failed ASSERT leaves only this lambda, not the test. The callback then stays
            // empty, and the check after the block stops the test before an empty callback is
            // called.
            ASSERT_TRUE(out);
            EXPECT_EQ(out->type, "transitionOut");
            EXPECT_EQ(out->transitionMode, "fadeBlack");
            EXPECT_DOUBLE_EQ(out->transitionTime, 0.5);
            EXPECT_TRUE(out->transitionCompleteArgs.empty());
            // The copy is stored outside the block, so it survives both the payload and the model.
            callback = out->transitionCompleteCallback;
        });
        model->transitionOut();
    }
    ASSERT_TRUE(callback);
    callback({});  // the model is gone: a late curtain must not touch it
    expectTornDown();
}
