// The standalone app's entry point on Linux: JUCE's own, once there is a display to open the
// window on. Without one, JUCE's standalone window reads the primary display's area through a null
// pointer and the app dies of a segmentation fault; this way it says why and exits with 1.

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

juce::JUCEApplicationBase* juce_CreateApplication(); // JUCE's standalone app, defined by the plug-in client

int main (int argc, char* argv[])
{
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            std::cerr << "Braidmix: no display to show the window on (set DISPLAY to a running X server)" << std::endl;
            return 1;
        }
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
