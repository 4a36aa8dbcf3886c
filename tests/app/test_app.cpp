/*
 * Tests the app around the battle: loading cover, menu and battle scenes, sound switches, title
 * screen, level scripts, run digest, command-line options and sprint speed. The AppTest cases
 * share a fixture that swaps in RecordingAudio and a temporary save folder, then move the director
 * on by whole frames and look at the scene tree, the recorded calls or the global g_GameInfo. A
 * replaceScene is followed by a step before the new scene is used. The remaining tests need no
 * fixture and call their subject directly.
 */
#include "../engine/EngineFixture.h"
#include "RecordingAudio.h"

#include "app/ChooseLevelScene.h"
#include "app/FightScene.h"
#include "common/GameInfo.h"
#include "common/GameSound.h"
#include "app/Resources.h"
#include "common/GameUIHelp.h"
#include "app/HomeScene.h"
#include "app/LoadingLayer.h"
#include "common/Notifications.h"
#include "app/Options.h"
#include "app/RunDigest.h"
#include "battle/CreateEnemyCtr.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "gamedata/UserDataManager.h"

#include <filesystem>

using namespace eng;

class AppTest : public EngineTest {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("sk_app_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        FileUtils::getInstance()->setWritablePath(dir.string());
        FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        AudioEngine::setInstance(&audio);
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // audio is a member of the fixture and dies with it, so the engine must let go of the
        // pointer.
        AudioEngine::setInstance(nullptr);
        std::filesystem::remove_all(dir);
    }
    RecordingAudio audio;
    std::filesystem::path dir;
};

TEST_F(AppTest, LoadingCoverFadesByCountAndPostsLoadingOverLater) {
    // A fresh centre, so no observer from an earlier test can answer here.
    NotificationCenter::destroyInstance();
    int over = 0;
    NotificationCenter::getInstance()->addObserver(this, [&](Ref*) { ++over; }, note::loadingOver);
    LoadingLayer* l = LoadingLayer::create();
    l->loadUIRes();
    scene->addChild(l);
    // The layer leaves its parent when loading is over; this reference keeps it valid for the
    // checks after that.
    l->retain();
    ASSERT_EQ(l->getTotal(), int(ui_res_png.size()));
    // Completions arrive in later frames, never in the request's own frame.
    EXPECT_EQ(l->getLoadedCount(), 0);
    // Drive the callback directly to see each step of the fade.
    LoadingLayer* probe = LoadingLayer::create();
    probe->retain();
    std::vector<int> seen;
    probe->beginCount(17);
    for (int k = 1; k <= 17; ++k) {
        probe->loadingCallBack(nullptr);
        seen.push_back(probe->getCover()->getOpacity());
    }
    // A drop of 125 from 255 in 17 equal parts is about 7.35 each, which leaves about 248 after
    // the first and 130 after the last.
    EXPECT_EQ(seen.front(), 248);
    EXPECT_EQ(seen.back(), 130);
    probe->release();

    director()->step(1);
    EXPECT_EQ(l->getLoadedCount(), int(ui_res_png.size()));
    EXPECT_EQ(over, 0);
    // At 60 frames a second 0.2 s is 12 frames, so after 11 the notice must still be outstanding.
    director()->step(11);
    EXPECT_EQ(over, 0);
    director()->step(1); // 0.2 s after the last completion
    EXPECT_GE(over, 1);
    EXPECT_EQ(l->getParent(), nullptr);
    l->release();
}

TEST_F(AppTest, LayerStackPushesAndPopsOneAtATime) {
    ChooseLevelScene* menu = ChooseLevelScene::create();
    director()->replaceScene(menu);
    director()->step(1);
    Layer* a = Layer::create();
    Layer* b = Layer::create();
    NotificationCenter* nc = NotificationCenter::getInstance();
    // Despite its name this notice puts a layer on the stack; clickBackBtn takes the top one off.
    nc->postNotification(note::popLayer, a);
    nc->postNotification(note::popLayer, b);
    ASSERT_EQ(menu->getLayerStack().size(), 2u);
    EXPECT_GT(b->getLocalZOrder(), a->getLocalZOrder());
    nc->postNotification(note::clickBackBtn);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(a->getParent(), menu);
    nc->postNotification(note::clickBackBtn);
    EXPECT_EQ(a->getParent(), nullptr);
    nc->postNotification(note::clickBackBtn);
    EXPECT_TRUE(menu->getLayerStack().empty());
}

