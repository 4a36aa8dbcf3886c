/*
 * Runs the tutorial as a small state machine: m_sequence picks the step function and m_line is the
 * step within it. A step sets m_line first, then loads the new text either at once (continueLine)
 * or after the old character has slid out (exitCharacter). The reveal timer then shows it, and
 * m_ready stays false until the line is whole, so touchEnded ignores earlier taps. Spotlight steps
 * leave m_ready true and test the touch against m_touchRect instead. init must come before the
 * init*Guide calls, as start uses the character it builds.
 */
#include "ui/GuideLayer.h"

#include "battle/FightLayer.h"
#include "common/GameInfo.h"
#include "common/Notifications.h"
#include "common/SceneRouter.h"
#include "engine/Action.h"
#include "engine/DrawNode.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "ui/PrepareLayer.h"

using namespace eng;

namespace {

// Attachment names in the character skeleton: setTalkRole puts role in slot "role" and namePlate
// in slot "name".
struct Speaker {
    const char* role;
    const char* namePlate;
};
// These values index kSpeakers, so both lists must keep the same order.
enum SpeakerIndex { kMiny, kAaron, kDan, kHassan, kBen };
const Speaker kSpeakers[] = {
    {"miny", "miny_name"}, {"aaron", "aaron_name"}, {"dan", "dan_name"}, {"hassan", "hassan_name"}, {"ben", "ben_name"}};

const char* const kRevealKey = "GuideLayer.reveal";
const char* const kEntrance = "animation";
const Vec2 kCharacterPos(360, 640);
const Vec2 kExitMove(-720, 0);
constexpr float kExitSeconds = 0.1f;
constexpr float kBobSeconds = 0.5f;
constexpr int kMarkZ = 3;
const Size kScreen(720, 1280);
const Color4F kDimColour{0, 0, 0, GuideLayer::kDimOpacity / 255.0f};
// The hole is kept only for hit tests: its colour is never seen.
const Color4F kHoleColour{1, 1, 1, 1};

/// Fills `dim` over the screen except inside the convex polygon `hole` (counter-clockwise,
/// within the screen): a strip above it, one below, and between them a trapezoid from each
/// screen side to each edge of the hole. The trapezoids take the hole's own edges, so the pixels
/// left undimmed are exactly those a stencil of the hole would have kept, and the dimming stays
/// plain geometry that batches with the pictures around it.
void dimAround(DrawNode* dim, const std::vector<Vec2>& hole) {
    dim->clear();
    const float w = kScreen.width, h = kScreen.height;
    // Fewer than three points enclose nothing, so the whole screen is dimmed; start relies on this
    // by passing an empty hole.
    if (hole.size() < 3) {
        dim->drawSolidRect(Vec2(0, 0), Vec2(w, h), kDimColour);
        return;
    }
    const size_t n = hole.size();
    size_t top = 0, bottom = 0;
    // Strict comparisons keep the first of equal points. For a rectHole that makes top index 2 and
    // bottom index 0, so the left walk takes edges 2-3 and 3-0, the right walk 0-1 and 1-2.
    for (size_t i = 1; i < n; ++i) {
        if (hole[i].y > hole[top].y) top = i;
        if (hole[i].y < hole[bottom].y) bottom = i;
    }
    dim->drawSolidRect(Vec2(0, hole[top].y), Vec2(w, h), kDimColour);
    dim->drawSolidRect(Vec2(0, 0), Vec2(w, hole[bottom].y), kDimColour);
    // Counter-clockwise, the hole's left side runs down from its top, its right side up again.
    for (size_t i = top; i != bottom; i = (i + 1) % n) {
        const Vec2 p = hole[i], q = hole[(i + 1) % n];
        // A level edge spans no height, so its trapezoid would be empty; the strips above and
        // below already meet it.
        if (p.y == q.y) continue;
        // Two triangles make the trapezoid between the screen's left side and the edge from p to
        // q.
        dim->drawTriangle(Vec2(0, p.y), p, q, kDimColour);
        dim->drawTriangle(Vec2(0, p.y), q, Vec2(0, q.y), kDimColour);
    }
    // The same walk for the other side, from the bottom back up to the top, filling towards the
    // right side of the screen.
    for (size_t i = bottom; i != top; i = (i + 1) % n) {
        const Vec2 p = hole[i], q = hole[(i + 1) % n];
        if (p.y == q.y) continue;
        dim->drawTriangle(p, Vec2(w, p.y), Vec2(w, q.y), kDimColour);
        dim->drawTriangle(p, Vec2(w, q.y), q, kDimColour);
    }
}

// `from` must be the lower left corner and `to` the upper right; swapped corners would break the
// counter-clockwise order dimAround needs.
std::vector<Vec2> rectHole(const Vec2& from, const Vec2& to) {
    return {from, Vec2(to.x, from.y), to, Vec2(from.x, to.y)};
}

std::vector<Vec2> circleHole(const Vec2& centre, float radius, unsigned segments) {
    std::vector<Vec2> v;
    // Growing angles give the counter-clockwise order; 48 segments mean a corner every 7.5
    // degrees.
    for (unsigned i = 0; i < segments; ++i) v.push_back(centre + Vec2::forAngle(2 * kPi * float(i) / float(segments)) * radius);
    return v;
}

/// The longest prefix of `s` within `n` bytes that does not end inside a UTF-8 sequence, so a
/// half-revealed line never hands the font a broken character.
size_t wholeCharacters(const std::string& s, size_t n) {
    // Returning here also keeps s[n] below in range. That byte is the first one left out: if it
    // continues a character, the cut moves back to the character's start. With a three-byte
    // character at the front, n = 1 and n = 2 both give 0, and n = 3 gives 3.
    if (n >= s.size()) return s.size();
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

std::string lineKey(int line) { return "guide_str_[" + std::to_string(line) + "]"; }

} // namespace

GuideLayer::~GuideLayer() {
    // Gives back the reference start took; m_hole is null for sequences without a spotlight.
    if (m_hole) m_hole->release();
}

bool GuideLayer::init() {
    if (!Layer::init()) return false;
    // Missing skeleton data gives an empty character; the lines then start without its cue.
    m_role = SkeletonAnimation::createWithData(GameSkeletonCache::getInstance()->getGuideData());
    m_role->setPosition(kCharacterPos);
    addChild(m_role, kCharacterZ);
    m_role->setEventListener([this](SkeletonTrackEntry*, const SkeletonEvent*) {
        // The cue event and the end of the animation both lead to the reveal; whichever comes
        // first clears the flag, so the other does not start it again.
        if (!m_awaitingCue) return;
        m_awaitingCue = false;
        scheduleReveal();
    });
    // An entrance that ends without its event still lets the line be read.
    m_role->setCompleteListener([this](SkeletonTrackEntry*) {
        if (!m_awaitingCue) return;
        m_awaitingCue = false;
        scheduleReveal();
    });

    m_layout = ui::LayoutLoader::createNode(kLayoutFile);
    if (!m_layout) {
        logError(std::string("tutorial: ") + kLayoutFile + " could not be loaded; the lines are not shown");
        m_layout = Node::create();
    }
    addChild(m_layout, kLayoutZ);
    m_speech = dynamic_cast<ui::Text*>(m_layout->getChildByTag(kTextTag));
    // Whatever the layout lacks, m_speech is non-null after this block, so the reveal and
    // clearText use it unchecked.
    if (!m_speech) {
        logError(std::string("tutorial: ") + kLayoutFile + " lacks its speech text (100)");
        // The steps still advance; the player sees the character and the spotlights.
        m_speech = ui::Text::create();
        m_speech->setVisible(false);
        m_layout->addChild(m_speech);
    }
    m_speech->setString("");
    return true;
}

bool GuideLayer::isRevealing() const { return isScheduled(kRevealKey); }

Node* GuideLayer::getPointer(int tag) const { return m_layout ? m_layout->getChildByTag(tag) : nullptr; }

// ---- sequences ----

void GuideLayer::initOpenGuide() { start(Sequence::Open, 1, kMiny, false); }

void GuideLayer::initBossGuide(FightLayer* battle) {
    m_battle = battle;
    start(Sequence::Boss, 4, kDan, false);
}

void GuideLayer::initChooseLevelGuide() { start(Sequence::ChooseLevel, 9, kMiny, true); }

void GuideLayer::initUpGuide() { start(Sequence::Up, 10, kBen, true); }

void GuideLayer::start(Sequence sequence, int line, int speaker, bool spotlight) {
    // A second start would replace m_dim and m_hole and lose track of the first ones.
    if (m_sequence != Sequence::None) {
        logError("tutorial: a second sequence was started on the same layer; ignored");
        return;
    }
    m_sequence = sequence;
    m_line = line;

    m_dim = DrawNode::create();
    dimAround(m_dim, {});
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*) { return true; };
    listener->onTouchEnded = [this](Touch* t) { touchEnded(t->getLocation()); };
    m_dim->addEventListener(listener);
    // Below the character and the layout, so they stay bright.
    addChild(m_dim, -1);
    if (spotlight) {
        // The spotlight's own listener, above the dimming: keyboard and pad focus land on it
        // (and only on it), and a press there is a touch inside the hole.
        m_spot = Node::create();
        auto* spot = EventListenerTouchOneByOne::create();
        spot->setSwallowTouches(true);
        spot->focusArea = [this]() -> std::optional<Rect> {
            // The rectangle is empty until the first spotlight step, so before that there is
            // nothing to focus.
            if (m_touchRect.size.width <= 0) return std::nullopt;
            return m_touchRect;
        };
        // A touch outside the rectangle is left to the dimming's listener, which also calls
        // touchEnded, where the step tests the end point itself.
        spot->onTouchBegan = [this](Touch* t) { return m_touchRect.size.width > 0 && m_touchRect.containsPoint(t->getLocation()); };
        spot->onTouchEnded = [this](Touch* t) { touchEnded(t->getLocation()); };
        m_spot->addEventListener(spot);
        addChild(m_spot, kSpotZ);
        m_hole = DrawNode::create();
        // m_hole is not added to any parent, so this reference is what keeps it alive until the
        // destructor.
        m_hole->retain();
    }
    setTalkString();
    playEntrance(speaker);
}

