-- Client settings. They are read at start-up; the window always opens windowed at 800 x 600,
-- and the display mode is changed from the Settings screen.
client_debug = false
client_resolution = { x = 800, y = 600 }
client_windowed = true