TEST_F(AppTest, ABattleSceneDropsTheMenuObservers) {
    ChooseLevelScene* menu = ChooseLevelScene::create();
    director()->replaceScene(menu);
    director()->step(1);
    int heard = 0;
    Node* menuLayer = Node::create();
    menu->addChild(menuLayer);
    NotificationCenter::getInstance()->addObserver(menuLayer, [&](Ref*) { ++heard; }, note::updateMoney);
    NotificationCenter::getInstance()->postNotification(note::updateMoney);
    EXPECT_EQ(heard, 1);
    g_GameInfo.curLevel = 7;
    g_GameInfo.gameMode = 1;
    // Creating the battle scene is enough to drop the menu's observers, before it becomes the
    // running scene.
    FightScene* fight = FightScene::create();
    NotificationCenter::getInstance()->postNotification(note::updateMoney);
    EXPECT_EQ(heard, 1);
    // The battle's reset: level 7 revives for 35 diamonds on a road of 500.
    EXPECT_EQ(g_GameInfo.relifePrice, 35);
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 500.0f);
    director()->replaceScene(fight);
    director()->step(1);
    Layer* pop = Layer::create();
    // The menu answers this notice too, as the stack test shows; with its observer gone the layer
    // lands in the battle scene.
    NotificationCenter::getInstance()->postNotification(note::popLayer, pop);
    EXPECT_EQ(pop->getParent(), fight);
}

TEST_F(AppTest, SoundSwitchesKeepTheAudioEngineQuiet) {
    GameSound* s = GameSound::getInstance();
    s->setEffectIsOpen(false);
    s->setMusicIsOpen(false);
    // Cleared after the switches are set, since turning them off may itself record a call.
    audio.calls.clear();
    s->playEffect("sound/get_money.mp3");
    s->playRoleShootEffect();
    s->stopRoleShootEffect();
    EXPECT_TRUE(audio.calls.empty());
    // Music already playing is not stopped by a play request while music is off.
    audio.playing = true;
    s->playMusic("sound/bgm_boss.mp3", true);
    EXPECT_TRUE(audio.playing);
    EXPECT_EQ(audio.count("playMusic"), 0u);
    s->setEffectIsOpen(true);
    s->playRoleShootEffect();
    s->stopRoleShootEffect();
    EXPECT_EQ(audio.calls.back(), "stopEffect " + std::to_string(audio.lastId));
    // Counted since the clear above, so the request made with effects off must have added nothing.
    EXPECT_EQ(audio.count("playEffect sound/role_shoot.mp3 loop"), 1u);
}

TEST_F(AppTest, TitleLayerAppearsAfterOnePointThreeSecondsWithMusicOff) {
    GameSound::getInstance()->setMusicIsOpen(false);
    audio.calls.clear();
    HomeScene* home = HomeScene::create();
    director()->replaceScene(home);
    director()->step(1);
    EXPECT_EQ(audio.count("playMusic"), 0u);
    EXPECT_EQ(audio.count("preloadEffect"), sound_effect.size());
    auto titleShown = [&] {
        for (Node* c : home->getChildren())
            if (dynamic_cast<HomeLayer*>(c)) return true;
        return false;
    };
    director()->step(76); // 77 frames since the scene started: 1.283 s
    EXPECT_FALSE(titleShown());
    director()->step(1); // frame 78 = 1.3 s
    EXPECT_TRUE(titleShown());
}

