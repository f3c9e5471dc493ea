#pragma once

#include <atomic>

namespace Braidmix
{

/** Live values of one sequence (X or Y) of one slot, as the parameters hold them. */
struct SequencerParameterSet
{
    const std::atomic<float>* active = nullptr;
    const std::atomic<float>* divisions = nullptr;
    const std::atomic<float>* steps = nullptr;
    const std::atomic<float>* direction = nullptr;
};

} // namespace Braidmix
