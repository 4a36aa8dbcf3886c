#pragma once
// The object gallery, for looking at the battle's pictures one by one: single battle objects
// side by side, each in a cell with its name under it, on pages that a swipe (or the left and
// right keys) turns: wingmen, beams and flames; enemies of three sizes; obstacles; every
// pickup; every boss; every little boss. Nothing moves them and nothing in the game leads here;
// `skarnwell --gallery` opens it instead of the title.
#include "app/LayerStackScene.h"
#include "engine/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace eng::ui {
class PageView;
}

class GalleryScene : public LayerStackScene {
public:
    /// One object to show: its name and how to make it (null when it cannot be made).
    struct Entry {
        std::string label;
        std::function<eng::Node*()> make;
        /// The box the object takes around its origin; empty to measure its pictures.
        eng::Rect bounds;
        /// Keep it inside its cell (particles fly in screen points, whatever the scale).
        bool clip = false;
    };
    struct Page {
        std::string title;
        int columns = 3;
        std::vector<Entry> entries;
    };
    /// An object as placed on its page.
    struct Placed {
        std::string label;
        eng::Node* object = nullptr; ///< null when it could not be made
        eng::Rect cell;              ///< in page (screen) points
    };

    static constexpr float kTitleHeight = 110.f;
    static constexpr float kLabelHeight = 40.f;
    static constexpr float kMargin = 12.f;

    static GalleryScene* create() { return eng::createWithInit<GalleryScene>(); }
    bool init() override;
    void loadingOver(eng::Ref* sender) override;
    void onExit() override;
    void visit(const eng::Affine& parentTransform, bool parentDirty) override;

    /// What the gallery shows, page by page.
    static std::vector<Page> pages();

    bool isBuilt() const { return m_built; }
    eng::ui::PageView* getPageView() const { return m_pageView; }
    /// The objects of page `index` as placed.
    const std::vector<Placed>& getPlaced(int index) const;
    void showPage(int index);

private:
    eng::Node* buildPage(const Page& page, int index);

    bool m_built = false;
    eng::ui::PageView* m_pageView = nullptr;
    std::vector<std::vector<Placed>> m_placed;
};
