// The tutorial in the real menu and battle scenes, driven by touches: lines revealed byte by
// byte and deaf to touches until shown whole, the speakers of each sequence, the spotlights
// that take only touches inside them, and where a tutorial left early starts again.
#include "MapFixture.h"

#include "app/FightScene.h"
#include "app/HomeScene.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/InputMapper.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/SkeletonAnimation.h"
#include "engine/ui/Text.h"
#include "gamedata/TecDataManager.h"
#include "player/RoleCar.h"
#include "ui/GuideLayer.h"

using namespace eng;

namespace {

class GuideTest : public MapSceneTest {
protected:
    void SetUp() override {
        MapSceneTest::SetUp();
        // What the title scene loads for every later scene (the battle's skeletons among them).
        HomeScene::preloadShared();
    }
    // The condition is tested before each step and once more after the last, so one that already
    // holds costs no frame. At 60 frames a second, the limit of 600 used below is ten seconds.
    template <class Pred> bool stepUntil(Pred pred, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            director()->step(1);
        }
        return pred();
    }
    static GuideLayer* guideIn(Node* parent) { return find<GuideLayer>(parent); }
    /// Steps until the guide's line is shown whole.
    bool waitReady(GuideLayer* g) { return stepUntil([g] { return g->isReady(); }, 600); }
    /// The dimming covers the whole screen but the spotlight's hole, and nothing of the hole
    /// (points off any edge, on a grid over the screen).
    static void expectDimmedAroundTheHole(GuideLayer* g) {
        int lit = 0;
        // Starting at 0.37 and moving by 3 keeps the points off whole coordinates, where an edge
        // could count for both sides. The grid has 427 rows of 240 points, 102,480 in all.
        for (float y = 0.37f; y < 1280; y += 3)
            for (float x = 0.37f; x < 720; x += 3) {
                const bool hole = g->getHole()->containsPoint(Vec2(x, y));
                lit += hole;
                // Exactly one of the two shapes may hold a point: both would dim the hole, neither
                // would leave a gap in the dimming. ASSERT stops at the first bad point rather
                // than reporting thousands, but it leaves only this helper, not the calling test.
                ASSERT_NE(g->getDimming()->containsPoint(Vec2(x, y)), hole) << x << "," << y;
            }
        // Without this count, an empty hole under a dimming that covers the whole screen would
        // pass the loop.
        EXPECT_GT(lit, 0) << "a hole is lit";
    }
    // Reads the speaker from the picture in the skeleton's slot, which is what the player sees,
    // rather than from the guide's own state. A missing slot gives an empty string, which fails
    // the comparison with a name.
    static std::string speaker(GuideLayer* g) {
        SkeletonSlot* slot = g->getCharacter()->findSlot("role");
        return slot ? slot->getAttachmentName() : "";
    }
    static std::string namePlate(GuideLayer* g) {
        SkeletonSlot* slot = g->getCharacter()->findSlot("name");
        return slot ? slot->getAttachmentName() : "";
    }
    std::string line(int n) { return user->getStringTextByKey("guide_str_[" + std::to_string(n) + "]"); }
    /// Taps and waits for the next line, checking who says it.
    void advanceTo(GuideLayer* g, int next, const std::string& who) {
        // Any point moves a spoken line on. This one lies well away from the spotlights, so the
        // same touch can never count as one inside them.
        tap(Vec2(600, 1000));
        // A failed ASSERT ends only this helper. The calling test goes on, so later failures may
        // follow from this first one.
        ASSERT_TRUE(waitReady(g)) << "line " << next;
        EXPECT_EQ(g->getLine(), next);
        EXPECT_EQ(speaker(g), who) << "line " << next;
        // The plate must change with the character: for "miny" the name slot has to hold
        // "miny_name".
        EXPECT_EQ(namePlate(g), who + "_name") << "line " << next;
        EXPECT_EQ(g->getSpeech()->getString(), line(next));
    }
    /// The map of a player who has won level 1 and not finished the tutorial: its map guide.
    GuideLayer* openMapGuide() {
        user->setCompleteLevel(1);
        user->setLevelRating(1, 3);
        // Saved because fromDisk() reloads the profile in place: progress held only in memory
        // would be lost there.
        user->saveUserData();
        openMenu();
        GuideLayer* g = guideIn(menu);
        if (g) waitReady(g);
        return g;
    }
    /// From the map guide's spotlight to the prepare screen of level 2 with its upgrade guide.
    GuideLayer* openUpGuide() {
        GuideLayer* map = openMapGuide();
        if (!map) return nullptr;
        tap(Vec2(600, 1000));
        tap(Vec2(360, 367));
        PrepareLayer* prepare = prepareScreen();
        if (!prepare) return nullptr;
        GuideLayer* g = guideIn(prepare);
        if (g) waitReady(g);
        return g;
    }
    /// The profile as the next start of the game would read it.
    UserDataManager* fromDisk() {
        // This reloads the same object the tests hold in user, so unsaved changes vanish for the
        // rest of the test as well.
        user->reload();
        return user;
    }
    FightLayer* battleBuilt() {
        auto* scene = dynamic_cast<FightScene*>(director()->getRunningScene());
        // The running scene is looked up again at each step, since it may change during the wait.
        // The cast gives null while another scene runs, and the battle layer is asked for only
        // once the scene reports it built.
        stepUntil([&] { return (scene = dynamic_cast<FightScene*>(director()->getRunningScene())) && scene->isBattleBuilt(); }, 600);
        return scene && scene->isBattleBuilt() ? FightLayer::getInstance() : nullptr;
    }
};

} // namespace

