// braidmix_clap_smoke: loads Braidmix.clap through the tests' own small CLAP host (no JUCE) and
// checks it: entry, factory, parameters, state, and a render with automation, modulation and a
// transport. Built natively and for Windows by scripts/windows.sh: the native build renders the
// reference, the Windows build checks the Windows plug-in against it under Wine.
//
//   braidmix_clap_smoke render <Braidmix.clap> <reference.f32>
//   braidmix_clap_smoke check  <Braidmix.clap> <reference.f32>
//
// The last line of a check is "N passed, N failed".

#include "../clap/ClapTestHost.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr uint32_t blockSize = 512;
constexpr int numBlocks = 64;
/** As for the VST3 smoke test: builds of two compilers differ by rounding, a fault by far more. */
constexpr double renderTolerance = 1.0e-5;

int passed = 0, failed = 0;

void expect (bool condition, const std::string& what)
{
    std::cout << (condition ? "  ok    " : "  FAIL  ") << what << std::endl;
    (condition ? passed : failed)++;
}

/** Every parameter set explicitly (so no preset on the machine matters), then a session on top. */
std::vector<float> render (clap_test::TestHost& host)
{
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    std::vector<clap_param_info_t> infos (params->count (host.plugin));
    for (uint32_t i = 0; i < infos.size(); ++i)
        params->get_info (host.plugin, i, &infos[i]);

    std::vector<float> output;
    if (! host.activate (sampleRate, blockSize))
        return output;

    std::vector<float> l (blockSize), r (blockSize);
    clap_test::EventList in, out;
    for (int block = 0; block < numBlocks; ++block)
    {
        in.clear();
        out.clear();
        if (block == 0)
        {
            for (const auto& info : infos)
                in.addParamValue (0, info.id, info.default_value);
            // Slot 1 a tempo-synced delay, slot 2 a low-pass with its X sequenced, slot 3 a reverb.
            const std::pair<int, double> session[] = { { 2, 13.0 }, { 0, 0.4 }, { 1, 0.6 }, { 14, 9.0 }, { 16, 1.0 }, { 17, 8.0 }, { 26, 15.0 }, { 24, 0.5 }, { 74, 70.0 } };
            for (const auto& [index, value] : session)
                in.addParamValue (0, infos[(size_t) index].id, value);
        }
        if (block == 20)
            in.addParamValue (200, infos[0].id, 0.9);
        if (block == 30)
            in.addParamMod (17, infos[24].id, 0.3);
        if (block == 40)
            in.addParamMod (0, infos[24].id, 0.0);

        for (uint32_t i = 0; i < blockSize; ++i)
        {
            const auto t = (double) block * blockSize + i;
            l[i] = (float) (0.5 * std::sin (t * 0.031) * (std::fmod (t, 12000.0) < 3000.0 ? 1.0 : 0.2));
            r[i] = (float) (0.4 * std::sin (t * 0.017));
        }
        const auto transport = clap_test::playingTransport (120.0, (long long) block * blockSize, sampleRate);
        const float* inputs[] = { l.data(), r.data() };
        float* outputs[] = { l.data(), r.data() };
        host.process (inputs, outputs, blockSize, in, out, &transport);
        for (uint32_t i = 0; i < blockSize; ++i)
        {
            output.push_back (l[i]);
            output.push_back (r[i]);
        }
    }
    host.deactivate();
    return output;
}

int usage()
{
    std::cout << "usage: braidmix_clap_smoke render|check <Braidmix.clap> <reference.f32>" << std::endl;
    return 2;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 4)
        return usage();
    const std::string mode = argv[1], path = argv[2], referencePath = argv[3];

    clap_test::TestHost host (path);
    if (mode == "render")
    {
        if (! host.loaded())
        {
            std::cout << "cannot load " << path << std::endl;
            return 1;
        }
        const auto samples = render (host);
        std::ofstream file (referencePath, std::ios::binary);
        file.write (reinterpret_cast<const char*> (samples.data()), (std::streamsize) (samples.size() * sizeof (float)));
        return file.good() && ! samples.empty() ? 0 : 1;
    }
    if (mode != "check")
        return usage();

    expect (host.loaded(), "the entry, the factory and the plug-in load from " + path);
    if (host.loaded())
    {
        const auto& d = *host.plugin->desc;
        expect (std::string (d.name) == "Braidmix" && std::string (d.vendor) == "Quorvane"
                    && std::string (d.version) == "1.3.0",
                "it is Braidmix 1.3.0 by Quorvane (" + std::string (d.id) + ")");

        const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
        clap_param_info_t first {}, last {};
        const auto count = params != nullptr ? params->count (host.plugin) : 0;
        if (count > 0)
        {
            params->get_info (host.plugin, 0, &first);
            params->get_info (host.plugin, count - 1, &last);
        }
        expect (count == 75 && std::string (first.name) == "FX 1 X" && std::string (last.name) == "Dry/Wet",
                "75 parameters, \"FX 1 X\" to \"Dry/Wet\"");

        const auto state = host.saveState();
        expect (! state.empty() && host.loadState (state) && host.saveState() == state,
                "its state (" + std::to_string (state.size()) + " bytes) loads back unchanged");

        const auto samples = render (host);
        std::ifstream file (referencePath, std::ios::binary);
        std::vector<float> reference ((size_t) numBlocks * blockSize * 2);
        file.read (reinterpret_cast<char*> (reference.data()), (std::streamsize) (reference.size() * sizeof (float)));
        const bool haveReference = file.good();

        double largest = 0.0, energy = 0.0;
        bool finite = samples.size() == reference.size();
        for (size_t i = 0; i < samples.size() && i < reference.size(); ++i)
        {
            finite = finite && std::isfinite (samples[i]);
            largest = std::max (largest, (double) std::abs (samples[i] - reference[i]));
            energy += (double) samples[i] * samples[i];
        }
        expect (finite && energy > 10.0, "the render is finite and audible (energy " + std::to_string (energy) + ")");
        char text[64];
        std::snprintf (text, sizeof (text), "%.3g", largest);
        expect (haveReference && largest <= renderTolerance,
                std::string ("the render matches the native one (largest difference ") + text + ")");
    }

    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 ? 0 : 1;
}
