-- Run by ardour-session.sh with SESSION_DIR replaced: a new session on the dummy backend, a stereo
-- track with Braidmix (VST3) on it, FX 1 X set away from its default, three seconds of playback,
-- saved.
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)
local s = create_session ("SESSION_DIR", "check", 48000)
assert (s, "no session")

local track = s:new_audio_track (2, 2, nil, 1, "t", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (s, "Braidmix", ARDOUR.PluginType.VST3, "")
assert (not plugin:isnil (), "Braidmix (VST3) did not load")
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "Braidmix could not be added to the track")
print ("parameters", plugin:to_insert ():plugin (0):parameter_count ())
ARDOUR.LuaAPI.set_processor_param (plugin, 0, 0.25)

s:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (3000000)
print ("played", s:transport_sample ())
s:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (500000)
s:save_state ("", false, false, false, false, false)
close_session ()
print ("saved")