TEST_F(GuideTest, TheOpeningTutorialLeadsANewPlayerIntoLevelOne) {
    openMenu();
    ASSERT_NE(map, nullptr);
    GuideLayer* g = guideIn(menu);
    ASSERT_NE(g, nullptr) << "a new player is met by the tutorial";
    EXPECT_EQ(g->getLocalZOrder(), 99);
    EXPECT_EQ(g->getSequence(), GuideLayer::Sequence::Open);
    EXPECT_EQ(g->getLine(), 1);
    EXPECT_EQ(speaker(g), "miny");
    EXPECT_TRUE(menu->getLayerStack().empty()) << "not a pop-up: the back key cannot close it";
    EXPECT_TRUE(shows(map->getLevelNode(1), "choose_level_layer/cur.png")) << "the map lies ready beneath";

    // Touches while the line is being revealed are taken and do nothing.
    ASSERT_TRUE(stepUntil([&] { return g->getShownBytes() > 3; }, 300));
    // The count of this sound so far is the mark: choosing a level would raise it.
    const size_t before = played("sound/choose_lv.mp3");
    tap(onScreen(map->getLevelNode(1)));
    EXPECT_EQ(g->getLine(), 1);
    EXPECT_FALSE(chosen(before)) << "the level beneath is not chosen";
    ASSERT_TRUE(waitReady(g));
    EXPECT_EQ(g->getSpeech()->getString(), line(1));

    advanceTo(g, 2, "aaron");
    advanceTo(g, 3, "miny");
    EXPECT_TRUE(warnings.empty()) << warningReport();
    // Level 7 and mode 2 are deliberately wrong values, so the 1 and 1 checked below must be set
    // by the end of the tutorial.
    g_GameInfo.curLevel = 7;
    g_GameInfo.gameMode = 2;
    tap(Vec2(600, 1000));
    FightLayer* battle = battleBuilt();
    ASSERT_NE(battle, nullptr) << "the last line starts the battle";
    EXPECT_EQ(g_GameInfo.curLevel, 1);
    EXPECT_EQ(g_GameInfo.gameMode, 1);
}