// ---- lines ----

void GuideLayer::setTalkString() {
    // Reads m_line, so callers must have moved it to the new line already.
    m_text = UserDataManager::getInstance()->getStringTextByKey(lineKey(m_line));
    m_shown = 0;
    m_ready = false;
}

void GuideLayer::setTalkRole(const std::string& role, const std::string& namePlate) {
    // exitCharacter has moved the character 720 points to the left; this brings it back for the
    // next speaker.
    m_role->setPositionX(kCharacterPos.x);
    m_role->clearTracks();
    // Must come before the attachments are set, since the setup pose puts the slots back to their
    // defaults.
    m_role->setToSetupPose();
    m_role->setAttachment("name", namePlate);
    m_role->setAttachment("role", role);
    // Raised before the animation starts, so a cue at its very beginning is not missed.
    m_awaitingCue = true;
    if (!m_role->setAnimation(0, kEntrance, false)) {
        // No entrance to wait for (the skeleton is missing, already logged).
        m_awaitingCue = false;
        scheduleReveal();
    }
}

void GuideLayer::playEntrance(int speaker) {
    const Speaker& s = kSpeakers[speaker];
    setTalkRole(s.role, s.namePlate);
}

void GuideLayer::scheduleReveal() {
    schedule([this](float dt) { showTextOneByOne(dt); }, kRevealInterval, kRevealKey);
}

