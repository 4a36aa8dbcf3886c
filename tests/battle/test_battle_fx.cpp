// What the battle shows of hits, kills, shakes and rewards: every effect lands where it should,
// goes away on its own, never outlives the pooled object it was shown on and never touches what
// the battle decides.
#include "BattleFixture.h"
#include "SdlPlatform.h"

#include "battle/BattleFx.h"
#include "common/GameSound.h"
#include "engine/FxBatch.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "gamedata/UserDataManager.h"
#include "hostiles/Enemy.h"
#include "hostiles/HostileFactory.h"
#include "player/Item.h"
#include "player/RoleCar.h"

using namespace eng;

namespace {

/// A battle with its real pictures, so that every piece of an effect has its frame.
class BattleFxTest : public BattleTest {
protected:
    // The base set-up has already loaded the sheets once, so both caches are dropped and the
    // loading is repeated. The battle is built only after that, and fx is taken from it last,
    // because the effects belong to the battle layer.
    void SetUp() override {
        BattleTest::SetUp();
        // The sheets again, this time decoded.
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        // Both settings belong to the new cache instance and have to be in place before addRes
        // loads the sheets again.
        TextureCache::getInstance()->setThreaded(false);
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        FightScene::addRes();
        buildBattle();
        fx = battle->getFx();
        // A standing road keeps its scrolling out of the positions and offsets the tests measure.
        g_GameInfo.moveSpeed = 0;
    }
    void TearDown() override {
        // The switch is static and outlives a battle, so it is turned on again here for the next
        // test, even when the one that turned it off has failed.
        BattleFx::setEnabled(true);
        BattleTest::TearDown();
    }
    // The remaining creation arguments are the same for each car, so the tests differ only in id
    // and place. The position is set after creation and replaces the one the factory gave.
    Enemy* enemy(int id, Vec2 at) {
        Enemy* e = HostileFactory::createEnemy(battle, id, 2, -1, 0, 0, 0);
        e->setPosition(at);
        return e;
    }
    // Counts the air and ground layers but not the overlay, which holds the wreck. It needs
    // effects that are switched on, since getAirLayer returns null when they are off.
    int pieces() const { return fx->getAirLayer()->count() + fx->getGroundLayer()->count(); }
    void frames(int n) { director()->step(n); }

    BattleFx* fx = nullptr;
};

} // namespace

TEST_F(BattleFxTest, AHitFlashesTheCarWhiteAndItsLookComesBack) {
    Enemy* e = enemy(3001, Vec2(360, 900));
    Sprite* body = e->getCarSprite();
    // The colour is noted before the hit, because the flash overwrites it with white and has to
    // give this very value back.
    const Color3B colour = body->getColor();
    e->beHit(1);
    EXPECT_EQ(body->getShaderKind(), ShaderKind::Flash);
    EXPECT_EQ(body->getColor(), (Color3B{255, 255, 255}));
    // The flash fades through the sprite's colour, so red has dropped below 255 after two frames,
    // and after eight the shader and the old colour are back.
    frames(2);
    EXPECT_LT(body->getColor().r, 255) << "fading";
    frames(6);
    EXPECT_EQ(body->getShaderKind(), ShaderKind::Normal);
    EXPECT_EQ(body->getColor(), colour);
    EXPECT_EQ(fx->getFlashCount(), 0);
    // Hit again and recycled while still white: the next use of the car starts plain.
    e->beHit(1);
    battle->removeEnemy(e);
    // Removing the car has to undo the flash at once, not on the next frame, because a pooled car
    // may be handed out again straight away. The frame that follows shows that no leftover flash
    // repaints it.
    EXPECT_EQ(body->getShaderKind(), ShaderKind::Normal);
    frames(1);
    EXPECT_EQ(body->getShaderKind(), ShaderKind::Normal);
    EXPECT_EQ(fx->getFlashCount(), 0);
}