TEST_F(GuideTest, ALineOfNBytesTakesNStepsOfThreeHundredthsOfASecondAfterItsCue) {
    openMenu();
    GuideLayer* g = guideIn(menu);
    ASSERT_NE(g, nullptr);
    const size_t n = g->getLineText().size();
    // A byte takes 0.03 s, or 1.8 frames. More than 20 bytes mean over 36 frames, so the tolerance
    // of one frame further down cannot hide a wrong interval.
    ASSERT_GT(n, 20u);
    EXPECT_EQ(g->getShownBytes(), 0u);
    // Nothing shows until the entrance fires its cue.
    ASSERT_TRUE(stepUntil([&] { return g->isRevealing(); }, 120));
    EXPECT_EQ(g->getSpeech()->getString(), "");
    int frames = 0;
    while (!g->isReady() && frames < 600) {
        director()->step(1);
        ++frames;
        // One byte per 0.03 s of game time (the frame of the cue may already count).
        ASSERT_LE(double(g->getShownBytes()), frames / 60.0 / GuideLayer::kRevealInterval + 1.0 + 1e-6);
    }
    // The tiny amount taken off before rounding up absorbs floating-point error: 30 bytes need 54
    // frames, and a product a hair above 54 must not become 55.
    const int expected = int(std::ceil(double(n) * GuideLayer::kRevealInterval * 60.0 - 1e-9));
    EXPECT_NEAR(frames, expected, 1) << n << " bytes";
    EXPECT_EQ(g->getShownBytes(), n);
    EXPECT_FALSE(g->isRevealing()) << "the reveal stops itself";

    // The steps themselves: byte n completes the line, not byte n - 1.
    g->setTalkString();
    // setTalkString() has started the line over. The steps are called directly, with no director
    // frame between them, so this part counts bytes without any timing.
    for (size_t i = 1; i < n; ++i) g->showTextOneByOne(GuideLayer::kRevealInterval);
    EXPECT_FALSE(g->isReady());
    EXPECT_EQ(g->getSpeech()->getString(), g->getLineText().substr(0, n - 1));
    g->showTextOneByOne(GuideLayer::kRevealInterval);
    EXPECT_TRUE(g->isReady());
}

TEST_F(GuideTest, AHalfRevealedLineNeverShowsPartOfACharacter) {
    // Two- and three-byte characters: each takes its bytes' steps but appears only whole.
    writeAsset("data/string.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>guide_str_[1]</key><string>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC</string>"
                                  "</dict></plist>\n");
    // The text file is replaced before the menu opens, because the guide has its first line by the
    // time the menu is up.
    openMenu();
    GuideLayer* g = guideIn(menu);
    ASSERT_NE(g, nullptr);
    const std::string text = "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC";
    ASSERT_EQ(g->getLineText(), text);
    g->setTalkString();
    // Expected text after each of the nine bytes, for characters of 2, 1, 2, 1 and 3 bytes. Byte 1
    // is half a character and shows nothing, byte 2 completes it. Bytes 7 and 8 leave the text as
    // byte 6 did, and byte 9 brings the last character.
    const char* shown[] = {"", "\xC3\xA9", "\xC3\xA9t", "\xC3\xA9t", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9 ",
                           "\xC3\xA9t\xC3\xA9 ", "\xC3\xA9t\xC3\xA9 ", text.c_str()};
    for (size_t step = 1; step <= text.size(); ++step) {
        g->showTextOneByOne(GuideLayer::kRevealInterval);
        EXPECT_EQ(g->getSpeech()->getString(), shown[step - 1]) << "after " << step << " bytes";
        // Ready depends on the bytes counted, not on whether the visible text changed: steps 7 and
        // 8 change nothing on the screen and must not end the line.
        EXPECT_EQ(g->isReady(), step == text.size());
    }
}

