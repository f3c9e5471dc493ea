#pragma once

namespace Braidmix::dsp
{

/** One block's channels as a module's perform() receives them: inputs L, R, X, Y and outputs
    L, R. Unpacked in one line, `const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of
    (inputs, outputs);`, after beginBlock() has checked that none is missing. */
struct StereoBlock
{
    const double* inL;
    const double* inR;
    const double* inX;
    const double* inY;
    double* outL;
    double* outR;

    static StereoBlock of (double* const inputs[4], double* const outputs[2]) noexcept
    {
        return { inputs[0], inputs[1], inputs[2], inputs[3], outputs[0], outputs[1] };
    }
};

} // namespace Braidmix::dsp
