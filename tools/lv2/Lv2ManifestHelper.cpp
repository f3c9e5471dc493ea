// JUCE's LV2 build step loads the freshly built plug-in and asks it for its manifest. Constructing
// the processor creates the preset folders and writes the preferences file, so this wrapper runs
// JUCE's own manifest program with a throwaway application-data folder: a build never touches the
// folders of the person or CI machine that builds it.
//
// It then mends what JUCE writes, so that the bundle validates cleanly:
// - dsp.ttl: the plug-in is also declared a doap:Project, the class the doap properties describe;
// - ui.ttl: ui:noUserResize (a feature) is not extension data, and opts:interface (extension data)
//   is not an optional feature;
// - manifest.ttl: JUCE's single "program" preset names a property no schema defines; the factory
//   presets take its place (presets.ttl, written by braidmix_preset_tool).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

int juceLv2TurtleDump (int argc, const char** argv); // JUCE's program, its main renamed by CMake

namespace
{
namespace fs = std::filesystem;

std::string readFile (const fs::path& path)
{
    std::ifstream in (path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeFile (const fs::path& path, const std::string& text)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool> (out.flush());
}

/** Replaces the one occurrence of what; false (and the text unchanged) when it is not there. */
bool replaceOnce (std::string& text, const std::string& what, const std::string& with)
{
    const auto at = text.find (what);
    if (at == std::string::npos)
        return false;
    text.replace (at, what.size(), with);
    return true;
}

/** Drops every statement (a paragraph ending in " .") that declares a preset. */
std::string withoutPresets (const std::string& manifest)
{
    std::string kept;
    std::size_t start = 0;
    while (start < manifest.size())
    {
        auto end = manifest.find ("\n\n", start);
        end = end == std::string::npos ? manifest.size() : end + 2;
        const auto paragraph = manifest.substr (start, end - start);
        if (paragraph.find ("a pset:Preset") == std::string::npos)
            kept += paragraph;
        start = end;
    }
    return kept;
}

bool mendBundle (const fs::path& bundle)
{
    auto dsp = readFile (bundle / "dsp.ttl");
    auto ui = readFile (bundle / "ui.ttl");
    auto manifest = readFile (bundle / "manifest.ttl");

    const bool mended = replaceOnce (dsp, "\ta lv2:Plugin ;\n", "\ta lv2:Plugin , doap:Project ;\n")
                        && replaceOnce (ui, "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n",
                                        "\t\topts:interface ,\n\t\tui:resize ;\n")
                        && replaceOnce (ui, "\t\topts:interface ,\n\t\topts:options ;\n", "\t\topts:options ;\n");
    if (! mended)
        return false; // JUCE writes something else now: better a failed build than a wrong bundle

    manifest = withoutPresets (manifest);

    // The host preset files are made before the bundle is linked: without them the bundle is wrong.
    const fs::path presets (BRAIDMIX_LV2_PRESETS_DIR);
    std::error_code error;
    fs::copy_file (presets / "presets.ttl", bundle / "presets.ttl", fs::copy_options::overwrite_existing, error);
    if (error)
        return false;
    manifest += readFile (presets / "manifest-presets.ttl");

    return writeFile (bundle / "dsp.ttl", dsp) && writeFile (bundle / "ui.ttl", ui)
           && writeFile (bundle / "manifest.ttl", manifest);
}
} // namespace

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

    auto result = juceLv2TurtleDump (argc, argv);
    std::filesystem::remove_all (home, error);

    if (result == 0 && argc > 1 && ! mendBundle (std::filesystem::path (argv[1]).parent_path()))
        result = 1;
    return result;
}
