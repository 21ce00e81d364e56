-- One half of the DAW check, run by ardour7-lua (headless Ardour, Dummy backend).
--   DAW_MODE=create : new session with a sine generator and the plug-in on one stereo track;
--                     exports the generator alone, sets DAW_SETTINGS in order, exports,
--                     switches the plug-in's power off, lists every value, saves.
--   DAW_MODE=reopen : loads that session in a new process, lists every value, saves a
--                     snapshot "reopened", exports (power still off), switches power on, exports.
-- Environment: DAW_MODE, DAW_TYPE (VST3 | LXVST), DAW_SESSION (folder), DAW_OUT (export
-- folder), DAW_TAG (file name prefix), DAW_SETTINGS ("label=normalised|label=normalised|...").
-- Every line meant for the caller starts with "DAW ".
local MODE = os.getenv ("DAW_MODE") or "create"
local TYPE = os.getenv ("DAW_TYPE") or "VST3"
local DIR = assert (os.getenv ("DAW_SESSION"), "DAW_SESSION not set")
local OUT = assert (os.getenv ("DAW_OUT"), "DAW_OUT not set")
local TAG = os.getenv ("DAW_TAG") or TYPE:lower ()
local SETTINGS = os.getenv ("DAW_SETTINGS") or ""
local NAME = "daw"
local EXPORT_PRESET = "5d3e8f21-6c4a-4b7e-9a12-3f0b7c9d2e41" -- float_wav.preset
local SETTLE_US = 300000 -- lets the engine run a few blocks after a change

local function say (...)
	print ("DAW " .. table.concat ({ ... }, "\t"))
	io.stdout:flush ()
end

-- ardour7-lua never sets the locale; with LC_CTYPE "C" Ardour's VST2 host rejects
-- parameter names outside ASCII (the Greek sigma of "Lσ1 (H)").
os.setlocale ("C.UTF-8", "ctype")

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no Dummy backend")
pcall (function () backend:set_device_name ("Silence") end)

local s
if MODE == "create" then
	s = create_session (DIR, NAME, 48000)
else
	s = load_session (DIR, NAME)
end
assert (s, "session " .. MODE .. " failed")
say ("session", MODE, DIR, s:nominal_sample_rate ())

local plugin_type = (TYPE == "VST3") and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LXVST
local proc

if MODE == "create" then
	local tracks = s:new_audio_track (2, 2, nil, 1, "DAW Test", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	local track = tracks:front ()
	local sine = ARDOUR.LuaAPI.new_luaproc (s, "DAW Test Sine")
	assert (not sine:isnil (), "sine generator not found")
	assert (track:add_processor_by_index (sine, 0, nil, true) == 0)
	proc = ARDOUR.LuaAPI.new_plugin (s, "Halvorek", plugin_type, "")
	if proc:isnil () then
		say ("notfound", TYPE)
		close_session ()
		quit ()
	end
	assert (track:add_processor_by_index (proc, 1, nil, true) == 0)
else
	local track = s:route_by_name ("DAW Test")
	assert (not track:isnil (), "track not restored")
	for i = 0, 8 do
		local p = track:nth_plugin (i)
		if p:isnil () then break end
		if p:display_name ():find ("Halvorek") then proc = p end
	end
	assert (proc, "plug-in not restored")
end

local info = proc:to_insert ():plugin (0):get_info ()
say ("plugin", info.name, info.creator, info.unique_id, tostring (info.type))

-- Control inputs in Ardour's order, by label.
local controls = {}
do
	local plug = proc:to_insert ():plugin (0)
	local n = 0
	for j = 0, plug:parameter_count () - 1 do
		if plug:parameter_is_control (j) and plug:parameter_is_input (j) then
			controls[#controls + 1] = { index = n, label = plug:parameter_label (j) }
			n = n + 1
		end
	end
end
say ("count", #controls)

local function control (label)
	for _, c in ipairs (controls) do
		if c.label == label then return c.index end
	end
	error ("no parameter labelled " .. label)
end

local function list_values ()
	for _, c in ipairs (controls) do
		say ("value", c.index, string.format ("%.9g", ARDOUR.LuaAPI.get_processor_param (proc, c.index, true)), c.label)
	end
end

local function set (label, value)
	local ok = ARDOUR.LuaAPI.set_processor_param (proc, control (label), value)
	ARDOUR.LuaAPI.usleep (SETTLE_US)
	say ("set", label, string.format ("%.9g", value), tostring (ok))
end

-- Exporters are kept to the end: the host's export teardown can double-free
-- when Lua collects one early. Each run makes only two exports: the host's heap
-- gets corrupted now and then around exports, with or without the plug-in.
exporters = {}
local function export (name)
	local ex = s:simple_export ()
	ex:set_name (name)
	assert (ex:set_preset (EXPORT_PRESET), "export preset not found")
	ex:set_folder (OUT)
	ex:set_range (0, 2 * 48000)
	local ok = ex:run_export ()
	say ("export", name, ok and "OK" or "FAILED")
	exporters[#exporters + 1] = ex
end

if MODE == "create" then
	proc:deactivate ()
	export (TAG .. "_input")
	proc:activate ()
	ARDOUR.LuaAPI.usleep (SETTLE_US)
	for item in SETTINGS:gmatch ("[^|]+") do
		local label, value = item:match ("^(.-)=([^=]+)$")
		set (label, tonumber (value))
	end
	export (TAG .. "_set")
	set ("Power", 0)
	list_values ()
	say ("saved", tostring (s:save_state ("", false, false, false, false, false)))
else
	list_values ()
	say ("saved", tostring (s:save_state ("reopened", false, false, false, false, false)))
	export (TAG .. "_reopen_off")
	set ("Power", 1)
	export (TAG .. "_reopen_on")
end

say ("DONE")
close_session ()
quit ()
