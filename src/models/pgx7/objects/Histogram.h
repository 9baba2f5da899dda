// An integer histogram that owns its cells. All ranges are inclusive; positions outside the histogram read as 0.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Rational.h>

#include <algorithm>
#include <span>

namespace Pgx7 {

class CHistogram {
public:
    // Zeroed, with one cell at least.
    CHistogram(int min, int max);

    int Lowest() const { return lowest; }
    int Highest() const { return lowest + SizeOf(cells) - 1; }
    int Value(int position) const { return position < lowest || position > Highest() ? 0 : cells[position - lowest]; }
    int operator[](int position) const { return Value(position); }
    // The position must lie in the range.
    int& Cell(int position) { return At(cells, position - lowest); }
    // The nearest cell to a position that may lie outside.
    int& ClampedCell(int position) { return cells[std::clamp(position, lowest, Highest()) - lowest]; }

    void Add(const CHistogram& other);
    void Set(int from, int to, int value);
    void Reset();

    int64_t Sum(int from, int to) const;
    // Of the position. Without any counts the mean is the rounded middle of the range.
    int Mean(int from, int to) const;
    double DoubleMean(int from, int to) const;
    double DoubleDisp(int from, int to) const;
    int Disp(int from, int to) const;
    void CalcMoments(int& m0, int& m1, int origin, int from, int to) const;
    void CalcMoments(int& m0, int& m1, int& m2, int origin, int from, int to) const;
    // In bits, with a minus sign.
    double Entropy() const;

    // The position of an extremum within the histogram; the clipped start for an empty range.
    int LeftMin(int from, int to) const;
    int LeftMax(int from, int to) const;
    int RightMin(int from, int to) const;
    int RightMax(int from, int to) const;
    // The middle of the longest plateau of the minimum, and of the first plateau of the maximum.
    int FastMin(int from, int to) const;
    int FastMax(int from, int to) const;
    // The plateau of the first inner extremum.
    bool LocalMin(int& left, int& right, int from, int to) const;
    bool LocalMax(int& left, int& right, int from, int to) const;

    // Pass the cells equal to, at most (LE) or at least (GE) the value; to + 1 when all pass.
    int Scan(int from, int to, int value) const;
    int ScanLE(int from, int to, int value) const;
    int ScanGE(int from, int to, int value) const;
    // The same downward from `to`; from - 1 when all pass.
    int ReverseScan(int from, int to, int value) const;
    int ReverseScanLE(int from, int to, int value) const;
    int ReverseScanGE(int from, int to, int value) const;
    // The same on slopes, a cell less its left neighbour; the last cell reached.
    int ScanSlopeLE(int from, int to, int value) const;
    int ScanSlopeGE(int from, int to, int value) const;
    int ReverseScanSlopeLE(int from, int to, int value) const;
    int ReverseScanSlopeGE(int from, int to, int value) const;

    // Running sums.
    void Integrate(int from, int to);
    // Over three cells: the median, and the weights 1, 2, 1.
    void MedianFilter();
    void CosinusFilter();
    void Scale(rational factor);

private:
    int lowest;
    CArray<int> cells;

    std::span<const int> clipped(int from, int to) const;
    std::span<int> clipped(int from, int to);
    int64_t moment(int power, int origin, int from, int to) const;
    template<class Better>
    int findBest(int from, int to, Better isBetter) const;
    template<class Beyond>
    bool findLocal(int& left, int& right, int from, int to, Beyond isBeyond) const;
};

} // namespace Pgx7
