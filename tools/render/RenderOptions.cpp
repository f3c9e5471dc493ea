/*
 * Turns a braidmix-render command line into a RenderOptions value, checking each option's argument
 * as it is read, and supplies the help text and a strict number parser. parseRenderArguments walks
 * the arguments once, from left to right. Options that take a value consume the argument after
 * them. The first bad argument ends the parse with a message and no options. The numeric options
 * go through parseNumber, which checks the shape of the whole text before converting it, so text
 * that is only partly a number, or a value that is not finite, is refused. A repeated option
 * overwrites its earlier value, except --set, which appends.
 */
#include "RenderOptions.h"

namespace Braidmix::tools
{

// The ranges quoted in this text (tempo 20 to 999, block 1 to 65536) are the ones
// parseRenderArguments enforces.
juce::String renderUsage()
{
    return "usage: braidmix-render [INPUT] [options]\n"
           "       braidmix-render --list-presets | --list-params | --list-effects | --version\n"
           "\n"
           "Runs an audio file (WAV or AIFF, mono or stereo, any sample rate) through Braidmix, offline,\n"
           "starting with the gains and the mix already at their settings. Without INPUT the demo loop\n"
           "is rendered.\n"
           "\n"
           "Output\n"
           "  -o, --output FILE     where to write (default: INPUT-braidmix.wav, or braidmix-demo.wav).\n"
           "                        .wav writes WAV, .aif or .aiff writes AIFF; other extensions are\n"
           "                        refused. \"-\" or /dev/stdout writes to the standard output, /dev/null\n"
           "                        renders without keeping anything, a named pipe is written as it is,\n"
           "                        a symbolic link is followed to the file it points to\n"
           "      --float           32-bit float WAV instead of 24-bit PCM (nothing clips)\n"
           "  -f, --force           replace a read-only output file\n"
           "  -q, --quiet           no progress bar\n"
           "\n"
           "Sound\n"
           "  -p, --preset NAME     a preset by name (any case; see --list-presets), or a .brxp file\n"
           "  -s, --state FILE      a saved host state to start from (applied before the preset)\n"
           "      --set ID=VALUE    set a parameter in its own units or by its value text, e.g.\n"
           "                        --set Dry_Wet=50, --set bypass_2=ON, --set fx_type_ctl_0=LPF\n"
           "                        (repeatable; see --list-params and --list-effects)\n"
           "  -t, --tempo BPM       host tempo, 20 to 999 (default 120, or the MIDI file's own)\n"
           "  -b, --block N         block size in samples, 1 to 65536 (default 512)\n"
           "      --tail SECONDS    keep rendering this long after the input ends (default 0)\n"
           "      --quality Q       standard (the exact sound, the default) or high (the distortions\n"
           "                        oversampled, without aliasing; slower). Without it, a --state file\n"
           "                        saved in High renders in High. The output is lined up with the\n"
           "                        input in both\n"
           "\n"
           "MIDI\n"
           "  -m, --midi FILE       play a standard MIDI file's notes, program changes and controllers\n"
           "                        into the render at their times: in ticks at --tempo when it is\n"
           "                        given, otherwise through the file's tempo map, which the host tempo\n"
           "                        then follows. Events after the render's end are not played\n"
           "      --set-trigger host|note|gate\n"
           "                        what starts the step sequencers: the host's position (host), every\n"
           "                        note-on (note), or held notes, with the pads while none is (gate).\n"
           "                        Default: as the state has it, otherwise host\n"
           "\n"
           "Information\n"
           "      --list-presets    the factory and user presets, with their folders\n"
           "      --list-params     every parameter: ID, name, range, default and value texts\n"
           "      --list-effects    the effect types by number and name\n"
           "      --version         the version of braidmix-render\n"
           "  -h, --help            this text\n"
           "\n"
           "Exit status: 0 rendered (warnings go to the error stream), 1 the render failed,\n"
           "2 the command line is wrong.\n";
}

std::optional<double> parseNumber (const juce::String& text)
{
    // The shape is checked by hand first, so the conversion at the end only ever sees text that is
    // wholly a number.
    const auto t = text.trim();
    auto p = t.getCharPointer();
    // Advances the shared pointer p past a run of digits and returns how many it skipped, so each
    // caller learns both the new position and whether any digits were there.
    auto digits = [&] {
        int n = 0;
        while (juce::CharacterFunctions::isDigit (*p))
            ++p, ++n;
        return n;
    };

    if (*p == '+' || *p == '-')
        ++p;
    // Digits are counted on both sides of the point together, so ".5" and "5." pass while a lone
    // "." has zero mantissa digits and is refused.
    auto mantissaDigits = digits();
    if (*p == '.')
    {
        ++p;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return {};
    // An exponent needs at least one digit after its optional sign: "1e+3" passes, "5e" and "5e-"
    // return empty.
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (digits() == 0)
            return {};
    }
    // Any leftover character fails the whole text: for "1-2" the pointer stops at '-' after
    // reading "1".
    if (! p.isEmpty())
        return {};

    const auto value = t.getDoubleValue();
    // Well-formed text can still overflow, as "1e999" does, and this keeps infinity or NaN from
    // reaching the caller.
    if (! std::isfinite (value))
        return {};
    return value;
}

ParseResult parseRenderArguments (const juce::StringArray& args)
{
    RenderOptions o;
    // Read once, so the relative paths for the input, --state and --midi all resolve against the
    // same folder. The output stays a plain string because "-" and device paths are meaningful as
    // typed.
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    // A lone "-" is one character long, so it is not treated as an option and becomes the input
    // path.
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Takes the next argument and advances i so the loop does not read it again as an option.
        // Returns false when the option is the last argument.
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
        else if (a == "--version")
            o.showVersion = true;
        else if (a == "--list-presets")
            o.listPresets = true;
        else if (a == "--list-params")
            o.listParameters = true;
        else if (a == "--list-effects")
            o.listEffects = true;
        else if (a == "--float")
            o.floatOutput = true;
        else if (a == "-f" || a == "--force")
            o.force = true;
        else if (a == "-o" || a == "--output")
        {
            if (! value (v) || v.isEmpty())
                return { {}, "missing file after " + a };
            o.output = v;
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
            // Only the first '=' splits the text, so "a=b=c" gives ID "a" and value "b=c". An
            // empty value after '=' is accepted, and both parts are trimmed.
            if (! value (v) || ! v.containsChar ('=') || v.startsWithChar ('='))
                return { {}, "--set needs ID=VALUE" };
            o.overrides.emplace_back (v.upToFirstOccurrenceOf ("=", false, false).trim(),
                                      v.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (a == "-t" || a == "--tempo")
        {
            // A missing argument becomes nullopt, so it gets the same message as an out-of-range
            // or malformed number.
            const auto bpm = value (v) ? parseNumber (v) : std::nullopt;
            if (! bpm || *bpm < 20.0 || *bpm > 999.0)
                return { {}, "the tempo must be a number from 20 to 999 BPM" };
            o.tempo = *bpm;
            // Recorded separately because tempo always holds a number, and 120 alone cannot show
            // whether it was typed.
            o.tempoGiven = true;
        }
        else if (a == "-m" || a == "--midi")
        {
            if (! value (v) || v.isEmpty())
                return { {}, "missing MIDI file after " + a };
            o.midiFile = cwd.getChildFile (v);
        }
        else if (a == "--set-trigger")
        {
            // Matched regardless of case and stored in lower case, so "NOTE" is kept as "note".
            if (! value (v) || ! juce::StringArray { "host", "note", "gate" }.contains (v.toLowerCase()))
                return { {}, "--set-trigger takes host, note or gate" };
            o.trigger = v.toLowerCase();
        }
        else if (a == "-b" || a == "--block")
        {
            const auto n = value (v) ? parseNumber (v) : std::nullopt;
            // The floor test rejects fractions such as "512.5", while exponent forms such as "1e3"
            // pass as 1000.
            if (! n || *n < 1.0 || *n > 65536.0 || *n != std::floor (*n))
                return { {}, "the block size must be a whole number from 1 to 65536" };
            o.blockSize = (int) *n;
        }
        else if (a == "--tail")
        {
            const auto s = value (v) ? parseNumber (v) : std::nullopt;
            if (! s || *s < 0.0 || *s > 3600.0)
                return { {}, "the tail must be a number from 0 to 3600 seconds" };
            o.tailSeconds = *s;
        }
        else if (a == "--quality")
        {
            // Unlike --set-trigger, this match is case-sensitive, so "High" is refused. Leaving
            // the option out keeps highQuality unset rather than false.
            if (! value (v) || (v != "high" && v != "standard"))
                return { {}, "the quality must be high or standard" };
            o.highQuality = v == "high";
        }
        else if (a.startsWith ("-") && a.length() > 1)
            return { {}, "unknown option " + a };
        else if (o.input == juce::File())
            o.input = cwd.getChildFile (a);
        else
            return { {}, "only one input file, please (" + a + ")" };
    }

    // Success shows as options having a value. The flags that only print something are not checked
    // against each other or against an input here.
    return { o, {} };
}

} // namespace Braidmix::tools