TEST_F(AppTest, PlayButtonCancelledRestoresScaleAndEndedOpensTheMenu) {
    HomeScene* home = HomeScene::create();
    director()->replaceScene(home);
    // Past frame 78, when the title layer with the button appears.
    director()->step(80);
    Node* play = nullptr;
    for (Node* c : home->getChildren())
        if (dynamic_cast<HomeLayer*>(c)) play = c->getChildByName("play_btn");
    ASSERT_NE(play, nullptr);
    Vec2 at = play->convertToWorldSpaceAR(Vec2());
    auto* ev = director()->getEventDispatcher();
    ev->dispatchTouchBegan(0, at);
    director()->step(10);
    EXPECT_NEAR(play->getScale(), 0.9f, 1e-3);
    // 600 points away is off the button, so letting go there cancels the press.
    ev->dispatchTouchMoved(0, Vec2(at.x, at.y + 600));
    ev->dispatchTouchEnded(0, Vec2(at.x, at.y + 600));
    director()->step(10);
    EXPECT_NEAR(play->getScale(), 1.0f, 1e-3);
    EXPECT_EQ(director()->getRunningScene(), home);
    ev->dispatchTouchBegan(0, at);
    ev->dispatchTouchEnded(0, at);
    director()->step(2);
    EXPECT_NE(dynamic_cast<ChooseLevelScene*>(director()->getRunningScene()), nullptr);
}

TEST_F(AppTest, AChallengeOnAFreshProfilePlaysTheRealLevelScripts) {
    // `--challenge` reaches a fresh profile, which the menu never lets into a challenge.
    UserDataManager::getInstance()->reload();
    // The save folder is new for this test, so the reload finds no earlier progress and the value
    // is 0.
    ASSERT_EQ(UserDataManager::getInstance()->getSimpleComLv(), 0);
    // g_GameInfo is global; the copy is put back at the end so later tests do not inherit this
    // one's level and mode.
    const GameInfo saved = g_GameInfo;
    g_GameInfo.curLevel = 7;
    g_GameInfo.gameMode = 2;
    {
        CreateEnemyCtr challenge;
        EXPECT_EQ(challenge.getScriptName(), "data/levelData_7.csv");
        EXPECT_FALSE(challenge.isScriptBroken()) << challenge.getScriptError();
        // Moves on to another level: curLevel changes from 7 and the script name follows it.
        challenge.changeEndlessData();
        EXPECT_EQ(challenge.getScriptName(), CreateEnemyCtr::scriptPath(g_GameInfo.curLevel));
        EXPECT_NE(g_GameInfo.curLevel, 7);
    }
    g_GameInfo.gameMode = 1;
    CreateEnemyCtr story; // the story still opens with the tutorial script
    EXPECT_EQ(story.getScriptName(), "data/levelData_0.csv");
    g_GameInfo = saved;
}

TEST(RunDigestTest, FollowsTheStateNotWhetherAFrameWasDrawn) {
    // Children are sorted into drawing order when drawn; a run that drew after fewer steps
    // (the browser's display) is still the same run.
    auto tree = [] {
        Node* root = Node::create();
        root->retain();
        // z 5 comes twice to cover ties; sorting turns the order 5, 0, 5, -1 into -1, 0, 5, 5.
        for (int z : {5, 0, 5, -1}) {
            Node* c = Node::create();
            c->setPosition(float(z * 10), 3);
            root->addChild(c, z);
        }
        return root;
    };
    Node* a = tree();
    Node* b = tree();
    b->sortAllChildren();
    EXPECT_EQ(runDigest(a), runDigest(b));
    // After sorting, index 1 is the z 0 child at x 0; moving it by half a point has to show in the
    // digest.
    b->getChildren()[1]->setPositionX(0.5f);
    EXPECT_NE(runDigest(a), runDigest(b));
    // The generator's state counts, and reading it draws nothing.
    Random::seed(3);
    const uint64_t before = runDigest(a);
    EXPECT_EQ(runDigest(a), before);
    Random::randomInt(0, 9);
    EXPECT_NE(runDigest(a), before);
    a->release();
    b->release();
}

