#include "EffectCatalogue.h"

#include "EffectTable.h"

#include <algorithm>

namespace Braidmix
{

namespace
{
    struct CatalogueRow
    {
        int column, row;
        const char* description;
    };

    // By effect type index; the names come from the effect table so the two can never disagree.
    const CatalogueRow catalogueRows[numEffectTypes] = {
        { 0, 0, "A dummy processor that lets the signal pass through." },
        { 0, 1, "This processor alters the stereo position of the signal on the X axis and its amplitude on the Y axis. "
                "The values are interpolated for smooth changes." },
        { 2, 0, "A tempo-synced ping pong delay.\nThe X axis controls the delay time while the Y axis controls the "
                "effect depth." },
        { 2, 1, "A metalizer effect with feedback damping.\nThe X axis controls the delay time while the Y axis "
                "controls the effect depth." },
        { 4, 2, "A nasty saturated ring-modulator based on a phase distortion oscillator.\nThe X axis controls the "
                "oscillator frequency while the Y axis controls the effect depth." },
        { 3, 0, "A chorus effect.\nThe X axis controls the modulation rate while the Y axis controls the feedback." },
        { 5, 1, "This effect loops small chunks of its input.\nThe X axis controls the chunk size, proportional to the "
                "tempo, while the Y axis controls the effect depth." },
        { 0, 2, "A classic single band Equalizer peak filter. This effect boosts the amplitude at the cutoff "
                "frequency.\nThe X axis controls the cutoff frequency of the filter and the Y axis controls the peak "
                "gain and Q at the cutoff frequency." },
        { 0, 3, "A classic single band Equalizer notch filter. This effect attenuates the amplitude at the cutoff "
                "frequency.\nThe X axis controls the cutoff frequency of the filter and the Y axis controls the gain "
                "and Q at the cutoff frequency (lower values attenuate the amplitude)." },
        { 1, 0, "A resonant lowpass filter : the frequencies above the cutoff frequency are attenuated.\nThe X axis "
                "controls the cutoff frequency while the Y axis controls the resonance." },
        { 1, 1, "A resonant highpass filter : the frequencies below the cutoff frequency are attenuated.\nThe X axis "
                "controls the cutoff frequency while the Y axis controls the resonance." },
        { 1, 2, "A resonant bandpass filter : it emphasizes the frequencies around the cutoff frequency while lowering "
                "the others.\nThe X axis controls the cutoff frequency while the Y axis controls the resonance." },
        { 1, 3, "A resonant lowpass filter with a much more agressive sound than the regular LPF : the frequencies "
                "above the cutoff frequency are attenuated.\nThe X axis controls the cutoff frequency while the Y "
                "axis controls the resonance." },
        { 2, 2, "A tempo-synced delay with a some pitch-shifting in the feedback path.\nThe X axis controls the delay "
                "time while the Y axis controls the effect depth." },
        { 4, 3, "This processor applies bit crushing and samplerate reduction to the signal.\nThe X axis controls the "
                "samplerate reduction amount while the Y axis controls the bit depth." },
        { 2, 3, "A reverberation effect.\nThe X axis controls the reverberation time while the Y axis controls the "
                "effect mix." },
        { 5, 0, "A simple pitch-shifter.\nThe X axis controls the pitch in the range -12 to +12 semitones while the Y "
                "axis controls the effect mix." },
        { 3, 2, "This processor applies ring-modulation to the signal.\nThe X axis controls the modulation oscillator "
                "frequency while the Y axis controls the effect mix." },
        { 3, 1, "A phase shifter.\nThe X axis controls the frequency while the Y axis controls the feedback." },
        { 4, 0, "A regular saturation effect.\nThe X axis controls the drive amount while the Y axis controls the "
                "effect mix." },
        { 4, 1, "A foldover distortion.\nThe X axis controls the drive amount while the Y axis controls the effect "
                "mix." },
        { 5, 2, "This processor keeps only the transients of the input signal.\nThe X axis controls the envelope "
                "release time while the Y axis controls the detection sensitivity.\nThis effect works best on "
                "percussive sounds." },
        { 3, 3, "A formant filter.\nThe X axis sets the vowel while the Y axis controls the bandwidth." },
        { 5, 3, "A weird frequency mangler.\nThe X axis controls the fundamental frequency while the Y axis controls "
                "the delay times." },
    };

    const juce::uint32 columnArgb[] = { 0xFF4BC89A, 0xFF96CA30, 0xFFCCB51F, 0xFFC67624, 0xFFD8504D, 0xFFDD42C2 };
} // namespace

EffectCatalogue::EffectCatalogue()
{
    for (auto argb : columnArgb)
        columnColours.emplace_back (argb);

    for (int index = 0; index < numEffectTypes; ++index)
    {
        const auto& row = catalogueRows[index];
        EffectInfo info { effectTable[(size_t) index].displayName, row.column, row.row, {} };
        info.description = juce::CharPointer_UTF8 (row.description);
        entries.push_back (std::move (info));
    }

    grid.resize (columnColours.size());
    std::vector<int> counts (columnColours.size(), 0);
    for (const auto& e : entries)
        ++counts[(size_t) e.column];
    for (size_t c = 0; c < grid.size(); ++c)
        grid[c].assign ((size_t) counts[c], 0);
    maxRows = *std::max_element (counts.begin(), counts.end());

    for (int index = 0; index < numEffectTypes; ++index)
        grid[(size_t) entries[(size_t) index].column][(size_t) entries[(size_t) index].row] = index;
}

} // namespace Braidmix