TEST_F(BattleFxTest, OnlyBigVehiclesAreKnockedBackAndTheyComeRightBack) {
    Enemy* small = enemy(3001, Vec2(200, 900));
    Enemy* bus = enemy(2007, Vec2(500, 900));
    // Both cars are halted so that a change of position could not come from their own driving.
    small->stopMove();
    bus->stopMove();
    const Vec2 busAt = bus->getPosition();
    small->beHit(1);
    bus->beHit(1);
    frames(2);
    // The push lives in the draw offset alone. Position stays the value the battle works with, so
    // a knocked-back bus is still hit where it stands.
    EXPECT_EQ(small->getDrawOffset(), Vec2());
    EXPECT_GT(bus->getDrawOffset().y, 1.f) << "pushed back up the road";
    EXPECT_EQ(bus->getPosition(), busAt) << "only shown so: the bus is where it was";
    frames(20);
    EXPECT_EQ(bus->getDrawOffset(), Vec2());
}

TEST_F(BattleFxTest, SparksGrowWithDamageAndBlastsWithWhatBlewUp) {
    // Clears both layers before running the given effect, so the number returned belongs to that
    // effect alone and two results can be compared.
    auto piecesOf = [&](auto&& make) {
        fx->getAirLayer()->clear();
        fx->getGroundLayer()->clear();
        make();
        return pieces();
    };
    const int light = piecesOf([&] { fx->bulletStrike(Vec2(300, 800), 10, false); });
    const int heavy = piecesOf([&] { fx->bulletStrike(Vec2(300, 800), 250, false); });
    EXPECT_GT(heavy, light);
    // A damage of 1e6 is meant to destroy either vehicle in one hit, so the counts compare blasts
    // and not sparks.
    const int car = piecesOf([&] { enemy(3001, Vec2(300, 800))->beHit(1e6f); });
    const int tanker = piecesOf([&] { enemy(2006, Vec2(300, 800))->beHit(1e6f); });
    EXPECT_GT(car, 15) << "flash, fire, smoke, debris, sparks and a scorch";
    EXPECT_GT(tanker, car);
    // The layers were last cleared just before the tanker was hit, so the single mark is the
    // tanker's and not the car's.
    EXPECT_EQ(fx->getGroundLayer()->count(), 1) << "one scorch mark on the road";
    // Everything burns out by itself.
    frames(60 * 5);
    EXPECT_EQ(pieces(), 0);
}

TEST_F(BattleFxTest, BigBlastsShakeTheBattleOnlyWhenThePlayerLikesItAndNeverMoveIt) {
    // Both places are noted before the blast: the layer's own position and the car's converted
    // position, which would shift too if the shake moved the layer instead of its draw offset.
    const Vec2 at = battle->getPosition();
    const Vec2 carInRoad = battle->getRoleCarConvertPos();
    fx->explosion(Vec2(360, 800), 1.6f);
    frames(2);
    EXPECT_GT(fx->getShake(), 0);
    EXPECT_NE(battle->getDrawOffset(), Vec2());
    EXPECT_EQ(battle->getPosition(), at);
    EXPECT_EQ(battle->getRoleCarConvertPos(), carInRoad) << "the rules see the car where it was";
    // A second is enough for the shake to run out, and it has to end at exactly zero so that the
    // picture does not stay off centre.
    frames(60);
    EXPECT_EQ(fx->getShake(), 0);
    EXPECT_EQ(battle->getDrawOffset(), Vec2());
    // A small car going up does not shake.
    enemy(3001, Vec2(300, 800))->beHit(1e6f);
    EXPECT_EQ(fx->getShake(), 0);

    // With the player's setting off, even a blast of scale 3, nearly twice the one that shook the
    // battle above, and a hit for half the car's health leave the picture still.
    UserDataManager::getInstance()->setScreenShakeOn(false);
    fx->explosion(Vec2(360, 800), 3.f);
    fx->carHit(500, 1000, Vec2(360, 200));
    frames(2);
    EXPECT_EQ(fx->getShake(), 0);
    EXPECT_EQ(battle->getDrawOffset(), Vec2());
}

