// A bare X server (xvfb-run) has no window manager, so the _NET_WM_* atoms that JUCE looks up with
// "only if it exists" are missing, and JUCE then sets window properties with atom 0: the default X
// error handler ends the process at the first window (menus, dialogs). Interning the atoms before
// JUCE connects (it reads them when the GUI starts, in main) gives it what a desktop session would.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace
{

struct XServerAtoms
{
    XServerAtoms()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;

        auto* lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (lib == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (lib, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (lib, "XInternAtom"));

        // A plug-in's host keeps an X error from ending the process, and so does JUCE in its own
        // apps; in a test program nobody does, and Xlib's default handler exits at the first one.
        // A server that resets between two tests' connections can still lose the atoms below, so
        // an error is reported on stderr and the test goes on to judge what it sees.
        if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (lib, "XSetErrorHandler")))
            setErrorHandler (&reportXError);

        if (openDisplay != nullptr && internAtom != nullptr)
        {
            display = openDisplay (nullptr);
            if (display != nullptr)
            {
                // The connection stays open: a bare Xvfb resets (forgetting the atoms) when its
                // last client leaves, which would happen before JUCE connects.
                for (const auto* name :
                     { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
                       "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                       "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                       "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_NET_WM_ALLOWED_ACTIONS",
                       "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_CLOSE",
                       "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE", "_NET_WM_ACTION_FULLSCREEN",
                       "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
                       "_NET_ACTIVE_WINDOW", "_NET_WM_PID", "_NET_WM_USER_TIME", "_XEMBED", "_XEMBED_INFO",
                       "_WIN_HINTS", "KWM_WIN_DECORATION" })
                    internAtom (display, name, 0);
            }
        }
        // The library stays loaded: JUCE opens the same one.
    }

    static int reportXError (void*, void* event)
    {
        // XErrorEvent: type, display, resourceid, serial, then error_code and request_code.
        struct Event
        {
            int type;
            void* display;
            unsigned long resourceId, serial;
            unsigned char errorCode, requestCode, minorCode;
        };
        const auto* e = static_cast<const Event*> (event);
        std::fprintf (stderr, "X error %d on request %d (resource 0x%lx), ignored as a host would\n", (int) e->errorCode,
                      (int) e->requestCode, e->resourceId);
        return 0;
    }

    // Kept here rather than dropped so that the open connection is reachable, not a leak to
    // LeakSanitizer (scripts/sanitize.sh).
    void* display = nullptr;
};

// Constructed before main, so before ScopedJuceInitialiser_GUI.
const XServerAtoms xServerAtoms;

} // namespace
