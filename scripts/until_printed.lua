-- Ends a headless run of scripts/run.sh once the printer has printed: a
-- quarter of an emulated second after the printout last grew, so that a
-- line being printed is not cut.  Until then the run goes on to its
-- "seconds_to_run" (a boot ROM may stay silent on its HCCA port for its
-- first seconds: the genuine BIOS sends its first byte at about ten).
local printout
for _, image in pairs(manager.machine.images) do
	if image.instance_name == "printout" then
		printout = image.filename
	end
end
if not printout then
	return
end

local function size_of(name)
	local file = io.open(name, "rb")
	if not file then
		return 0
	end
	local size = file:seek("end")
	file:close()
	return size
end

coroutine.resume(coroutine.create(function()
	local last = 0
	while true do
		emu.wait(0.25)
		local size = size_of(printout)
		if size > 0 and size == last then
			print(string.format("The printout was complete at %.2f emulated seconds.", emu.time()))
			manager.machine:exit()
			return
		end
		last = size
	end
end))
