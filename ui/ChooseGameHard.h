#pragma once
// The difficulty picker: three bars, the opened ones touchable and the others locked, the
// current one wider, bracketed and flanked by two flames. Choosing stores the difficulty,
// tells the map and the menu, and closes the picker.
#include "engine/Scene.h"
#include "engine/ui/Widget.h"

namespace eng {
class SkeletonAnimation;
namespace ui {
class Button;
}
} // namespace eng

class ChooseGameHard : public eng::Layer {
public:
    /// Layout tags: buttons 1-3 are the difficulties, 4 and 5 the brackets, 6-8 the words.
    static constexpr int kFrameLeft = 4, kFrameRight = 5, kFirstWord = 6;
    /// Tag of the lock picture on a difficulty that is not opened yet.
    static constexpr int kLockTag = 50;

    static ChooseGameHard* create() { return eng::createWithInit<ChooseGameHard>(); }
    bool init() override;
    void clickHardBtn(eng::Ref* sender, eng::ui::TouchEventType type);

    eng::Node* getRoot() const { return m_root; }
    eng::ui::Button* getHardButton(int hard) const;
    eng::SkeletonAnimation* getFlame(int index) const { return m_flames[index]; }

private:
    eng::Node* m_root = nullptr;
    eng::SkeletonAnimation* m_flames[2] = {};
};
