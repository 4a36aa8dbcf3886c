// UI layout loader: the node tree a layout file makes, lookups by tag and name across nested
// levels and nested files, and the files it must refuse with one log line.
#include "EngineFixture.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/ui/BMFont.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"

#include <fstream>
#include <sstream>

using namespace eng;
using namespace eng::ui;

namespace {

// Gives each test the fixture folder as its search path, four opaque frames under known names, and
// a log sink that stores every line in logLines. Tests count those lines, so a new log message on
// a path they use can break them.
class LayoutTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({SKARNWELL_UI_FIXTURES});
        // The log-once memory outlives a single test. Clearing it here keeps the count of one in
        // the missing-picture test independent of which tests ran before.
        resetLogOnce();
        setLogSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
        addFrame("ui/bg.png", 720, 1280);
        addFrame("ui/btn.png", 60, 40);
        addFrame("ui/btn_off.png", 60, 40);
        addFrame("ui/bar.png", 200, 20);
    }
    void TearDown() override {
        // The sink's lambda holds this fixture's address, so it has to go before the fixture dies;
        // a later log line would otherwise be pushed into a destroyed vector.
        setLogSink(nullptr);
        BMFont::purgeCache();
        EngineTest::TearDown();
    }
    // Registers an all-255 RGBA image as a frame, so a layout can name a picture that has no file
    // on disk. The buffer takes width times height times four bytes: 60 x 40 gives 9,600.
    void addFrame(const std::string& name, int w, int h) {
        Image img;
        img.width = w;
        img.height = h;
        img.rgba.assign(size_t(w) * h * 4, 255);
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(Texture2D::createWithImage(img, name)), name);
    }
    // Counts lines, not occurrences: each comparison adds 0 or 1, so a line holding the text twice
    // still counts once.
    int linesMentioning(const std::string& s) const {
        int n = 0;
        for (const auto& l : logLines) n += l.find(s) != std::string::npos;
        return n;
    }
    std::vector<std::string> logLines;
};

// Puts a valid header round a root object, so that a refusal can only come from the root itself.
// The argument is pasted in unescaped and must be complete JSON text.
std::string wrap(const std::string& rootJson) {
    return R"({"format": "skarnwell-layout", "version": 1, "root": )" + rootJson + "}";
}

} // namespace

TEST_F(LayoutTest, BuildsTheTreeWithKindsAndProperties) {
    Node* root = LayoutLoader::createNode("menu.csb");
    ASSERT_NE(root, nullptr);
    // The tree has to hang from the scene for the frame stepped at the end of the test to draw it.
    scene->addChild(root);
    EXPECT_EQ(root->getName(), "menu");
    EXPECT_EQ(root->getContentSize(), Size(720, 1280));

    auto* bg = dynamic_cast<Sprite*>(root->getChildByTag(10));
    // The cast gives null both for a missing child and for one of the wrong kind, so this one
    // assertion covers both and stops before the pointer is used.
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getContentSize(), Size(720, 1280));
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(0.5f, 0.5f));

    auto* play = dynamic_cast<Button*>(root->getChildByTag(102));
    ASSERT_NE(play, nullptr);
    // 350 x 113 matches none of the frames registered in SetUp, so the size must come from the
    // layout and not from one of those pictures.
    EXPECT_EQ(play->getContentSize(), Size(350, 113));
    EXPECT_TRUE(play->isScale9Enabled());
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(play->shownPicture(), 2);
    // The two factors differ, so swapped axes or one value used for both would show.
    EXPECT_FLOAT_EQ(play->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(play->getScaleY(), 2.0f);

    auto* price = dynamic_cast<TextBMFont*>(play->getChildByTag(110));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "AB");
    EXPECT_FLOAT_EQ(price->getLetterSpacing(), -2);
    EXPECT_FALSE(play->getChildByName("icon")->isVisible());

    auto* tip = dynamic_cast<Text*>(root->getChildByName("tip"));
    ASSERT_NE(tip, nullptr);
    // The outer parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(tip->getTextColor(), (Color3B{255, 128, 0}));
    EXPECT_EQ(tip->getColor(), (Color3B{255, 255, 255})); // colour went to the glyphs, not the tint
    EXPECT_FLOAT_EQ(tip->getFontSize(), 30);

    auto* hp = dynamic_cast<LoadingBar*>(root->getChildByTag(105));
    ASSERT_NE(hp, nullptr);
    EXPECT_FLOAT_EQ(hp->getPercent(), 37);
    EXPECT_EQ(hp->getDirection(), LoadingBar::Direction::Right);

    Node* image = root->getChildByTag(106);
    EXPECT_EQ(image->getOpacity(), 128);
    EXPECT_FLOAT_EQ(image->getRotation(), 90);
    EXPECT_EQ(image->getLocalZOrder(), -1);

    Node* panel = root->getChildByName("panel");
    ASSERT_NE(dynamic_cast<Layout*>(panel), nullptr);
    EXPECT_TRUE(panel->isCascadeOpacityEnabled());
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));
    // With the child's own opacity at 255 the product is 100 * 255 / 255 = 100, so the check below
    // also fails if the layout gives the description a lower opacity.
    panel->setOpacity(100); // the description fades with its panel
    EXPECT_EQ(panel->getChildByName("desc")->getDisplayedOpacity(), 100);

    auto* pages = dynamic_cast<PageView*>(root->getChildByTag(101));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->getPageCount(), 2);
    EXPECT_EQ(pages->getDirection(), PageView::Direction::Vertical);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getTurnDuration(), 0.5f);
    EXPECT_FALSE(pages->isSwallowTouches());
    EXPECT_EQ(pages->getPage(1)->getTag(), 2);
    EXPECT_EQ(pages->getPage(1)->getContentSize(), Size(720, 815)); // pages take the view's size

    // Every kind draws: one frame queues and flushes their quads.
    director()->step(1);
    EXPECT_GT(device.stats().drawCalls, 0);
}