TEST_F(GuideTest, TheBossTutorialHoldsTheBattleUntilItsLastLine) {
    g_GameInfo.curLevel = 1;
    g_GameInfo.gameMode = 1;
    // The battle is started directly, without the menu, so level and mode have to be set first.
    director()->replaceScene(FightScene::create());
    FightLayer* battle = battleBuilt();
    ASSERT_NE(battle, nullptr);
    // The boss came while the finger was lifted: the tutorial still runs at full speed.
    director()->setTimeScale(FightLayer::kLiftedTimeScale);
    battle->showBossGuide();
    EXPECT_EQ(director()->getTimeScale(), FightLayer::kRunTimeScale);
    EXPECT_TRUE(g_GameInfo.isBossGuide);
    EXPECT_FALSE(battle->isTouchControl());
    GuideLayer* g = guideIn(director()->getRunningScene());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getSequence(), GuideLayer::Sequence::Boss);
    ASSERT_TRUE(waitReady(g));
    EXPECT_EQ(g->getLine(), 4);
    EXPECT_EQ(speaker(g), "dan");
    advanceTo(g, 5, "aaron");
    advanceTo(g, 6, "dan");
    advanceTo(g, 7, "hassan");
    // Line 8: the same speaker goes on, without leaving or coming in again.
    tap(Vec2(600, 1000));
    // The line number moves on at the touch itself, before any of the new text is shown.
    EXPECT_EQ(g->getLine(), 8);
    EXPECT_EQ(g->getCharacter()->getPositionX(), 360);
    // With a new speaker the character would be moving in. Standing at 360 with no action running
    // shows that the entrance was skipped.
    EXPECT_EQ(g->getCharacter()->getNumberOfRunningActions(), 0u);
    ASSERT_TRUE(waitReady(g));
    EXPECT_EQ(speaker(g), "hassan");
    EXPECT_EQ(g->getSpeech()->getString(), line(8));
    // The flag stays up while the last line is on the screen; the touch after it is what ends the
    // tutorial.
    EXPECT_TRUE(g_GameInfo.isBossGuide);

    tap(Vec2(600, 1000));
    EXPECT_EQ(guideIn(director()->getRunningScene()), nullptr) << "the tutorial is gone";
    EXPECT_FALSE(g_GameInfo.isBossGuide);
    EXPECT_TRUE(battle->isTouchControl());
    // The guide ran at the run scale but hands back the lifted one, since no finger is steering
    // the car at this moment.
    EXPECT_EQ(director()->getTimeScale(), FightLayer::kLiftedTimeScale) << "the battle waits for the finger";
    EXPECT_TRUE(warnings.empty()) << warningReport();
}

TEST_F(GuideTest, NothingWrecksTheCarWhileTheBossTutorialHasTheFinger) {
    g_GameInfo.curLevel = 1;
    g_GameInfo.gameMode = 1;
    director()->replaceScene(FightScene::create());
    FightLayer* battle = battleBuilt();
    ASSERT_NE(battle, nullptr);
    RoleCar* car = battle->getRole();
    // Read before the guide starts, as the measure for both blows below.
    const float full = car->getHp();
    battle->showBossGuide();
    GuideLayer* g = guideIn(director()->getRunningScene());
    ASSERT_NE(g, nullptr);
    // Shots, rams and beams still in flight reach the car that cannot be steered now.
    EXPECT_EQ(car->beHit(int(full) * 10, true), int(full));
    // beHit() gives back the health left. A blow of ten times the full health returned the full
    // value, and the car's own state must agree with that answer.
    EXPECT_FALSE(car->isDie());
    EXPECT_EQ(car->getHp(), full);
    ASSERT_TRUE(waitReady(g));
    for (int next = 5; next <= 8; ++next) {
        tap(Vec2(600, 1000));
        ASSERT_TRUE(waitReady(g)) << "line " << next;
    }
    tap(Vec2(600, 1000));
    ASSERT_EQ(guideIn(director()->getRunningScene()), nullptr);
    // Back in the player's hands, the car takes its hits again.
    EXPECT_LT(car->beHit(int(full) * 10, true), 1);
    // The same blow that did nothing during the guide now wrecks the car, so the protection ends
    // with the tutorial.
    EXPECT_TRUE(car->isDie());
}

