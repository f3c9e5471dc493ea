// JUCE's LV2 build step loads the freshly built plug-in and asks it for its manifest. Constructing
// the processor creates the preset folders and writes the preferences file, so this wrapper runs
// JUCE's own manifest program with a throwaway application-data folder: a build never touches the
// folders of the person or CI machine that builds it.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int juceLv2TurtleDump (int argc, const char** argv); // JUCE's program, its main renamed by CMake

int main (int argc, const char** argv)
{
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path (error) / "braidmix-lv2-home-XXXXXX").string();
    const char* home = mkdtemp (pattern.data());
    if (home == nullptr)
        return 1;

    // JUCE finds the application-data folder through XDG_CONFIG_HOME, else through HOME.
    setenv ("HOME", home, 1);
    setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);

    const auto result = juceLv2TurtleDump (argc, argv);
    std::filesystem::remove_all (home, error);
    return result;
}
