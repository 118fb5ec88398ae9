/*
 * Drives the root of the game with scripted scenes in place of real ones and checks how it answers
 * their announcements. SetUp puts a root on a stage and starts a first scene; from then on a test
 * sends payloads through the running scene's model, and the root turns them into fades, alerts or
 * a change of scene. Fades and the release of old scenes need time, which the tests supply by
 * advancing the main juggler. Payloads the root cannot use must be logged and leave the running
 * scene alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/QuorvaleRoot.h"
#include "framework/events/OrvaneEvent.h"
#include "framework/ui/Alerter.h"
#include "framework/ui/Transitioner.h"
#include "platform/anim/Juggler.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/Environment.h"
#include "platform/display/Stage.h"
#include "platform/support/AppTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"
#include "support/StoreSandbox.h"

namespace {

// A scene whose model the test makes speak.
class ScriptedModel : public OrvaneModel {
public:
    void init() override { ++inits; }
    // Sends a payload down the path a real scene's model would use, so the root hears it as an
    // announcement of the running scene.
    void send(std::shared_ptr<OrvaneVO> vo) { dispatchUpdate(std::move(vo)); }
    int inits = 0;
};

class ScriptedController : public OrvaneController {
public:
    // Does the least a scene needs: one view in the given container and a started model. The view
    // is kept so that a test can tell by identity which scene is showing.
    void init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) override {
        view = platform::make<OrvaneView>();
        rootView->addChild(view);
        model->init();
    }
    std::shared_ptr<OrvaneView> view;
};

class QuorvaleRootTest : public StoreSandbox {
protected:
    void SetUp() override {
        StoreSandbox::SetUp();
        auto& env = platform::Environment::current();
        platform::DeviceProfile::find("desktop")->apply(env, 1024, 768);
        env.contentScaleFactor = 2;
        env.stage = stage;
        // The visit record, the stage and the scale have to be in place before init. Four stored
        // visits mean this is no first launch, so init starts the given scene at once and
        // model->inits is 1 when a test begins.
        DatabaseManager().updateNumVisits(4);
        stage->addChild(root);
        root->init(controller, model);
    }
    void TearDown() override {
        root->dispose();
        StoreSandbox::TearDown();
    }

    apptest::EnvironmentGuard guard;
    std::shared_ptr<platform::Stage> stage = platform::make<platform::Stage>(512, 384);
    std::shared_ptr<QuorvaleRoot> root = platform::make<QuorvaleRoot>();
    std::shared_ptr<ScriptedController> controller = std::make_shared<ScriptedController>();
    std::shared_ptr<ScriptedModel> model = std::make_shared<ScriptedModel>();
};

TEST_F(QuorvaleRootTest, RoutesFadesAndSwitchesToTheAnnouncedScene) {
    EXPECT_EQ(model->inits, 1);
    const auto& curtain = root->transitioner();

    int faded = 0;
    auto out = std::make_shared<OrvaneTransitionOutVO>();
    out->type = OrvaneEvent::TRANSITION_OUT;
    out->transitionCompleteCallback = [&](const std::vector<std::any>&) { ++faded; };
    model->send(out);
    // Half a second is enough for the whole fade, so the callback has run and the screen is fully
    // black.
    platform::Juggler::main().advanceTime(0.5);
    EXPECT_EQ(faded, 1);
    EXPECT_EQ(curtain->screenBlack()->alpha(), 1);

    auto nextController = std::make_shared<ScriptedController>();
    auto nextModel = std::make_shared<ScriptedModel>();
    auto next = std::make_shared<OrvaneNextSceneVO>();
    next->type = OrvaneEvent::NEXT_SCENE;
    next->controller = nextController;
    next->model = nextModel;
    model->send(next);
    next.reset();
    // The new scene replaces the old view in the container; the root holds it.
    EXPECT_EQ(root->currentModel(), nextModel);
    EXPECT_EQ(root->currentController(), nextController);
    ASSERT_EQ(root->sceneView()->numChildren(), 1);
    EXPECT_EQ(root->sceneView()->getChildAt(0), nextController->view.get());
    EXPECT_EQ(nextModel->inits, 1);

    auto in = std::make_shared<OrvaneTransitionInVO>();
    in->type = OrvaneEvent::TRANSITION_IN;
    nextModel->send(in);
    EXPECT_EQ(curtain->screenBlack()->alpha(), 1);
    platform::Juggler::main().advanceTime(0.5);
    EXPECT_EQ(curtain->screenBlack()->alpha(), 0);

    // Other payload types are the scene's own business.
    auto other = std::make_shared<OrvaneVO>("startButtonPressed");
    nextModel->send(other);
    EXPECT_EQ(root->currentModel(), nextModel);
}

// The game's alert layer: a message alone at the stage's centre, then a button
// alert with the dimming overlay; the button runs its callback once and hides all.
TEST_F(QuorvaleRootTest, MessageAlertShowsTextAloneAndButtonAlertRunsItsCallbackOnce) {
    const auto& alerter = root->alerter();
    auto message = std::make_shared<OrvaneAlertVO>();
    message->type = OrvaneEvent::ALERT;
    message->alertType = "message";
    message->message = "Loading...";
    model->send(message);
    EXPECT_TRUE(alerter->messageText()->visible());
    EXPECT_EQ(alerter->messageText()->text(), "Loading...");
    EXPECT_FALSE(alerter->overlay()->visible());
    EXPECT_FALSE(alerter->messageBackground()->visible());
    auto bounds = alerter->messageText()->getBounds(stage.get());
    // The stage is 512 by 384, so its centre is 256, 192. Half a point of tolerance leaves room
    // for rounding in the text's measured size.
    EXPECT_NEAR(bounds.x + bounds.width / 2, 256, 0.5);
    EXPECT_NEAR(bounds.y + bounds.height / 2, 192, 0.5);

    int notices = 0;
    auto button = std::make_shared<OrvaneAlertVO>();
    button->type = OrvaneEvent::ALERT;
    button->alertType = "button";
    button->buttonText = "Start!";
    button->callback = [&](const std::vector<std::any>&) { ++notices; };
    model->send(button);
    EXPECT_FALSE(alerter->messageText()->visible());
    EXPECT_TRUE(alerter->overlay()->visible());
    EXPECT_DOUBLE_EQ(alerter->overlay()->alpha(), 0.5);
    EXPECT_TRUE(alerter->button()->visible());
    EXPECT_EQ(alerter->button()->label(), "Start!");
    auto b = alerter->button()->getBounds(stage.get());
    EXPECT_NEAR(b.x + b.width / 2, 256, 0.5);
    EXPECT_NEAR(b.y + b.height / 2, 192, 0.5);

    // Fires the button's own event in place of a touch. The alert must hide itself as well, since
    // the callback here does nothing but count.
    alerter->button()->dispatchEventWith(platform::EventType::TRIGGERED, true);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(alerter->overlay()->visible());
    EXPECT_FALSE(alerter->button()->visible());
    EXPECT_FALSE(alerter->messageText()->visible());

    // An unknown kind shows nothing.
    auto odd = std::make_shared<OrvaneAlertVO>();
    odd->type = OrvaneEvent::ALERT;
    odd->alertType = "toast";
    model->send(odd);
    EXPECT_FALSE(alerter->overlay()->visible());
    EXPECT_FALSE(alerter->messageText()->visible());
}

// The root lets go of every scene it switched from, the first one too, but
// only at the next frame: the switch runs inside the old scene's own close.
TEST_F(QuorvaleRootTest, EveryScenePassedIsReleasedAtTheFrameAfterTheSwitch) {
    // Weak pointers watch the first scene without keeping it alive. Once the fixture's own
    // pointers are reset, speaker is the one strong reference to the model left in the test,
    // needed to send from it.
    std::weak_ptr<ScriptedController> weakController = controller;
    std::weak_ptr<ScriptedModel> weakModel = model;
    std::weak_ptr<OrvaneView> weakView = controller->view;
    auto speaker = model;
    controller.reset();
    model.reset();

    // SetUp started scene 1, so the loop makes scenes 2 and 3 and checks the release of scene 1
    // and then of scene 2.
    for (int scene = 2; scene <= 3; ++scene) {
        SCOPED_TRACE(scene);
        auto next = std::make_shared<OrvaneNextSceneVO>();
        next->type = OrvaneEvent::NEXT_SCENE;
        next->controller = std::make_shared<ScriptedController>();
        auto nextModel = std::make_shared<ScriptedModel>();
        next->model = nextModel;
        // Held weakly so that the later check shows the root, not the test, keeping the new
        // controller alive.
        std::weak_ptr<ScriptedController> nextController =
            std::static_pointer_cast<ScriptedController>(next->controller);
        speaker->send(next);
        next.reset();
        // With speaker gone too, the test no longer holds the old scene, so the next two checks
        // show the root's hold and the frame after them its end.
        speaker.reset();
        EXPECT_FALSE(weakController.expired()) << "still held through the dispatch that switched";
        EXPECT_FALSE(weakModel.expired());

        platform::Juggler::main().advanceTime(1.0 / 60);
        EXPECT_TRUE(weakController.expired());
        EXPECT_TRUE(weakModel.expired());
        EXPECT_TRUE(weakView.expired());
        ASSERT_FALSE(nextController.expired()) << "the running scene stays";
        EXPECT_EQ(root->currentModel(), nextModel);

        // The scene just entered becomes the one to be released in the next round. lock() cannot
        // give null here because the assertion above has shown the controller alive.
        weakController = nextController;
        weakModel = nextModel;
        weakView = nextController.lock()->view;
        speaker = nextModel;
    }
}

TEST_F(QuorvaleRootTest, AnUnusableNextSceneOrAPayloadOfTheWrongClassIsLoggedAndChangesNothing) {
    auto scene = [](bool withController, bool withModel) {
        auto next = std::make_shared<OrvaneNextSceneVO>();
        next->type = OrvaneEvent::NEXT_SCENE;
        if (withController) next->controller = std::make_shared<ScriptedController>();
        if (withModel) next->model = std::make_shared<ScriptedModel>();
        return next;
    };
    // The first three payloads are of the right class but lack a part; the other four carry a type
    // the root knows on a plain OrvaneVO. fault is the piece of log text that tells the cases
    // apart.
    const struct {
        const char* what;
        std::shared_ptr<OrvaneVO> payload;
        const char* fault;
    } cases[] = {
        {"no controller", scene(false, true), "carries no controller"},
        {"no model", scene(true, false), "carries no model"},
        {"neither", scene(false, false), "carries no scene"},
        {"plain nextScene", std::make_shared<OrvaneVO>("nextScene"), "is not an OrvaneNextSceneVO"},
        {"plain transitionIn", std::make_shared<OrvaneVO>("transitionIn"), "is not an OrvaneTransitionInVO"},
        {"plain transitionOut", std::make_shared<OrvaneVO>("transitionOut"),
         "is not an OrvaneTransitionOutVO"},
        {"plain alert", std::make_shared<OrvaneVO>("alert"), "is not an OrvaneAlertVO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        model->send(c.payload);
        const std::string log = testing::internal::GetCapturedStderr();
        // One newline means one log line per unusable payload. It has to name the sending model's
        // class as well as the fault.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("ScriptedModel"), std::string::npos) << log;
        EXPECT_NE(log.find(c.fault), std::string::npos) << log;
        EXPECT_EQ(root->currentModel(), model);
        ASSERT_EQ(root->sceneView()->numChildren(), 1);
        EXPECT_EQ(root->sceneView()->getChildAt(0), controller->view.get());
    }
    EXPECT_EQ(root->transitioner()->screenBlack()->alpha(), 0);
    EXPECT_FALSE(root->alerter()->messageText()->visible());
}

}  // namespace