TEST_F(LayoutTest, NestedChildrenAreFoundByTagAndByName) {
    Node* root = LayoutLoader::createNode("menu.csb");
    ASSERT_NE(root, nullptr);
    // Direct children only...
    EXPECT_EQ(root->getChildByTag(110), nullptr);
    // ...and the whole tree.
    Node* byTag = root->findDescendantByTag(110);
    Node* byName = root->findDescendantByName("price");
    ASSERT_NE(byTag, nullptr);
    // Compares pointers: both searches must reach the very same node, not two nodes that look
    // alike.
    EXPECT_EQ(byTag, byName);
    EXPECT_EQ(byTag->getParent(), root->getChildByTag(102));
    // Through the page view's pages, too.
    Node* deep = root->findDescendantByName("deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->getTag(), 777);
}

// The reference leaves no wrapper node behind: the child with tag 7 is the nested file's own root,
// with the reference's properties laid over it. What the reference does not write keeps its nested
// value.
TEST_F(LayoutTest, NestedLayoutFileTakesOverridesFromItsReference) {
    Node* root = LayoutLoader::createNode("menu.csb");
    ASSERT_NE(root, nullptr);
    Node* tip = root->getChildByTag(7);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getName(), "tip");              // kept from the nested root
    EXPECT_EQ(tip->getPosition(), Vec2(10, 20));    // written on the reference
    EXPECT_FLOAT_EQ(tip->getScaleX(), 2);           // kept
    EXPECT_NE(dynamic_cast<Button*>(tip->getChildByName("ok")), nullptr);
}

// A missing picture does not fail the load, unlike a malformed file: the sprite is built with a
// texture marked as a placeholder. The count of one spans both loads.
TEST_F(LayoutTest, MissingPicturesUseTheStandInAndAreLoggedOnce) {
    Node* a = LayoutLoader::createNode("menu.csb");
    Node* b = LayoutLoader::createNode("menu.csb");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto* icon = dynamic_cast<Sprite*>(a->findDescendantByName("icon"));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->getTexture(), nullptr);
    EXPECT_TRUE(icon->getTexture()->isPlaceholder());
    EXPECT_EQ(linesMentioning("ui/missing_icon.png"), 1);
}

