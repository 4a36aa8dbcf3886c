-- The sprite scene's window: 720 x 1280, vsync off, nothing else loaded.
function love.conf(t)
    t.window.title = "love_sprites"
    t.window.width = 720
    t.window.height = 1280
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
