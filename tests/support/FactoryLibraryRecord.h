#pragma once

#include "core/FactoryPresetSeeder.h"
#include "core/PreferencesFile.h"

namespace braidmix_test
{

/**
    Writes the preferences of a user for whom the factory library was seeded already: new
    instances write no preset and, with an empty preset folder, start at the parameters' defaults.
    A user's first instance seeds the library and starts on "Dubbed1"; tests that need the
    defaults start from this state instead.
*/
inline void recordFactoryLibraryAsSeeded()
{
    const auto preferences = Braidmix::PreferencesFile::open();
    preferences->setValue (Braidmix::FactoryPresetSeeder::versionKey, Braidmix::FactoryLibrary::version());
    preferences->saveIfNeeded();
}

} // namespace braidmix_test