void GuideLayer::showTextOneByOne(float) {
    // Counts bytes, not characters: a three-byte character appears on its third step, and a line
    // of 100 bytes takes about 3 seconds. An empty line is ready after the first step.
    ++m_shown;
    m_speech->setString(m_text.substr(0, wholeCharacters(m_text, m_shown)));
    if (m_shown >= m_text.size()) {
        unschedule(kRevealKey);
        m_ready = true;
    }
}

void GuideLayer::clearText() { m_speech->setString(""); }

void GuideLayer::exitCharacter(int next) {
    clearText();
    FiniteTimeAction* leave = MoveBy::create(kExitSeconds, kExitMove);
    // With no successor, m_ready is left as it is: the spotlight step that follows has no text to
    // wait for and must take touches at once.
    if (next < 0) {
        m_role->runAction(leave);
        return;
    }
    // Closed at once, or a tap during the slide would advance m_line a second time.
    m_ready = false;
    // The text is swapped only after the slide, using the m_line the caller set beforehand.
    m_role->runAction(eng::Sequence::create({leave, CallFunc::create([this, next] {
                                                 setTalkString();
                                                 playEntrance(next);
                                             })}));
}

void GuideLayer::continueLine() {
    // Resets the shown count and m_ready; with no entrance there is no cue, so the reveal is
    // scheduled directly.
    setTalkString();
    scheduleReveal();
}

void GuideLayer::showPointer(int tag, const Vec2& bob) {
    Node* pointer = getPointer(tag);
    if (!pointer) {
        logOnce("guide.pointer" + std::to_string(tag),
                std::string("tutorial: ") + kLayoutFile + " lacks pointer " + std::to_string(tag));
        return;
    }
    pointer->setVisible(true);
    // The second move undoes the first, so the pointer swings about its place without drifting,
    // one full swing a second.
    pointer->runAction(RepeatForever::create(
        eng::Sequence::create({MoveBy::create(kBobSeconds, bob), MoveBy::create(kBobSeconds, Vec2(-bob.x, -bob.y))})));
}

void GuideLayer::setHole(const std::vector<Vec2>& hole) {
    // Needs m_hole, which start creates only for spotlight sequences.
    m_hole->clear();
    if (!hole.empty()) m_hole->drawSolidPoly(hole.data(), int(hole.size()), kHoleColour);
    dimAround(m_dim, hole);
}

void GuideLayer::setTalkFrameVisible(bool visible) {
    // A layout without this frame is accepted, as hiding it is only for looks.
    if (Node* frame = m_layout->getChildByName("talk_frame")) frame->setVisible(visible);
}

// ---- steps ----

