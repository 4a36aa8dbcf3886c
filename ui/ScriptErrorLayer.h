#pragma once
// Shown instead of a battle whose level script is damaged: a dimmed screen that takes every
// touch, a short message and a button back to the menu. The details are in the log.
#include "engine/Scene.h"

#include <string>

class ScriptErrorLayer : public eng::Layer {
public:
    static constexpr const char* kTextKey = "script_error_str";
    /// Shown when the string table has no text for kTextKey.
    static constexpr const char* kFallbackText = "This level's data is damaged and cannot be played.";
    static constexpr const char* kButtonKey = "script_error_btn_str";
    static constexpr const char* kFallbackButtonText = "OK";
    static constexpr int kBackButtonTag = 100;

    /// `detail` is what the log already says; kept for tests and tools.
    static ScriptErrorLayer* create(const std::string& detail);
    bool init() override;

    const std::string& getDetail() const { return m_detail; }
    /// The text the player reads.
    const std::string& getMessage() const { return m_message; }
    /// Back to the menu (the button's action).
    void backToMenu();

private:
    std::string m_detail;
    std::string m_message;
    bool m_leaving = false;
};
