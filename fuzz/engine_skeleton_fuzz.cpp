// libFuzzer: the skeleton JSON reader, then the runtime on whatever it accepted: every
// animation is set, stepped (with loop wraps and queue switches) and applied to a pose.
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Skeleton.h"
#include "engine/SkeletonAnimationState.h"
#include "engine/SkeletonJson.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads the input as a skeleton and, if that gives data, drives one pose and one animation state
// from it. Skins, attachments and bounds are tried after the animations, on the pose they left
// behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        eng::setLogLevel(eng::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::SkeletonJson reader(nullptr);
    reader.setBindTextures(false);
    eng::SkeletonData* d = reader.readSkeletonData(text, "fuzz.json");
    if (d) {
        // The pose and the state both live in this block, so they are gone before the pool is
        // drained.
        eng::Skeleton pose(d);
        eng::SkeletonAnimationState state(d);
        int events = 0;
        state.setEventListener([&](eng::SkeletonTrackEntry*, const eng::SkeletonEvent*) { ++events; });
        // The cap of 16 bounds the work when an input declares many animations.
        for (size_t i = 0; i < d->animations.size() && i < 16; ++i) {
            const std::string& name = d->animations[i].name;
            // Tracks 0 to 2 are reused in turn, and the set and queued entries get opposite flags:
            // animation 4 goes to track 1, set with true and queued with false.
            state.setAnimation(int(i % 3), name, i % 2 == 0);
            state.addAnimation(int(i % 3), name, i % 2 == 1, 0);
            // Covers a zero step, a short frame and two long jumps, 3.516 in total.
            for (float dt : {0.0f, 0.016f, 0.5f, 3.0f}) {
                state.update(dt);
                state.apply(pose);
                pose.updateWorldTransform();
                state.dispatch();
            }
        }
        for (const eng::SkeletonSkin& s : d->skins) pose.setSkin(s.name);
        for (const eng::SkeletonSlotData& s : d->slots) pose.setAttachment(s.name, s.attachment.c_str());
        pose.getBounds();
        pose.setToSetupPose();
    }
    eng::AutoreleasePool::current().drain();
    return 0;
}
