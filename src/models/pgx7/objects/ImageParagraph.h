// A paragraph: its children are its lines, and it keeps running means of their height and pitch.
//
// A paragraph that takes in a higher object of a list takes that object's place, so that the list stays in order.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

namespace Pgx7 {

class CImageParagraph : public CDerivedFromImageObject {
public:
    int MeanLineHeight = 0;
    // From centre to centre.
    int MeanInterline = 0;
    // How many lines the means are taken over.
    int LineCount = 0;

    CImageParagraph();
    // The upper line comes first; the interline is the distance of their centres.
    CImageParagraph(std::unique_ptr<CImageObject> first, std::unique_ptr<CImageObject> second);
    // A paragraph of two lines that lie in a list. It stands in their place, and the list owns it.
    static CImageParagraph* CreateInPlace(CImageObject* first, CImageObject* second, int interline);
    // An empty paragraph just before an object of a list, ready to take it in.
    static CImageParagraph* CreateBefore(CImageObject* object);

    // Only the first fragment sets the means. The forms with a plain pointer take an object out of its list; a
    // paragraph that is in no list itself stays with its owner.
    void AddFragment(std::unique_ptr<CImageObject> fragment);
    void AddFragment(CImageObject* fragment);
    // The same, and the means take in the line's height and the given distance.
    void AddLine(std::unique_ptr<CImageObject> line, int interline);
    void AddLine(CImageObject* line, int interline);
    // A line below the last one. The means stay when the two share a row.
    void AddNextLine(std::unique_ptr<CImageObject> line);
    // Takes over the lines of the other and destroys it.
    void AddParagraph(std::unique_ptr<CImageParagraph> other);
    void AddParagraph(CImageParagraph* other);

    // A plain object, if the paragraph bit has been taken from it.
    std::unique_ptr<CImageObject> MakeCopy(bool transpose = false) const override;

private:
    void takePlaceIfLower(CImageObject& other);
    void append(std::unique_ptr<CImageObject> line);
    void countLine(int height, int interline);
};

// The mean line height of a paragraph, the height of anything else.
int LineHeightOf(const CImageObject* object);
// The line height by which two objects are judged together.
int lineHeight(const CImageObject* first, const CImageObject* second);

} // namespace Pgx7
