#pragma once
// The settings pop-up: sound-effect, music and screen-shake switches and a three-position
// steering sensitivity (the profile's move ratio, 0.9 / 1.0 / 1.1). Every change is saved as it
// is made, so the profile on disk is current before the pop-up closes.
#include "engine/Scene.h"
#include "engine/Types.h"

namespace eng {
class Sprite;
namespace ui {
class Button;
enum class TouchEventType;
} // namespace ui
} // namespace eng

class SettingLayer : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "setting_layer.csb";
    static constexpr int kLeftDotTag = 100;
    static constexpr int kMiddleDotTag = 101;
    static constexpr int kRightDotTag = 102;
    static constexpr int kSoundTag = 103;
    static constexpr int kMusicTag = 104;
    static constexpr int kBackTag = 105;
    static constexpr int kMarkerTag = 106;
    static constexpr int kShakeTag = 107;
    static constexpr float kLeftRatio = 0.9f;
    static constexpr float kMiddleRatio = 1.0f;
    static constexpr float kRightRatio = 1.1f;
    // Knob positions: right is on, left is off.
    static constexpr float kKnobOnX = 470.0f;
    static constexpr float kKnobOffX = 390.0f;
    static constexpr float kSoundKnobY = 740.0f;
    static constexpr float kMusicKnobY = 634.0f;
    static constexpr float kShakeKnobY = 528.0f;

    static SettingLayer* create() { return eng::createWithInit<SettingLayer>(); }
    bool init() override;

    /// Places the three knobs from the profile's switches.
    void setSoundState();

    void clickLeftDot(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickMiddleDot(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickRightDot(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickSoundBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickMusicBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickShakeBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickBackBtn(eng::Ref* sender, eng::ui::TouchEventType type);

    eng::ui::Button* getDot(int index) const { return index >= 0 && index < 3 ? m_dots[index] : nullptr; }
    eng::ui::Button* getSoundKnob() const { return m_sound; }
    eng::ui::Button* getMusicKnob() const { return m_music; }
    eng::ui::Button* getShakeKnob() const { return m_shake; }
    eng::ui::Button* getBackButton() const { return m_back; }
    eng::Sprite* getMarker() const { return m_marker; }

private:
    void clickDot(int index, float ratio, eng::ui::TouchEventType type);
    static void placeKnob(eng::ui::Button* knob, bool on, float y);

    eng::ui::Button* m_dots[3] = {nullptr, nullptr, nullptr};
    eng::ui::Button* m_sound = nullptr;
    eng::ui::Button* m_music = nullptr;
    eng::ui::Button* m_shake = nullptr;
    eng::ui::Button* m_back = nullptr;
    eng::Sprite* m_marker = nullptr;
};
