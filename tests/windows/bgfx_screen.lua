-- Says "screen ready" once the NABU PC's greeting has been on the screen for
-- a few frames, then stops the machine when the file named by
-- VORN_TEST_DONE appears (the test has its picture of the window then).
local m = manager.machine
local sp = m.devices[':maincpu'].spaces.program
local done = os.getenv('VORN_TEST_DONE')
local shown = 0
emu.register_frame_done(function()
  if shown < 10 then
    if sp:read_u8(0xc006) == 3 then shown = shown + 1 end
    if shown == 10 then
      print('screen ready')
      io.stdout:flush()
    end
    return
  end
  local file = io.open(done, 'r')
  if file then
    file:close()
    m:exit()
  end
end)
