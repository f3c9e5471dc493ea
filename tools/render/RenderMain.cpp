// braidmix-render: runs an audio file through the plug-in's own processor, offline.

#include "Listings.h"
#include "OutputFile.h"
#include "RenderLoop.h"
#include "RenderOptions.h"

#include <juce_events/juce_events.h>

#include <iostream>

using namespace Braidmix::tools;

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = parseRenderArguments (args);
    if (! parsed.options)
    {
        std::cerr << "braidmix-render: " << parsed.error << "\n\n"
                  << renderUsage();
        return 2;
    }
    const auto& options = *parsed.options;

    try
    {
        if (options.showHelp)
            std::cout << renderUsage();
        if (options.showVersion)
            std::cout << "braidmix-render " << BRAIDMIX_VERSION << std::endl;
        if (options.listEffects)
            listEffects();
        if (options.listParameters)
            listParameters();
        if (options.listPresets)
            listPresets();
        if (options.onlyLists())
            return 0;

        juce::ScopedJuceInitialiser_GUI juce;
        return render (options);
    }
    catch (const ToolError& e)
    {
        std::cerr << "braidmix-render: " << e.what() << std::endl;
    }
    catch (const std::bad_alloc&)
    {
        std::cerr << "braidmix-render: out of memory" << std::endl;
    }
    catch (const std::exception& e)
    {
        std::cerr << "braidmix-render: unexpected error: " << e.what() << std::endl;
    }
    catch (...)
    {
        std::cerr << "braidmix-render: unexpected error" << std::endl;
    }
    return 1;
}
