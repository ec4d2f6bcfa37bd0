-- Waits for the NABU PC's greeting on the screen, says so, then reports the
-- first press of the A key that reaches the machine's input and stops it.
local m = manager.machine
local sp = m.devices[':maincpu'].spaces.program
local input = m.input
local key_a = input:code_from_token('KEYCODE_A')
local ready = false
emu.register_frame_done(function()
  if not ready then
    if sp:read_u8(0xc006) ~= 3 then return end
    ready = true
    print('screen ready')
    io.stdout:flush()
  elseif input:code_pressed(key_a) then
    print('key A reached the machine')
    io.stdout:flush()
    m:exit()
  end
end)