// Seeds past 2^31 fit on every platform, a 32-bit long among them.
TEST(Options, SwitchesParseAndBadOnesFail) {
    ParseResult top = parseOptions({"--seed", "4294967295"});
    ASSERT_TRUE(top.ok) << top.error;
    // 2^32 - 1, the largest seed taken; 4294967296 is among the bad ones below.
    EXPECT_EQ(*top.options.seed, 4294967295u);
    ParseResult ok = parseOptions({"--headless", "--frames", "30", "--seed", "7", "--level", "3", "--challenge"});
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_TRUE(ok.options.headless);
    EXPECT_EQ(ok.options.frames, 30);
    EXPECT_EQ(*ok.options.seed, 7u);
    EXPECT_EQ(ok.options.level, 3);
    EXPECT_TRUE(ok.options.challenge);
    EXPECT_FALSE(ok.options.gallery);
    EXPECT_TRUE(parseOptions({"--gallery", "--headless"}).options.gallery);
    ParseResult desktop = parseOptions({"--fullscreen", "--record", "run.skreplay"});
    ASSERT_TRUE(desktop.ok) << desktop.error;
    EXPECT_TRUE(desktop.options.fullscreen);
    EXPECT_EQ(desktop.options.recordFile, "run.skreplay");
    EXPECT_TRUE(parseOptions({"--replay", "run.skreplay", "--headless", "--frames", "9"}).ok);
    // Among these: a switch is not taken as the value of --frames, --shots and --shot-frames need
    // each other, and a frame list must rise (9,3 and 4-2 fail), must not step by 0 and must have
    // no empty item.
    for (auto bad : std::vector<std::vector<std::string>>{
             {"--fly"}, {"--frames"}, {"--frames", "x"}, {"--frames", "0"}, {"--level", "26"}, {"--seed", "-1"}, {"--seed", "4294967296"},
             {"--screenshot"}, {"--frames", "--headless"}, {"--gallery", "--level", "3"}, {"--challenge", "--gallery"},
             {"--record"}, {"--replay"},
             // A recording decides how its run starts and plays.
             {"--replay", "r.skreplay", "--level", "3"}, {"--replay", "r.skreplay", "--seed", "7"},
             {"--replay", "r.skreplay", "--autoplay"}, {"--replay", "r.skreplay", "--record", "s.skreplay"},
             {"--gallery", "--record", "g.skreplay"},
             {"--shots", "d"}, {"--shot-frames", "5"},
             {"--shots", "d", "--shot-frames", "9,3"}, {"--shots", "d", "--shot-frames", "4-2"},
             {"--shots", "d", "--shot-frames", "1-9/0"}, {"--shots", "d", "--shot-frames", "1,,2"}}) {
        ParseResult r = parseOptions(bad);
        EXPECT_FALSE(r.ok) << bad[0];
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(Options, ShotFramesListRangesAndSteps) {
    ParseResult r = parseOptions({"--shots", "out", "--shot-frames", "5,10-16/3,20-21"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.shotDir, "out");
    // A range includes its ends: 10-16/3 gives 10, 13 and 16, and 20-21 gives both.
    EXPECT_EQ(r.options.shotFrames, (std::vector<int>{5, 10, 13, 16, 20, 21}));
}

TEST(GameInfoRecord, SprintHoldsBackScriptSpeeds) {
    GameInfo g;
    g.gameMode = 2;
    g.curLevel = 7;
    g.resetForBattle();
    EXPECT_FLOAT_EQ(g.moveSpeed, 1000.0f);
    g.moveSpeed = 500;
    // 500 becomes 2000; multiplying by 4 again would give 8000.
    g.startSprint();
    EXPECT_FLOAT_EQ(g.moveSpeed, 2000.0f);
    g.startSprint(); // a second pickup does not multiply again
    EXPECT_FLOAT_EQ(g.moveSpeed, 2000.0f);
    // Held back during the sprint, so endSprint goes to 800 rather than the earlier 500 and leaves
    // pendingSpeed at 0.
    g.orderSpeed(800);
    EXPECT_FLOAT_EQ(g.moveSpeed, 2000.0f);
    g.endSprint();
    EXPECT_FLOAT_EQ(g.moveSpeed, 800.0f);
    EXPECT_EQ(g.pendingSpeed, 0);
    EXPECT_FALSE(g.isSprint);
}
