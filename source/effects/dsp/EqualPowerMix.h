#pragma once

// The processor's dry/wet mix at the end of the chain. Single precision, like the buffers it
// works on: host sessions depend on the output staying the same sample for sample.

namespace Braidmix::dsp
{

/**
    Equal-power crossfade from dry (mix 0) to wet (mix 1). Each gain is a polynomial cosine,
    1 - 0.4967 a² + 0.03705 a⁴ ≈ cos (a), with a = π/2 · mix for the dry gain and π/2 · (1 - mix)
    for the wet one, so dry² + wet² stays within a fraction of a percent of 1 and the middle is
    3 dB down on each side. The angles are worked out in double precision and rounded to float.
*/
inline float equalPowerMix (float dry, float wet, float mix) noexcept
{
    constexpr double halfPi = 1.5707963267948966;
    const auto a = static_cast<float> (halfPi * static_cast<double> (mix));
    const auto b = static_cast<float> (halfPi * (1.0 - static_cast<double> (mix)));
    const auto aa = a * a;
    const auto bb = b * b;
    const auto dryGain = (0.03705f * aa - 0.4967f) * aa + 1.0f;
    const auto wetGain = (0.03705f * bb - 0.4967f) * bb + 1.0f;
    return dryGain * dry + wetGain * wet;
}

} // namespace Braidmix::dsp
