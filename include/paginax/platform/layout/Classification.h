// Tells pictures from text and from empty paper. IObjectsExtraction::GetClassifier hands out the classifiers.
//
//     calculator.SetFeatureSettings(classifier->FeatureSettings());
//     const auto features = calculator.Calculate(region);
//     const CQuality quality = classifier->EstimateQuality(classifier->CreateTarget(OC_Picture), *features);
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Object.h>
#include <paginax/platform/objects/Quality.h>

namespace Image {
class IImage;
class IRegion;
} // namespace Image

namespace Paginax {

class IGradientImages;
class IObjectsExtractionParams;

enum TClassifierType : int {
    CLT_General = 0, // a picture against anything else, blank paper and dark margins above all
    CLT_AgainstText = 1,
};

enum TObjectClass : int {
    OC_Background = 0,
    OC_Text = 1,
    OC_Picture = 2,
};

// The two settings under which a classifier expects its features to be measured. In points.
struct CFeatureSettings {
    int CellSize = 0;
    int MaxLetterSize = 0;
};

// The region is cut into square cells, each of which shows one thing. The four shares are of all cells.
class CObjectFeatures : public CFastObject {
public:
    double TextShare = 0; // letters that stand in a row
    double GraphicsShare = 0; // strokes, outlines and halftone
    double ToneShare = 0; // changing greys
    double SolidShare = 0; // flat ink
    // How much the region lies like the dark margin of a scan: 1 for a narrow strip along the page's edge.
    double MarginLikeness = 0;
};

class CFeaturesCalculator {
public:
    // The calculator borrows what it is given. All of it must be set.
    void SetResolution(int value) { resolution = value; }
    void SetExtractionParams(const IObjectsExtractionParams* value) { params = value; }
    void SetBinarizedImage(const Image::IImage* value) { binarizedImage = value; }
    void SetGradientImages(const IGradientImages* value) { gradientImages = value; }
    void SetFeatureSettings(const CFeatureSettings& value) { settings = value; }

    // Of a region that is not empty and lies within the binarised image, whose edges a margin runs along.
    CPtr<const CObjectFeatures> Calculate(const Image::IRegion& region) const;
    // The same, where the page lies in the binarised image as the rectangle says: a margin runs along its edges.
    CPtr<const CObjectFeatures> Calculate(const Image::IRegion& region, const CRect& pageRect) const;

private:
    int resolution = 0;
    const IObjectsExtractionParams* params = nullptr;
    const Image::IImage* binarizedImage = nullptr;
    const IGradientImages* gradientImages = nullptr;
    CFeatureSettings settings;
};

// What a classifier is asked about.
struct CClassificationTarget {
    TObjectClass Class = OC_Picture;
};

class IClassifier : public virtual IObject {
public:
    virtual CFeatureSettings FeatureSettings() const = 0;
    virtual bool HasClass(TObjectClass objectClass) const = 0;
    // The internal error for a class that the classifier does not have.
    virtual CClassificationTarget CreateTarget(TObjectClass objectClass) const = 0;
    virtual CQuality EstimateQuality(const CClassificationTarget& target, const CObjectFeatures& features) const = 0;
};

// For an implementation of IObjectsExtraction::GetClassifier.
CPtr<const IClassifier> CreatePictureClassifier(TClassifierType type);

} // namespace Paginax
