-- Run by ardour-session.sh with SESSION_DIR replaced: reopens the saved session and prints what
-- Braidmix came back with.
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)
local s = load_session ("SESSION_DIR", "check")
assert (s, "the saved session did not load")
for route in s:get_routes ():iter () do
    local i = 0
    while true do
        local proc = route:nth_plugin (i)
        if proc:isnil () then break end
        local plugin = proc:to_insert ():plugin (0)
        if plugin:name () == "Braidmix" then
            print ("reopened", plugin:parameter_label (0), ARDOUR.LuaAPI.get_processor_param (proc, 0, true))
        end
        i = i + 1
    end
end
close_session ()
