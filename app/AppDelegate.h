#pragma once
// The application's start and its trips to the background and back.
class AppDelegate {
public:
    /// Sets up the display and runs the title scene.
    bool applicationDidFinishLaunching();
    /// Stops the frame loop (drawing and scheduling); the music keeps playing.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