TEST_F(LayoutTest, MalformedFilesGiveNullAndOneLogLine) {
    // The text in what only labels failures; mustMention is a case-sensitive piece of the expected
    // log line.
    struct Case {
        const char* what;
        std::string text;
        const char* mustMention;
    };
    // Give each new case a single fault. Only one line may be logged, so with two faults the
    // expected words would depend on the order of the loader's checks. The last case, 100,000
    // brackets left open, has to end in an ordinary refusal instead of exhausting the stack.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"not json", "hello", "JSON"},
        {"truncated", R"({"format": "skarnwell-layout", "version": 1, "root": {"kind": "Node", "chil)", "JSON"},
        {"array root", "[1, 2]", "object"},
        {"wrong format", R"({"format": "cocos", "version": 1, "root": {"kind": "Node"}})", "format"},
        {"newer version", R"({"format": "skarnwell-layout", "version": 2, "root": {"kind": "Node"}})", "version 2"},
        {"no root", R"({"format": "skarnwell-layout", "version": 1})", "root"},
        {"no kind", wrap(R"({"tag": 3})"), "kind"},
        {"unknown kind", wrap(R"({"kind": "Widgetz"})"), "Widgetz"},
        {"position of the wrong shape", wrap(R"({"kind": "Node", "position": [1]})"), "position"},
        {"string for a number", wrap(R"({"kind": "Node", "rotation": "90"})"), "rotation"},
        {"opacity above 255", wrap(R"({"kind": "Node", "opacity": 300})"), "opacity"},
        {"fractional tag", wrap(R"({"kind": "Node", "tag": 1.5})"), "tag"},
        {"bad colour", wrap(R"({"kind": "Node", "color": "#12345"})"), "color"},
        {"negative size", wrap(R"({"kind": "Node", "size": [-1, 4]})"), "size"},
        {"sprite without picture", wrap(R"({"kind": "Sprite"})"), "picture"},
        {"picture with both sources", wrap(R"({"kind": "Sprite", "picture": {"frame": "a", "file": "b"}})"), "exactly one"},
        {"percent above 100", wrap(R"({"kind": "LoadingBar", "picture": {"frame": "a"}, "percent": 101})"), "percent"},
        {"page view without size", wrap(R"({"kind": "PageView"})"), "size"},
        {"bad child, with its path", wrap(R"({"kind": "Node", "children": [{"kind": "Node"}, {"kind": "Node", "children": [{"kind": 5}]}]})"),
         "root.children[1].children[0]"},
        {"missing nested file", wrap(R"({"kind": "LayoutFile", "file": "nowhere.csb"})"), "nowhere.csb"},
        {"too deep", wrap(std::string(R"({"kind": "Node", "children": [)") + [] {
             std::string s;
             // The 70 openings here and the 70 closings below must match, or the text fails as
             // broken JSON before its depth matters. With the outer node and the innermost one, 72
             // nodes are nested.
             for (int i = 0; i < 70; ++i) s += R"({"kind": "Node", "children": [)";
             s += R"({"kind": "Node"})";
             for (int i = 0; i < 70; ++i) s += "]}";
             return s;
         }() + "]}"),
         "deeper"},
        {"bracket bomb", std::string(100000, '['), "deep"},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the size check counts this load alone.
        logLines.clear();
        EXPECT_EQ(LayoutLoader::createNodeFromText(c.text, "bad.csb"), nullptr) << c.what;
        // An assertion and not an expectation, because the next lines read logLines[0].
        ASSERT_EQ(logLines.size(), 1u) << c.what;
        EXPECT_NE(logLines[0].find("layout bad.csb"), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find(c.mustMention), std::string::npos) << c.what << ": " << logLines[0];
    }
}

// Each of the three loads must log exactly one line, which is why the indices below follow the
// order of the calls.
TEST_F(LayoutTest, TruncatedMissingAndCyclicFilesAreRefused) {
    logLines.clear();
    EXPECT_EQ(LayoutLoader::createNode("truncated.csb"), nullptr);
    EXPECT_EQ(LayoutLoader::createNode("absent.csb"), nullptr);
    EXPECT_EQ(LayoutLoader::createNode("loop_a.csb"), nullptr);
    ASSERT_EQ(logLines.size(), 3u);
    EXPECT_NE(logLines[0].find("truncated.csb"), std::string::npos);
    EXPECT_NE(logLines[1].find("absent.csb: file not found"), std::string::npos);
    EXPECT_NE(logLines[2].find("includes itself"), std::string::npos) << logLines[2];
}

TEST_F(LayoutTest, TheDocumentedExampleLoads) {
    // The art pipeline writes layouts from the format page; its example must stay valid.
    std::ifstream in(std::string(SKARNWELL_DOCS_DIR) + "/formats/layout.md");
    ASSERT_TRUE(in) << "format page missing";
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string doc = ss.str();
    // The search for the code block starts at this heading, so JSON shown earlier on the page is
    // not picked up.
    const size_t section = doc.find("## Example");
    ASSERT_NE(section, std::string::npos);
    const size_t begin = doc.find("```json", section);
    // The opening fence with its language word is 7 characters long. If it was not found, begin +
    // 7 wraps round to 6 and the search merely starts early; the assertions below stop the test
    // before either position is used.
    const size_t end = doc.find("```", begin + 7);
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    Node* root = LayoutLoader::createNodeFromText(doc.substr(begin + 7, end - begin - 7), "example.csb");
    ASSERT_NE(root, nullptr);
    Node* button = root->getChildByTag(100);
    ASSERT_NE(dynamic_cast<Button*>(button), nullptr);
    // Button and label share tag 100 without a clash, since getChildByTag looks at direct children
    // only.
    EXPECT_NE(dynamic_cast<TextBMFont*>(button->getChildByTag(100)), nullptr);
    EXPECT_FALSE(root->getChildByTag(7)->isVisible());
}

TEST_F(LayoutTest, AButtonWithoutASizeTakesItsPicturesSize) {
    Node* root = LayoutLoader::createNodeFromText(
        wrap(R"({"kind": "Node", "children": [
            {"kind": "Button", "tag": 5, "normal": {"frame": "ui/btn.png"}, "position": [100, 100]}]})"),
        "natural.csb");
    ASSERT_NE(root, nullptr);
    Node* b = root->getChildByTag(5);
    ASSERT_NE(b, nullptr);
    // The layout writes no size, so 60 x 40 can only be that of the frame SetUp registered as
    // ui/btn.png.
    EXPECT_EQ(b->getContentSize(), Size(60, 40));
}
