// Finds the gutters of a block: the tall white channels between its text lines that have text alongside.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

namespace Pgx7 {

class CRXYCBlock;

class CWhiteSeparatorExtractor {
public:
    // Local: the block is a finished leaf, not the whole area.
    CWhiteSeparatorExtractor(const CRXYCBlock* block, bool local);

    // Appends white vertical separators. Call it once.
    void Extract(CImageObjectList& separators);

private:
    // Text lines and obstacles, relative to the corner of their bounding rectangle.
    CImageObjectList objects;
    CSRect rect;
    int lineHeight = 0;
    int interline = 0;
    int spaceWidth = 0;
    const bool local;

    int linePitch() const { return lineHeight + interline; }
    int minSeparatorHeight() const;
    void buildLines(const CRXYCBlock& block);
    bool isUsefulText(const CImageObject& object) const;
    void addObstacles(const CImageObjectList& separators);
    void extractSeparators(CImageObjectList& separators);
    void prefilterBad(CImageObjectList& areas) const;
    void buildMore(CImageObjectList& areas) const;
    void filterSeparators(CImageObjectList& separators) const;
    void filterBad1(CImageObjectList& separators) const;
    void filterExtruding(CImageObjectList& separators) const;
    void filterBad2(CImageObjectList& separators) const;
    void filterStandalone(CImageObjectList& separators) const;
    bool hasTextAlongside(const CImageObject& separator, const CImageObject* firstObject) const;
};

} // namespace Pgx7