TEST_F(BattleFxTest, CoinsFlyToTheCounterWhichCountsThemInAsTheyLand) {
    g_GameInfo.moneyNum = 0;
    // Brings the counter to 0 first, since it shows the record only when told to.
    menu->updateMoney();
    ui::TextBMFont* counter = menu->getMoneyText();
    for (int i = 0; i < 3; ++i) {
        Item* coin = battle->getItem();
        coin->setPosition(360, 400);
        coin->initItem(3002);
        battle->roleHitItem(coin);
        // The coin goes back to the battle right after the pick-up, so its flight to the counter
        // cannot depend on the item still being there.
        battle->removeItem(coin);
    }
    const int earned = g_GameInfo.moneyNum;
    // Without any earnings the later comparison with the counter would prove nothing.
    ASSERT_GT(earned, 0);
    EXPECT_EQ(fx->getCoinFlightCount(), 3);
    EXPECT_EQ(counter->getString(), "0") << "nothing has landed yet; the battle has them all";
    bool popped = false;
    // Waits at most one second for the flights to land. The counter's scale is sampled on each
    // frame because the pop is short and would be over by the end of the loop.
    for (int i = 0; i < 60 && fx->getCoinFlightCount() > 0; ++i) {
        frames(1);
        popped = popped || counter->getDrawScale() > 1.05f;
    }
    EXPECT_EQ(fx->getCoinFlightCount(), 0);
    EXPECT_TRUE(popped) << "the counter pops as coins land";
    EXPECT_EQ(counter->getString(), std::to_string(earned));
    EXPECT_GE(audio.count("playEffect sound/coin_tick.mp3"), 1u);
    frames(30);
    EXPECT_FLOAT_EQ(counter->getDrawScale(), 1.f);
}

TEST_F(BattleFxTest, TheCarsDeathBurnsOnUnderTheOfferAndTheReviveClearsIt) {
    RoleCar* car = battle->getRole();
    // Damage of twice the full health makes the hit deadly, and the death display is expected at
    // once, before a frame has run.
    car->beHit(int(car->getMaxHp()) * 2, true);
    ASSERT_TRUE(car->isDie());
    EXPECT_TRUE(fx->isShowingDeath());
    frames(30);
    EXPECT_GT(fx->getOverlayLayer()->count(), 5) << "the wreck, its fire and smoke";
    car->relife();
    EXPECT_FALSE(fx->isShowingDeath());
    // Group 1 of the overlay holds the wreck. relife has to empty that group itself, as no frame
    // passes between the call and this check.
    EXPECT_EQ(fx->getOverlayLayer()->countGroup(1), 0) << "the wreck is gone";
    EXPECT_EQ(car->getBodySprite()->getShaderKind(), ShaderKind::Flash) << "the car comes back in light";
    // It shimmers while nothing can hurt it (three seconds), then looks itself again.
    frames(200);
    EXPECT_EQ(car->getBodySprite()->getShaderKind(), ShaderKind::Normal);
}

TEST_F(BattleFxTest, SwitchedOffNothingShowsAndTheBattleStillPlays) {
    // The old layer has to leave first, because buildBattle asks FightLayer for its single
    // instance and would otherwise get the same one back with its effects still on.
    battle->removeFromParent(); // the battle ends; the next is made with the effects off
    BattleFx::setEnabled(false);
    buildBattle();
    // The fixture's fx was taken from the first battle, so the rest of this test reaches the
    // effects through this pointer.
    BattleFx* off = battle->getFx();
    EXPECT_EQ(off->getAirLayer(), nullptr);
    Enemy* e = enemy(2006, Vec2(360, 900));
    e->beHit(1);
    EXPECT_EQ(e->getCarSprite()->getShaderKind(), ShaderKind::Normal);
    e->beHit(1e6f);
    // Shaking and blowing up a tanker have to be harmless calls when there are no effect layers
    // behind them.
    off->shake(1);
    frames(2);
    EXPECT_EQ(battle->getDrawOffset(), Vec2());
    EXPECT_EQ(off->getCoinFlightCount(), 0);
}

