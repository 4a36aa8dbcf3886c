/*
 * Gives each engine test a fresh director with an empty running scene on a null render device, and
 * takes the shared engine objects down again afterwards so that no state passes between tests.
 */
#pragma once
// A clean director on the null device for each test, stepped frame by frame.
#include "NullRenderDevice.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setCurrentDevice(&device);
        // Without a loader thread, results depend only on the frames a test steps.
        eng::TextureCache::getInstance()->setThreaded(false);
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->step(1);
    }
    void TearDown() override {
        // Users go before what they use: the director with its scenes, then sprite frames, then
        // textures, and the device last.
        eng::Director::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::NotificationCenter::destroyInstance();
        eng::setCurrentDevice(nullptr);
    }
    eng::Director* director() { return eng::Director::getInstance(); }
    eng::NullRenderDevice device;
    eng::Scene* scene = nullptr;
};
