// One column of text: paragraphs, tables, tables of contents, pictures and charts from top to bottom, with what was
// measured on them and how much they look like one well-formed column.
//
// Add the objects and the indented intervals, remove the garbage if wanted, then Update.
#pragma once

#include "elements/paragraphs/ParagraphDocumentModelObject.h"

#include <paginax/platform/image/Region.h>

namespace Paginax {

class IExtractedObjects;
struct CTableOfContentsDocumentModelObjectLine;

class CTextColumnDocumentModelObject : public CDocumentModelObject {
public:
    static CPtr<CTextColumnDocumentModelObject> CreateObject();

    // After any of these three the column needs an update.
    void AddObject(const CDocumentModelObject* object);
    // Rows in which an incut moves that edge of the text, so that paragraphs there say nothing of the margin.
    void AddLeftVertIndentedInterval(CSInterval rows) { addIndentedInterval(leftIndentedIntervals, rows); }
    void AddRightVertIndentedInterval(CSInterval rows) { addIndentedInterval(rightIndentedIntervals, rows); }

    // Drops single lines of no known type that are poor, small or far from the text. Update afterwards.
    // With the flag, small CJK text close to the rest is kept.
    void RemoveGarbageParagraphs(
        const IExtractedObjects* extractedObjects, const IObjectsExtractionParams* params, bool admitSmallText);
    void Update();

    // Null until set.
    const Image::IRegion* GetExtractionRegion() const { return extractionRegion; }
    void SetExtractionRegion(const Image::IRegion* region);
    // Undefined until the first update.
    CQuality GetQuality() const { return quality; }

    // Appends the lines of the paragraphs and of all captions, and sorts that array by base line; and the entries of
    // the tables of contents.
    void AddLinesFromObjects(
        CArray<const CLineDocumentModelObject*>& lines, CArray<CTableOfContentsDocumentModelObjectLine>& entries) const;

    // All below need an updated column. What could not be measured is -1.

    // By their tops.
    const CArray<CPtr<const CDocumentModelObject>>& GetObjects() const;
    // The paragraphs among them.
    CArray<const CParagraphDocumentModelObject*> GetParagraphs() const;
    TAlignment GetAlignment() const { return updated().Alignment; }
    int GetLineHeight() const { return updated().LineHeight; }
    int GetInterlineDistance() const { return updated().InterlineDistance; }
    int GetSpaceWidth() const { return updated().SpaceWidth; }
    // The typical edges and centre of the main text.
    int GetLeftPosition() const { return updated().Left; }
    int GetRightPosition() const { return updated().Right; }
    int GetCenterPosition() const { return updated().Center; }
    int GetMainTextParagraphsCount() const { return updated().MainTextParagraphsCount; }
    int GetMainTextLinesCount() const { return updated().MainTextLinesCount; }

private:
    friend CObjectMaker;
    using CParagraph = CParagraphDocumentModelObject;

    struct CProperties {
        TAlignment Alignment = A_Undefined;
        int LineHeight = -1;
        int InterlineDistance = -1;
        int SpaceWidth = -1;
        int Left = -1;
        int Right = -1;
        int Center = -1;
        int MainTextParagraphsCount = 0;
        int MainTextLinesCount = 0;
    };
    enum TGarbageConfidence { GC_Garbage, GC_Doubtful, GC_Text };

    CArray<CPtr<const CDocumentModelObject>> objects;
    CArray<CSInterval> leftIndentedIntervals;
    CArray<CSInterval> rightIndentedIntervals;
    CPtr<const Image::IRegion> extractionRegion;
    CProperties properties;
    CQuality quality;
    bool isUpdated = false;

    CTextColumnDocumentModelObject();

    const CProperties& updated() const;
    void addIndentedInterval(CArray<CSInterval>& intervals, CSInterval rows);
    CArray<const CParagraph*> paragraphs() const;
    bool isLeftTrusted(const CParagraph& paragraph) const;
    bool isRightTrusted(const CParagraph& paragraph) const;
    bool isCenterTrusted(const CParagraph& paragraph) const
    {
        return isLeftTrusted(paragraph) && isRightTrusted(paragraph);
    }

    void prepare();
    void calculatePositions();
    void calculateTextMeasures();

    TGarbageConfidence garbageConfidence(const CParagraph& paragraph, const IExtractedObjects& extractedObjects,
        const IObjectsExtractionParams& params, bool admitSmallText) const;
    bool isNearOtherObjects(const CParagraph& paragraph) const;

    CQuality calculateQuality() const;
    CQuality calculateParagraphsIndividualQuality() const;
    CQuality calculateParagraphPositionsQuality(const CParagraph& paragraph) const;
    CQuality calculateParagraphsCorrespondenceQuality() const;
};

} // namespace Paginax
