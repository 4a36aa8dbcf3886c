#pragma once
// The white cover a scene puts up while its textures load; it fades towards half
// transparency as they arrive and posts "loadingOver" 0.2 s after the last one.
#include "engine/Scene.h"
#include "engine/Texture2D.h"

#include <string>
#include <vector>

class LoadingLayer : public eng::Layer {
public:
    static LoadingLayer* create() { return eng::createWithInit<LoadingLayer>(); }
    bool init() override;
    void loadUIRes();
    void loadFightRes();
    /// One completed texture, whichever it is.
    void loadingCallBack(eng::Texture2D* tex);

    eng::LayerColor* getCover() const { return cover_; }
    int getTotal() const { return total_; }
    /// Starts counting towards `total` completions (the load functions call it).
    void beginCount(int total) { total_ = total; loaded_ = 0; }
    int getLoadedCount() const { return loaded_; }

private:
    void loadList(const std::vector<std::string>& names);
    eng::LayerColor* cover_ = nullptr;
    int total_ = 0;
    int loaded_ = 0;
};