void GuideLayer::touchEnded(const Vec2& p) {
    if (!m_ready) return;
    switch (m_sequence) {
    case Sequence::Open: openStep(); break;
    case Sequence::Boss: bossStep(); break;
    case Sequence::ChooseLevel: chooseLevelStep(p); break;
    case Sequence::Up: upStep(p); break;
    case Sequence::None: break;
    }
}

void GuideLayer::openStep() {
    switch (m_line) {
    case 1:
        // Set before exitCharacter, whose callback loads the text for m_line after the slide.
        m_line = 2;
        exitCharacter(kAaron);
        break;
    case 2:
        m_line = 3;
        exitCharacter(kMiny);
        break;
    case 3:
        g_GameInfo.curLevel = 1;
        g_GameInfo.gameMode = 1;
        // A failed switch (logged) leaves the guide up for another try.
        if (SceneRouter::goToBattle()) m_ready = false;
        break;
    default: break;
    }
}

void GuideLayer::bossStep() {
    clearText();
    switch (++m_line) {
    case 5: exitCharacter(kAaron); break;
    case 6: exitCharacter(kDan); break;
    case 7: exitCharacter(kHassan); break;
    case 8: continueLine(); break;
    default: {
        // Copied to a local because leaving the parent may destroy this layer along with m_battle.
        FightLayer* battle = m_battle;
        // Nothing of this layer is used once it has left its parent.
        removeFromParent();
        if (battle) battle->bossGuideOver();
        break;
    }
    }
}

void GuideLayer::chooseLevelStep(const Vec2& p) {
    if (m_line == 9) {
        m_line = 10;
        clearText();
        setTalkFrameVisible(false);
        exitCharacter(-1);
        showPointer(kMapPointerTag, Vec2(0, 30));
        // Touches are tested against this rectangle, x 305 to 415 and y 300 to 414, and not
        // against the drawn circle: (310, 305) counts although it lies in the dimmed part.
        m_touchRect = Rect(305, 300, 110, 114);
        setHole(circleHole(Vec2(360, 367), 55, 48));
        Sprite* ring = Sprite::createWithSpriteFrameName("choose_level_layer/guide_circle.png");
        ring->setPosition(360, 370);
        addChild(ring);
        return;
    }
    // A touch elsewhere changes nothing; the spotlight keeps waiting.
    if (m_line != 10 || !m_touchRect.containsPoint(p)) return;
    g_GameInfo.curLevel = kMapGuideLevel;
    g_GameInfo.gameMode = 1;
    removeFromParent();
    if (PrepareLayer* prepare = PrepareLayer::create())
        NotificationCenter::getInstance()->postNotification(note::popLayer, prepare);
}

void GuideLayer::upStep(const Vec2& p) {
    switch (m_line) {
    case 10:
        clearText();
        // Moved on before continueLine, which loads the text of the current m_line.
        m_line = 11;
        continueLine();
        break;
    case 11: {
        m_line = 12;
        setTalkFrameVisible(false);
        exitCharacter(-1);
        showPointer(kTilePointerTag, Vec2(20, -20));
        // Just the lower strip of the lit area counts: the hole spans y 355 to 595, the rectangle
        // y 356 to 408. A touch at (168, 475) is inside the hole but does nothing.
        m_touchRect = Rect(93, 356, 150, 52);
        setHole(rectHole(Vec2(85, 355), Vec2(251, 595)));
        Sprite* mark = Sprite::createWithSpriteFrameName("choose_level_layer/guide_rect_1.png");
        mark->setPosition(168, 475);
        addChild(mark, kMarkZ, kRectMarkTag);
        break;
    }
    case 12: {
        if (!m_touchRect.containsPoint(p)) return;
        // The old frame belongs to the first hole; the new one is added without a tag, since it
        // stays until the guide goes.
        removeChildByTag(kRectMarkTag);
        m_line = 13;
        m_touchRect = Rect(185, 227, 350, 112);
        setHole(rectHole(Vec2(185, 225), Vec2(535, 343)));
        Sprite* mark = Sprite::createWithSpriteFrameName("choose_level_layer/guide_rect_2.png");
        mark->setPosition(360, 286);
        addChild(mark, kMarkZ);
        if (Node* pointer = getPointer(kTilePointerTag)) pointer->setPosition(440, 200);
        // The guide swallows the touch, so what lies beneath does not get it; the notification
        // carries the step to its observers instead.
        NotificationCenter::getInstance()->postNotification(note::guideUpEqument);
        UserDataManager::getInstance()->setGuideOver();
        break;
    }
    case 13:
        if (!m_touchRect.containsPoint(p)) return;
        // If the switch fails, m_ready stays true and the same spot can be tapped again.
        if (SceneRouter::goToBattle()) m_ready = false;
        break;
    default: break;
    }
}
