#include "HalfbandFir.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    /** The modified Bessel function of the first kind, order 0, by its power series; the terms
        fall fast enough for the betas a window uses. */
    double besselI0 (double x) noexcept
    {
        double sum = 1.0, term = 1.0;
        const auto quarterSquare = x * x * 0.25;
        for (int k = 1; k < 64 && term > sum * 1.0e-17; ++k)
        {
            term *= quarterSquare / ((double) k * (double) k);
            sum += term;
        }
        return sum;
    }
} // namespace

void designHalfband (double* side, int K, double beta) noexcept
{
    // The window reaches zero one tap beyond the outermost non-zero tap (2K - 1 from the centre),
    // so the outermost taps still carry weight.
    const auto halfWidth = 2.0 * K;
    const auto pi = 3.141592653589793;
    double total = 0.0;
    for (int i = 0; i < K; ++i)
    {
        const auto d = 2.0 * i + 1.0;
        const auto ratio = d / halfWidth;
        const auto window = besselI0 (beta * std::sqrt (1.0 - ratio * ratio)) / besselI0 (beta);
        const auto sinc = ((i % 2) == 0 ? 1.0 : -1.0) / (pi * d); // sin (pi d / 2) / (pi d)
        side[i] = sinc * window;
        total += side[i];
    }

    // The side taps come in pairs and the centre is 1/2: the pairs must add up to 1/2 for unity gain.
    for (int i = 0; i < K; ++i)
        side[i] *= 0.25 / total;
}

} // namespace Braidmix::dsp
