-- Calls every function of emu and every member of every object reachable
-- from the manager with edge values, on a running machine.  The choices of
-- values come from the string `choices` (set before this chunk runs); each
-- byte picks the next value.  Members that end the machine run last.

local choices = choices or ""
local position = 0
local function choose(count)
	position = position + 1
	if #choices == 0 then return (position % count) + 1 end
	local byte = choices:byte(((position - 1) % #choices) + 1)
	return (byte % count) + 1
end

local edges = {
	function() return nil end,
	function() return true end,
	function() return false end,
	function() return 0 end,
	function() return -1 end,
	function() return math.maxinteger end,
	function() return math.mininteger end,
	function() return 0 / 0 end,
	function() return math.huge end,
	function() return -math.huge end,
	function() return 2.5 end,
	function() return 2 ^ 63 end,
	function() return "" end,
	function() return "size" end,
	function() return string.rep("x", 4096) end,
	function() return {} end,
	function() return { 1, 2, 3 } end,
	function() return print end,
	function() return function() error("inner") end end,
	function() return io.stdout end,
	function() return coroutine.create(print) end,
	function() return manager end,
	function() return manager.plugins end,
	-- objects of the render API, as arguments of every member
	function() return emu.palette and emu.palette(3, 2) end,
	function() return emu.bitmap_rgb32 and emu.bitmap_rgb32(5, 4, 1, 1) end,
	function() return emu.bitmap_ind16 and emu.bitmap_ind16(emu.palette(4), 3, 3) end,
	function() return emu.bitmap_ind64 and emu.bitmap_ind64(emu.palette(1), 2, 2, 2, 0) end,
	function() return emu.render_bounds and emu.render_bounds() end,
}

local function edge()
	return edges[choose(#edges)]()
end

-- the member tables of a value made by the binding layer: the upvalues of
-- its metatable's __index and __newindex
local function members(value)
	local mt = debug.getmetatable(value)
	if type(mt) ~= "table" then return nil end
	local names = {}
	local function collect(f, which)
		if type(f) ~= "function" then return end
		local i = 1
		while true do
			local name, t = debug.getupvalue(f, i)
			if name == nil then break end
			if type(t) == "table" then
				for k in pairs(t) do
					if type(k) == "string" then names[k] = which end
				end
			end
			i = i + 1
		end
	end
	collect(rawget(mt, "__index"), "member")
	collect(rawget(mt, "__newindex"), "member")
	return names
end

local ending = { exit = true, hard_reset = true, soft_reset = true, schedule_exit = true, schedule_hard_reset = true }
-- state files would be written into the folder the harness runs in, and a
-- soft reset runs this script again at once, which would ask for another
-- an image's create would make files there too
-- as would snapshots and movie and sound recordings
local skipped = { save = true, load = true, soft_reset = true, create = true,
	snapshot = true, begin_recording = true, start_recording = true }
local pool, seen, late = {}, {}, {}

local function add(value)
	if type(value) == "userdata" and not seen[value] and #pool < 260 then
		seen[value] = true
		pool[#pool + 1] = value
	elseif type(value) == "table" and not seen[value] then
		-- tables that members hand out (a device's spaces, the memory
		-- manager's regions) hold objects too
		seen[value] = true
		for _, v in pairs(value) do
			if type(v) == "userdata" then add(v) end
		end
	end
end

-- objects whose members take up to five arguments (rectangles with a value)
local function is_render_object(value)
	local name = tostring(value)
	return name:match("^bitmap") or name:match("^palette") or name:match("^render_")
end

local function call_with_edges(f, self)
	local most = (type(f) == "table" or is_render_object(self)) and 5 or 3
	for count = 0, most do
		local args = {}
		for i = 1, count do args[i] = edge() end
		local results
		if self ~= nil then
			results = table.pack(pcall(f, self, table.unpack(args, 1, count)))
		else
			results = table.pack(pcall(f, table.unpack(args, 1, count)))
		end
		for i = 2, results.n do add(results[i]) end
	end
end

-- the functions of emu, and the usertypes that are called to construct
for name, f in pairs(emu) do
	if type(f) == "function" then
		if ending[name] then late[#late + 1] = function() call_with_edges(f) end
		else call_with_edges(f) end
	elseif type(f) == "table" and getmetatable(f) and getmetatable(f).__call then
		call_with_edges(f)
		for i = 1, 4 do
			local ok, object = pcall(f, edge(), 4, 3, 1, 1)
			if ok then add(object) end
		end
	end
end
for i = 1, 8 do add(edge()) end

-- a pause from the calls above would hold emulated time, and the run
-- with it, for ever
pcall(emu.unpause)

add(manager)
add(vorn_manager)
add(emu.thread())
add(emu.attotime())
add(emu.item())
add(emu.file(1))
-- the debugger's and the memory system's objects, with Lua functions behind
-- symbols, taps and notifiers that return anything, raise, or reinstall and
-- remove their own tap
do
	local m = manager.machine
	local dbg = m.debugger
	add(m.memory) add(m.memory.regions) add(m.memory.banks) add(m.memory.shares)
	if dbg then
		add(dbg) add(dbg.consolelog) add(dbg.errorlog)
		-- breakpoints and watchpoints set with edge values stop the machine;
		-- it runs on for the run to end
		emu.register_periodic(function()
			local mm = manager.machine
			if mm and mm.debugger then mm.debugger.execution_state = "run" end
		end)
	end
	-- edge values may turn throttling on at any rate; a machine with a
	-- screen would then wait for the host's clock
	emu.register_periodic(function()
		local mm = manager.machine
		if mm then pcall(function() mm.video.throttled = false end) pcall(emu.unpause) end
	end)
	local st = emu.symbol_table(m)
	add(st)
	pcall(function() add(st:add("fz", function() return edge() end, function(v) error("set") end)) end)
	pcall(function() add(st:add("fzc", 3)) end)
	pcall(function() add(st:add("fzf", 0, 2, function(...) return edge() end)) end)
	pcall(function() add(emu.parsed_expression(st, "fz + fzf(1, 2) + fzc")) end)
	pcall(function() add(emu.symbol_table(st, nil)) end)
	for _, d in pairs(m.devices) do
		if d.debug then
			add(d.debug)
			pcall(d.debug.bpset, d.debug, 0x10)
			pcall(d.debug.bpset, d.debug, 0x20, edge(), edge())
			pcall(function() add(d.debug:bplist()) end)
			pcall(function() add(emu.symbol_table(d)) end)
		end
		local ok, spaces = pcall(function() return d.spaces end)
		for _, sp in pairs(ok and type(spaces) == "table" and spaces or {}) do
			add(sp)
			pcall(function() add(sp.map) add(sp.map.entries) end)
			local tap
			local functions = {
				function() return edge() end,
				function() error("tap") end,
				function() if tap then tap:reinstall() end end,
				function() if tap then tap:remove() end return 1 end,
			}
			local ok1, t = pcall(sp.install_read_tap, sp, 0xd000, 0xd0ff, "fz", functions[choose(#functions)])
			if ok1 then tap = t add(t) end
			local ok2, w = pcall(sp.install_write_tap, sp, 0xd000, 0xd0ff, "fzw", functions[choose(#functions)])
			if ok2 then add(w) end
			local ok3, n = pcall(sp.add_change_notifier, sp, function() if tap and choose(2) == 1 then tap:reinstall() end end)
			if ok3 then add(n) end
			pcall(sp.read_u8, sp, 0xd000) pcall(sp.write_u8, sp, 0xd001, 1)
			if d.debug then
				pcall(d.debug.wpset, d.debug, sp, "rw", 0xd000, 4)
				pcall(d.debug.wpset, d.debug, sp, "w", 0xd010, 2, edge(), edge())
				pcall(function() add(d.debug:wplist(sp)) end)
			end
		end
	end
end
-- the input objects, before the pool fills up
do
	local m = manager.machine
	add(m.ioport) add(m.input) add(m.natkeyboard) add(m.uiinput)
	add(m.ioport.ports) add(m.natkeyboard.keyboards) add(m.input.device_classes)
	add(emu.input_seq())
	-- and those of the render system, the screens and the managers
	add(m.render) add(m.render.targets) add(m.render.ui_container) add(m.screens) add(m.palettes)
	add(m.video) add(m.sound) add(m.output) add(m.parameters) add(manager.ui)
	for _, t in pairs(m.render.targets) do
		add(t) add(t.view_names) add(t.current_view)
		if t.current_view then add(t.current_view.items) end
	end
	for _, s in pairs(m.screens) do add(s) add(s.container) end
	for _, p in pairs(m.palettes) do add(p) end
	for _, p in pairs(m.ioport.ports) do
		add(p)
		for _, f in pairs(p.fields) do add(f) add(f.live) end
	end
end
local i = 1
while i <= #pool do
	local object = pool[i]
	local names = members(object) or {}
	for name in pairs(names) do
		local ok, value = pcall(function() return object[name] end)
		-- option entries are left alone: new folders would be written
		-- where the harness runs
		if ok and name ~= "entries" then add(value) end
		if skipped[name] then
			-- left alone
		elseif ending[name] then
			if ok and type(value) == "function" then late[#late + 1] = function() call_with_edges(value, object) end end
		else
			if ok and type(value) == "function" then call_with_edges(value, object) end
			pcall(function() object[name] = edge() end)
		end
	end
	-- operators and iteration
	pcall(function() return #object end)
	pcall(function() for k, v in pairs(object) do add(v) end end)
	pcall(function() for k, v in ipairs(object) do add(v) end end)
	pcall(function() return object[edge()] end)
	pcall(function() object[edge()] = edge() end)
	pcall(function() return tostring(object) end)
	i = i + 1
end

-- nor may a pause from a member (the UI's single step pauses after the
-- next frame), or a throttle rate near 0, stretch the rest of the run
pcall(function() manager.ui.single_step = false end)
pcall(emu.unpause)
pcall(function() manager.machine.video.throttled = false end)

collectgarbage()
for _, f in ipairs(late) do f() end
exercised = #pool
