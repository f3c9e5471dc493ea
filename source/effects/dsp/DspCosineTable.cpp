/*
 * Fills the cosine table with exactly one period of cosine, sampled at equal steps across its
 * frames.
 */
#include "DspCosineTable.h"

#include <cmath>

namespace Braidmix::dsp
{

DspCosineTable::DspCosineTable()
{
    data.resizeTable (defaultSize);
    // Divides by data.frames rather than defaultSize, so a table that fell back to 512 frames
    // still holds one full period.
    for (int j = 0; j < data.frames; ++j)
        data.samples[j] = std::cos (static_cast<double> (j) * 3.141592653589793 * 2.0 / static_cast<double> (data.frames));
}

} // namespace Braidmix::dsp
