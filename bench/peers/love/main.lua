-- The sprite scene in LOVE 11 (its draws are batched automatically): love bench/peers/love
-- --count N --size PX --frames F --warmup W [--nearest]. The last line is the median frame time
-- (present to present) in milliseconds. Same picture, start and motion as PeerScene.h.
local W, H = 720, 1280
local count, size, frames, warmup, nearest = 2000, 32, 300, 30, false
local sprites, img, times, frame, last = {}, nil, {}, 0, nil
local seed = 1
local function rnd()
    seed = (seed * 16807) % 2147483647
    return seed / 2147483647
end

function love.load(args)
    local i = 1
    while i <= #args do
        local a = args[i]
        if a == "--nearest" then nearest = true
        elseif a == "--count" then count = tonumber(args[i + 1]); i = i + 1
        elseif a == "--size" then size = tonumber(args[i + 1]); i = i + 1
        elseif a == "--frames" then frames = tonumber(args[i + 1]); i = i + 1
        elseif a == "--warmup" then warmup = tonumber(args[i + 1]); i = i + 1
        end
        i = i + 1
    end
    local data = love.image.newImageData(size, size)
    for y = 0, size - 1 do
        for x = 0, size - 1 do
            local cx, cy = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
            local a = (cx * cx + cy * cy < 1.0) and 200 or 0
            data:setPixel(x, y, 1, math.floor(255 * x / size) / 255, math.floor(255 * y / size) / 255, a / 255)
        end
    end
    img = love.graphics.newImage(data)
    img:setFilter(nearest and "nearest" or "linear", nearest and "nearest" or "linear")
    for k = 1, count do
        local s = {}
        s.x = rnd() * W
        s.y = rnd() * H
        s.vx = rnd() * 400 - 200
        s.vy = rnd() * 400 - 200
        sprites[k] = s
    end
    love.graphics.setBlendMode("alpha", "alphamultiply")
end

function love.update()
    local dt = 1 / 60
    for k = 1, count do
        local s = sprites[k]
        s.x = s.x + s.vx * dt
        s.y = s.y + s.vy * dt
        if s.x < 0 or s.x > W then s.vx = -s.vx end
        if s.y < 0 or s.y > H then s.vy = -s.vy end
    end
end

function love.draw()
    local half = size * 0.5
    local draw = love.graphics.draw
    for k = 1, count do
        local s = sprites[k]
        draw(img, s.x - half, H - s.y - half)
    end
end

-- Our own loop: the stock one sleeps a millisecond each frame. Timing is present to present,
-- as the other drivers measure.
function love.run()
    love.load(love.arg.parseGameArguments(arg), arg)
    return function()
        love.event.pump()
        for name, a in love.event.poll() do
            if name == "quit" then return a or 0 end
        end
        love.update()
        love.graphics.origin()
        love.graphics.clear(0, 0, 0, 1)
        love.draw()
        love.graphics.present()
        local now = love.timer.getTime()
        if last and frame >= warmup then times[#times + 1] = (now - last) * 1000 end
        last = now
        frame = frame + 1
        if frame >= warmup + frames then
            table.sort(times)
            print(string.format("love: %d sprites of %d px, %s filtering", count, size, nearest and "nearest" or "linear"))
            print(string.format("median_frame_ms %.3f", times[math.floor(#times / 2) + 1]))
            io.stdout:flush()
            return 0
        end
    end
end
