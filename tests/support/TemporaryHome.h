#pragma once

#include <juce_core/juce_core.h>

namespace braidmix_test
{

/** True when the user's folders lie in the temporary home the test entry point made (TestMain.cpp):
    a fixture that clears preset folders checks it first, so a test started some other way never
    touches the real user's files. */
inline bool inTemporaryHome()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getFullPathName()
        .contains ("braidmix-test-home");
}

} // namespace braidmix_test
