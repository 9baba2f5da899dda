// How the points of an image move when it is transformed.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Object.h>

namespace Image {

// Pixel (x, y) is the square from (x, y) to (x + 1, y + 1).
struct CRealPoint {
    double X = 0;
    double Y = 0;
};

// x' = XX x + XY y + DX, y' = YX x + YY y + DY. The identity by default.
struct CAffineTransform {
    double XX = 1, XY = 0, DX = 0;
    double YX = 0, YY = 1, DY = 0;

    static CAffineTransform Shift(double dx, double dy) { return { 1, 0, dx, 0, 1, dy }; }
    static CAffineTransform Scale(double x, double y) { return { x, 0, 0, 0, y, 0 }; }
    // Clockwise about the origin, y pointing down.
    static CAffineTransform Rotation(double degrees);

    CRealPoint Apply(CRealPoint point) const;
    // The smallest rectangle that holds the moved one.
    Vexo::CRect Apply(const Vexo::CRect& rect) const;
    // This transform followed by another.
    CAffineTransform Then(const CAffineTransform& next) const;
    CAffineTransform Inverse() const;
};

// Given to a series of transformations, it gathers what each of them does to the coordinates.
// Created by the name "Image.CompoundCoordinatesConverter".
class ICompoundCoordinatesConverter : public virtual Vexo::IObject {
public:
    virtual void AddStep(const CAffineTransform& step) = 0;
    // From the first image of the series to the last.
    virtual CAffineTransform GetTransform() const = 0;
};

Vexo::CPtr<ICompoundCoordinatesConverter> CreateCoordinatesConverter();

} // namespace Image