TEST_F(GuideTest, TheMapTutorialClosesOnlyOnATouchInsideItsSpotlight) {
    GuideLayer* g = openMapGuide();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getParent(), menu);
    EXPECT_EQ(g->getLocalZOrder(), ChooseLevelLayer::kGuideZ);
    EXPECT_EQ(g->getSequence(), GuideLayer::Sequence::ChooseLevel);
    EXPECT_EQ(g->getLine(), 9);
    EXPECT_EQ(speaker(g), "miny");
    ASSERT_NE(g->getHole(), nullptr);
    // The hole object exists from the start and is merely empty, so emptiness, not a null pointer,
    // tells that no spotlight is open.
    EXPECT_TRUE(g->getHole()->isEmpty()) << "no hole while the character speaks";

    // The touch lands where the spotlight is about to open. It must not count for both: the line
    // ends and the prepare screen stays shut.
    tap(Vec2(360, 367));
    EXPECT_EQ(g->getLine(), 10);
    EXPECT_EQ(prepareScreen(), nullptr) << "the first touch only opens the spotlight";
    EXPECT_FALSE(g->getHole()->isEmpty());
    EXPECT_TRUE(g->getHole()->containsPoint(Vec2(360, 367)));
    EXPECT_FALSE(g->getHole()->containsPoint(Vec2(360, 430)));
    expectDimmedAroundTheHole(g);
    ASSERT_NE(g->getPointer(GuideLayer::kMapPointerTag), nullptr);
    EXPECT_TRUE(g->getPointer(GuideLayer::kMapPointerTag)->isVisible());
    EXPECT_EQ(g->getSpeech()->getString(), "");
    // Half a second is enough for the character to slide off the left edge, clearing the view of
    // the spotlight.
    director()->step(30);
    EXPECT_LT(g->getCharacter()->getPositionX(), 0) << "the character has left";

    // The first four points lie just past the left, right, bottom and top edges of the touch area,
    // the others far away. Together with the touch at (306, 301) below, they place the left edge
    // between 304 and 306 and the bottom edge between 299 and 301.
    for (Vec2 outside : {Vec2(304, 367), Vec2(416, 367), Vec2(360, 299), Vec2(360, 415), Vec2(100, 100),
                         Vec2(360, 640), Vec2(650, 1228)}) {
        tap(outside);
        EXPECT_EQ(guideIn(menu), g) << outside.x << "," << outside.y;
        EXPECT_EQ(prepareScreen(), nullptr) << outside.x << "," << outside.y;
    }
    // A wrong level on purpose: the 2 checked below has to be set by the guide.
    g_GameInfo.curLevel = 9;
    tap(Vec2(306, 301));
    EXPECT_EQ(guideIn(menu), nullptr);
    PrepareLayer* prepare = prepareScreen();
    ASSERT_NE(prepare, nullptr) << "the prepare screen of level 2";
    EXPECT_EQ(g_GameInfo.curLevel, 2);
    EXPECT_EQ(g_GameInfo.gameMode, 1);
    GuideLayer* up = guideIn(prepare);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->getSequence(), GuideLayer::Sequence::Up);
    EXPECT_EQ(up->getLine(), 10);
    EXPECT_TRUE(warnings.empty()) << warningReport();
}

TEST_F(GuideTest, TheMapTutorialShowsItsLevelUnderTheSpotlightWhicheverChapterTheMapOpenedOn) {
    // Levels up to 7 won (direct battles, say) with the tutorial still to finish: the map
    // would open on chapter 2, where another level sits at the spotlight.
    user->setCompleteLevel(7);
    for (int l = 1; l <= 7; ++l) user->setLevelRating(l, 2);
    // With level 8 as the last one played, the map would open on chapter 2. The guide has to turn
    // it back to the page of its own level.
    user->setLastPlayLv(8);
    user->saveUserData();
    openMenu();
    GuideLayer* g = guideIn(menu);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(waitReady(g));
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), ChooseLevelLayer::pageOfLevel(GuideLayer::kMapGuideLevel));
    tap(Vec2(600, 1000));
    ASSERT_EQ(g->getLine(), 10);
    director()->step(1);
    // The point is taken from the level's node and not from fixed numbers, so the test fails if
    // the level and the spotlight drift apart.
    const Vec2 level = onScreen(map->getLevelNode(GuideLayer::kMapGuideLevel));
    EXPECT_TRUE(g->getHole()->containsPoint(level)) << level.x << "," << level.y;
    tap(level);
    EXPECT_EQ(guideIn(menu), nullptr);
    ASSERT_NE(prepareScreen(), nullptr);
    EXPECT_EQ(g_GameInfo.curLevel, GuideLayer::kMapGuideLevel);
}

