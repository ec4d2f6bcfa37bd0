-- Counts the frames a window presents from the second emulated second to
-- the end of the run and prints them per second of wall time.  A frame
-- hook makes every frame presented, changed or not.
local first = 60
local frames, start = 0, nil
emu.register_frame_done(function()
	frames = frames + 1
	if frames == first then
		start = emu.osd_ticks()
	end
end)
emu.register_stop(function()
	if start then
		local shown = frames - first
		local seconds = (emu.osd_ticks() - start) / emu.osd_ticks_per_second()
		print(string.format("frames presented: %d in %.3f s, %.1f per second", shown, seconds, shown / seconds))
	end
end)
