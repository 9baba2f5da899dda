// Numbers for the tests that hold a new way of answering beside the old one on many random small cases.
#pragma once

#include <random>

namespace Paginax {

class CRandomNumbers {
public:
    explicit CRandomNumbers(unsigned seed)
        : random(seed)
    {
    }

    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random); }
    bool OneIn(int count) { return Between(1, count) == 1; }

private:
    std::mt19937 random;
};

} // namespace Paginax
