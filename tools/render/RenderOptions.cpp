#include "RenderOptions.h"

namespace Braidmix::tools
{

juce::String renderUsage()
{
    return "usage: braidmix-render [INPUT] [options]\n"
           "\n"
           "Runs an audio file (WAV or AIFF, mono or stereo, any sample rate) through Braidmix and\n"
           "writes a WAV file. Without INPUT the demo loop is rendered.\n"
           "\n"
           "  -o, --output FILE     output WAV (default: INPUT-braidmix.wav, or braidmix-demo.wav)\n"
           "  -p, --preset NAME     a preset from the preset folder, or a .brxp file\n"
           "  -s, --state FILE      a saved host state to start from (applied before the preset)\n"
           "      --set ID=VALUE    set a parameter in its own units, e.g. --set Dry_Wet=50 (repeatable)\n"
           "  -t, --tempo BPM       host tempo, 20 to 999 (default 120)\n"
           "  -b, --block N         block size in samples, 1 to 65536 (default 512)\n"
           "      --tail SECONDS    keep rendering this long after the input ends (default 0)\n"
           "      --float           write 32-bit float instead of 24-bit PCM\n"
           "  -q, --quiet           no progress bar\n"
           "  -h, --help            this text\n";
}

namespace
{
    bool parseNumber (const juce::String& text, double& value)
    {
        const auto t = text.trim();
        if (t.isEmpty() || ! t.containsOnly ("0123456789.-+eE"))
            return false;
        value = t.getDoubleValue();
        return std::isfinite (value);
    }
} // namespace

ParseResult parseRenderArguments (const juce::StringArray& args)
{
    RenderOptions o;
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        auto value = [&] (juce::String& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        juce::String v;

        if (a == "-h" || a == "--help")
            o.showHelp = true;
        else if (a == "-q" || a == "--quiet")
            o.quiet = true;
        else if (a == "--float")
            o.floatOutput = true;
        else if (a == "-o" || a == "--output")
        {
            if (! value (v))
                return { {}, "missing file after " + a };
            o.output = cwd.getChildFile (v);
        }
        else if (a == "-p" || a == "--preset")
        {
            if (! value (v) || v.isEmpty())
                return { {}, "missing preset after " + a };
            o.preset = v;
        }
        else if (a == "-s" || a == "--state")
        {
            if (! value (v))
                return { {}, "missing file after " + a };
            o.stateFile = cwd.getChildFile (v);
        }
        else if (a == "--set")
        {
            if (! value (v) || ! v.containsChar ('='))
                return { {}, "--set needs ID=VALUE" };
            o.overrides.emplace_back (v.upToFirstOccurrenceOf ("=", false, false).trim(),
                                      v.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (a == "-t" || a == "--tempo")
        {
            double bpm;
            if (! value (v) || ! parseNumber (v, bpm) || bpm < 20.0 || bpm > 999.0)
                return { {}, "the tempo must be a number from 20 to 999 BPM" };
            o.tempo = bpm;
        }
        else if (a == "-b" || a == "--block")
        {
            double n;
            if (! value (v) || ! parseNumber (v, n) || n < 1.0 || n > 65536.0 || n != std::floor (n))
                return { {}, "the block size must be a whole number from 1 to 65536" };
            o.blockSize = (int) n;
        }
        else if (a == "--tail")
        {
            double s;
            if (! value (v) || ! parseNumber (v, s) || s < 0.0 || s > 3600.0)
                return { {}, "the tail must be from 0 to 3600 seconds" };
            o.tailSeconds = s;
        }
        else if (a.startsWith ("-") && a.length() > 1)
            return { {}, "unknown option " + a };
        else if (o.input == juce::File())
            o.input = cwd.getChildFile (a);
        else
            return { {}, "only one input file, please (" + a + ")" };
    }

    return { o, {} };
}

} // namespace Braidmix::tools
