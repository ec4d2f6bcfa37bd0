-- Once the NABU PC's greeting is on the screen and a few frames later,
-- prints the size of the window's render target (the client area the
-- program draws into), then ends the machine when the file named by
-- VORN_WINDOW_SIZE_DONE appears (the test has looked at the window).
local m = manager.machine
local sp = m.devices[':maincpu'].spaces.program
local done = os.getenv('VORN_WINDOW_SIZE_DONE')
local frames = nil
emu.register_frame_done(function()
  if not frames then
    if sp:read_u8(0xc006) ~= 3 then return end
    frames = 0
  end
  frames = frames + 1
  if frames == 10 then
    local t = m.render.targets[1]
    print(string.format('target %dx%d', t.width, t.height))
    io.stdout:flush()
  elseif frames > 10 and done then
    local f = io.open(done, 'r')
    if f then
      f:close()
      m:exit()
    end
  end
end)
