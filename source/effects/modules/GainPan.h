#pragma once

#include "effects/dsp/Glide.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readout in the effect's own units, from the same curves as its DSP. */
std::string panAmpGainReadout (double control);

/** Balance and gain: X pans with a linear law on each side of the centre, Y sets a gain of
    0..1.5 along Y^1.5. Both glide in from 0, so the effect starts silent and hard left. */
struct GainPanState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "PAN AMP",
        followsTempo,
        "stereo position: linear pan on each side of the centre (60 ms glide)",
        "gain, 0 to 1.5 along Y^1.5 (60 ms glide)",
        "BALANCE",
        "GAIN",
        readout::plain,
        panAmpGainReadout,
        "This processor alters the stereo position of the signal on the X axis and its amplitude on the Y axis. "
        "The values are interpolated for smooth changes.",
        0,
        1,
    };

    /** No tail: gain and pan only: nothing of the input is kept. */
    static double tailSeconds (const TailSettings&) noexcept { return 0.0; }

    double pan = 0.0; // smoothed X
    double amp = 0.0; // smoothed Y

    // Settled controls cost nothing: the gain curve is kept for the last smoothed amp, and the
    // glides stop stepping once they rest (see slideUntilResting).
    Memo<double> gainCurve;
    double panResting = notYetComputed, ampResting = notYetComputed;

    GainPanState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    /** The definition of perform(): the plain in-order loop. perform() skips what settled
        controls leave unchanged and scales a block at rest in one pass, and matches this bit for
        bit. */
    int performReference (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
