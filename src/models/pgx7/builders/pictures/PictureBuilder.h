// Makes pictures of what is not text in the root block. Frames and large objects are the seeds; two merge passes grow
// them, the first over what they touch and the second over what lies near; bad results are taken apart again.
#pragma once

#include "models/pgx7/builders/MergeRules.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>

#include <optional>

namespace Pgx7 {

struct CImageSourceObjects;

// The defaults follow the working resolution.
struct CPictureBuilderParams {
    // How far a pass reaches, and the share of a long line that may stick out beyond a picture that takes it.
    int FirstPassDistance = 0;
    int SecondPassDistance;
    rational FirstPassRatio{ 1, 4 };
    rational SecondPassRatio{ 1, 2 };
    // Of a seed.
    int MinHeight;
    int MinWidth;
    // Of the page's text.
    int LineHeight;
    int Interline;
    // The good text that a merge may newly cover: a share of the area gained, and a multiple of the text covered so
    // far.
    rational ParasiteGrowthRatio{ 1, 4 };
    rational ParasiteAllowanceRatio{ 3, 2 };

    CPictureBuilderParams();
};

class CPictureBuilder : private CMergeRules {
public:
    // Borrows the lists. What is taken out of the block is appended to `pageObjects`.
    CPictureBuilder(const CImageSourceObjects& sourceObjects, CImageObjectList& objects, CImageObjectList& separators,
        CImageObjectList& pageObjects, const CPictureBuilderParams& params);

    void Build();

private:
    // How much text a picture covers, and how much of that is in large pieces.
    struct CParasiteText {
        int64_t All = 0;
        int64_t Big = 0;
    };

    const int resolution;
    const int64_t squareInch;
    const CImageSourceObjects& sourceObjects;
    CImageObjectList& objects;
    CImageObjectList& separators;
    CImageObjectList& pageObjects;
    const CPictureBuilderParams params;
    int passDistance = 0;
    rational passRatio;
    // What the merge under trial would give, if it has been worked out.
    mutable std::unique_ptr<CImageObject> preparedMerge;
    // The rectangles of the block's objects while a merge pass runs, kept in step with the list as merges change it.
    mutable std::optional<Paginax::CRectangularObjectsMap<const CImageObject>> objectsMap;

    // Stages
    CArray<CSRect> findBoxes() const;
    bool isTextBox(const CSRect& box) const;
    bool isInsideTableOrChart(const CSRect& rect) const;
    bool isBackgroundOfText(const CImageObject& picture) const;
    void runMergePass(int distance, rational ratio);

    // The merge rules
    bool CanMerge(const CImageObject* object) const override;
    bool TryToMerge(CImageObject*& current, CImageObject* other) const override;
    bool CanGoForward(const CImageObject* current, const CImageObject* next) const override;
    bool CanGoBackward(const CImageObject*, const CImageObject*) const override { return true; }
    bool shouldMerge(CImageObject& picture, CImageObject& other) const;
    bool areNear(CImageObject& picture, CImageObject& other, bool isStrict) const;
    bool isStrayLine(const CImageObject& picture, const CImageObject& other) const;
    bool checkMergeOnTextObjects(CImageObject& picture, CImageObject& other) const;
    int64_t totalParasiteArea(const CImageObject& picture) const;
    bool isVeryBadTextObject(const CImageObject& object) const;
    bool isBadTextObject(const CImageObject& object) const;

    // Filters
    void deleteInvertedTextBack();
    bool isInvertedTextBack(const CImageObject& picture) const;
    void cleanInvertedTextBack(const CImageObject& picture);
    void filterBoxPictures(const CArray<CSRect>& boxes, CImageObjectList& backup);
    void unbuildBadBoxPictures(CImageObjectList& bad, CImageObjectList& backup);
    void filterPictures(CImageObjectList& list);
    bool isPictureBad(const CImageObject& picture) const;
    CParasiteText parasiteTextArea(const CImageObject& picture) const;
    void unbuildBadPictures(CImageObjectList& bad);
    void mergePicturesFromPrevPass(CImageObjectList& previous);
    void cleanPictures();
    CImageObject* cleanPicture(CImageObject* picture);
    bool isTextOfPicture(const CImageObject& text, const CImageObject& picture) const;
};

} // namespace Pgx7