TEST_F(GuideTest, TheUpgradeTutorialUpgradesTheArmourAndStartsTheBattle) {
    GuideLayer* g = openUpGuide();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(speaker(g), "ben");
    EXPECT_EQ(g->getSpeech()->getString(), line(10));
    TecDataManager* tec = TecDataManager::getInstance();
    ASSERT_EQ(tec->getTecLv(2010), 0);
    // Coins and price are noted before the upgrade, since the price depends on the level and the
    // balance is about to change.
    const int coins = user->getMoney();
    const int price = tec->getTecUpPrice(2010, 0);
    // The tutorial's upgrade is paid for with the player's own coins, so a player who has just won
    // level 1 must be able to afford it.
    ASSERT_GE(coins, price);

    // Line 11 from the same speaker, with no new entrance.
    tap(Vec2(600, 1000));
    EXPECT_EQ(g->getLine(), 11);
    EXPECT_EQ(g->getCharacter()->getPositionX(), 360);
    ASSERT_TRUE(waitReady(g));
    EXPECT_EQ(g->getSpeech()->getString(), line(11));

    tap(Vec2(600, 1000));
    EXPECT_EQ(g->getLine(), 12);
    EXPECT_TRUE(g->getHole()->containsPoint(Vec2(168, 475))) << "the armour tile is lit";
    expectDimmedAroundTheHole(g);
    Node* pointer = g->getPointer(GuideLayer::kTilePointerTag);
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->isVisible());
    // The first four points surround the touch area at (168, 380): 76 to either side, 25 below and
    // 29 above. The lit point (168, 475) lies above that area, so what is lit and what takes a
    // touch differ here. The play button at (360, 284) has to wait for its own step.
    for (Vec2 outside : {Vec2(92, 380), Vec2(244, 380), Vec2(168, 355), Vec2(168, 409), Vec2(360, 284), Vec2(168, 520)}) {
        tap(outside);
        EXPECT_EQ(g->getLine(), 12) << outside.x << "," << outside.y;
        EXPECT_EQ(tec->getTecLv(2010), 0);
    }
    tap(Vec2(168, 380));
    EXPECT_EQ(g->getLine(), 13);
    EXPECT_EQ(tec->getTecLv(2010), 1) << "the armour is upgraded";
    EXPECT_EQ(user->getMoney(), coins - price);
    // The tutorial counts as finished from the upgrade on, not from the start of the battle, so
    // leaving the prepare screen after this point does not bring it back.
    EXPECT_TRUE(fromDisk()->isGuideOver()) << "the tutorial is finished, and saved";
    EXPECT_TRUE(g->getHole()->containsPoint(Vec2(360, 284))) << "the play button is lit";
    EXPECT_FALSE(g->getHole()->containsPoint(Vec2(168, 475)));
    expectDimmedAroundTheHole(g);
    EXPECT_EQ(g->getChildByTag(GuideLayer::kRectMarkTag), nullptr);

    // Four points just around the play button's area, then the armour button's old place, which
    // must not sell a second upgrade.
    for (Vec2 outside : {Vec2(184, 284), Vec2(536, 284), Vec2(360, 226), Vec2(360, 340), Vec2(168, 380)}) {
        tap(outside);
        // The prepare screen is a layer on the menu scene, so an unchanged running scene means no
        // battle was started.
        EXPECT_EQ(director()->getRunningScene(), menu) << outside.x << "," << outside.y;
    }
    EXPECT_EQ(tec->getTecLv(2010), 1) << "the armour is upgraded once";
    tap(Vec2(360, 284));
    FightLayer* battle = battleBuilt();
    ASSERT_NE(battle, nullptr) << "the play button's spotlight starts the battle";
    EXPECT_EQ(g_GameInfo.curLevel, 2);
    EXPECT_TRUE(warnings.empty()) << warningReport();
}

