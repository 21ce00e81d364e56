ardour { ["type"] = "dsp", name = "DAW Test Sine", category = "Utility", license = "MIT", author = "Halvorek tests",
	description = [[1 kHz sine at -6 dBFS on every channel, locked to the timeline (0 to 2 s); silence elsewhere and when stopped]] }

function dsp_ioconfig () return { { audio_in = -1, audio_out = -1 } } end

local rate = 48000
function dsp_init (r) rate = r end

function dsp_run (ins, outs, n)
	local rolling = Session:transport_rolling ()
	local position = Session:transport_sample ()
	local amplitude = 10 ^ (-6 / 20)
	for c = 1, #outs do
		local out = outs[c]:array ()
		for i = 1, n do
			local t = position + i - 1
			if rolling and t >= 0 and t < 2 * rate then
				out[i] = amplitude * math.sin (2 * math.pi * 1000 * t / rate)
			else
				out[i] = 0
			end
		end
	end
end