TEST_F(BattleFxTest, VolleysAreLimitedToTheirVoicesOnceAFrameAndBlastsDuckTheMusic) {
    // An engine whose effects keep sounding until stopped.
    struct Sounding : RecordingAudio {
        std::vector<unsigned> playing;
        std::vector<float> gains;
        // Remembers the loudness and the id of each sound. An id stays in the list until
        // stopEffect takes it out, so the list's length is the number of voices sounding at that
        // moment.
        unsigned playEffect(const std::string& p, bool loop, float a, float b, float gain) override {
            gains.push_back(gain);
            const unsigned id = RecordingAudio::playEffect(p, loop, a, b, gain);
            playing.push_back(id);
            return id;
        }
        void stopEffect(unsigned id) override {
            RecordingAudio::stopEffect(id);
            std::erase(playing, id);
        }
        bool isEffectPlaying(unsigned id) const override {
            return std::find(playing.begin(), playing.end(), id) != playing.end();
        }
    } sounding;
    RecordingAudio& audioSeen = sounding;
    AudioEngine::setInstance(&sounding);
    Director* d = Director::getInstance();
    GameSound* s = GameSound::getInstance();
    s->setEffectIsOpen(true);
    const GameSound::Mix hit = GameSound::mixOf("sound/hit_armour.mp3");
    ASSERT_GT(hit.voices, 0);
    // Twelve requests over six frames: the second of each frame is dropped, which leaves six
    // plays. Of those, only as many as the mix allows are still sounding at the end.
    for (int i = 0; i < 6; ++i) {
        s->playEffect("sound/hit_armour.mp3");
        s->playEffect("sound/hit_armour.mp3"); // the same frame: dropped
        d->step(1);
    }
    EXPECT_EQ(audioSeen.count("playEffect sound/hit_armour.mp3"), 6u);
    EXPECT_EQ(sounding.playing.size(), size_t(hit.voices)) << "the oldest voices were cut";
    EXPECT_FLOAT_EQ(sounding.gains.back(), hit.gain);
    // A menu click is not mixed: every tap sounds, at full loudness.
    s->playEffect("sound/click_btn_1.mp3");
    s->playEffect("sound/click_btn_1.mp3");
    EXPECT_EQ(audioSeen.count("playEffect sound/click_btn_1.mp3"), 2u);
    EXPECT_FLOAT_EQ(sounding.gains.back(), 1.f);

    s->setBackMusicVolume(0.5f);
    s->duckMusic(0.5f, 0.2f, 0.4f);
    // The duck halves the set volume of 0.5 to 0.25, holds it for 0.2 seconds and takes 0.4
    // seconds to come back. The first update uses up the hold; the second is half of the way back,
    // 0.25 + 0.5 * 0.25 = 0.375.
    EXPECT_FLOAT_EQ(sounding.volume, 0.25f);
    s->updateDuck(0.2f);
    EXPECT_FLOAT_EQ(sounding.volume, 0.25f) << "held";
    s->updateDuck(0.2f);
    EXPECT_NEAR(sounding.volume, 0.375f, 1e-4f) << "half way back";
    s->updateDuck(1.f);
    EXPECT_FLOAT_EQ(sounding.volume, 0.5f);
    // The volume the player chose is kept apart from the ducked one and reads 0.5 throughout.
    EXPECT_FLOAT_EQ(s->getBackMusicVolume(), 0.5f);
    s->duckMusic(0.8f, 5.f, 1.f);
    // Ends a duck that still had five seconds of hold left, and the full volume has to be back
    // without another update.
    s->endDuck();
    EXPECT_FLOAT_EQ(sounding.volume, 0.5f);
    // The local engine is destroyed when the test returns, so the fixture's own has to be in place
    // again.
    AudioEngine::setInstance(&audio);
}