TEST_F(GuideTest, LeavingThePrepareScreenEarlyStartsTheUpgradeTutorialAgain) {
    // The second pass depends on the first having finished nothing: had the guide been marked
    // over, openUpGuide() would find no tutorial to return.
    for (int leaveAt : {11, 12}) {
        SCOPED_TRACE(leaveAt);
        GuideLayer* g = openUpGuide();
        ASSERT_NE(g, nullptr);
        while (g->getLine() < leaveAt) {
            tap(Vec2(600, 1000));
            ASSERT_TRUE(waitReady(g));
        }
        // The back key closes the prepare screen and its tutorial with it.
        touches()->dispatchKey(KeyCode::Back, false);
        director()->step(1);
        EXPECT_EQ(prepareScreen(), nullptr);
        EXPECT_FALSE(fromDisk()->isGuideOver());
        EXPECT_EQ(TecDataManager::getInstance()->getTecLv(2010), 0);
        // The next prepare screen starts again from line 10.
        tap(onScreen(map->getLevelNode(2)));
        PrepareLayer* again = prepareScreen();
        ASSERT_NE(again, nullptr);
        GuideLayer* up = guideIn(again);
        ASSERT_NE(up, nullptr);
        // Whether it was left at 11 or at 12, the guide does not resume there. It starts from its
        // first line, speaker included.
        EXPECT_EQ(up->getLine(), 10);
        EXPECT_EQ(speaker(up), "ben");
    }
}

TEST_F(GuideTest, AKeyboardOrPadAloneLeadsThroughTheMapAndUpgradeTutorials) {
    InputMapper input;
    // Press and release get a frame each, so the scene can act on the one before the other
    // arrives.
    auto press = [&] {
        input.control(Control::Press, true);
        director()->step(1);
        input.control(Control::Press, false);
        director()->step(1);
    };
    GuideLayer* g = openMapGuide();
    ASSERT_NE(g, nullptr);
    // The map's levels and buttons lie beneath the guide. Were they offered for focus, a press
    // could choose a level past the tutorial.
    EXPECT_TRUE(input.focus().candidates().empty()) << "nothing under the speaking guide takes focus";
    press();
    ASSERT_EQ(g->getLine(), 10) << "a press on a line goes on, as a touch anywhere does";
    auto only = input.focus().candidates();
    ASSERT_EQ(only.size(), 1u) << "the spotlight is all that takes focus";
    // The focus box is the guide's touch area, so a press and a touch reach the same spot.
    EXPECT_EQ(only[0].box, g->getTouchRect());
    press();
    PrepareLayer* prepare = prepareScreen();
    ASSERT_NE(prepare, nullptr) << "a press on the spotlight opens the prepare screen";
    GuideLayer* up = guideIn(prepare);
    ASSERT_NE(up, nullptr);
    // Both speaking lines are waited out first, as a press during the reveal would be ignored like
    // a touch. The second press opens the armour's spotlight.
    for (int line : {11, 12}) {
        ASSERT_TRUE(waitReady(up));
        press();
        EXPECT_EQ(up->getLine(), line);
    }
    // Asked for again because the earlier list described the map's spotlight, which closed with
    // its guide.
    only = input.focus().candidates();
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].box, up->getTouchRect());
    press();
    EXPECT_EQ(up->getLine(), 13);
    EXPECT_EQ(TecDataManager::getInstance()->getTecLv(2010), 1);
    // No wait is needed here: after the upgrade the play button's spotlight takes the press
    // straight away.
    press();
    EXPECT_NE(battleBuilt(), nullptr) << "a press on the play button's spotlight starts the battle";
}
