// The model of last resort: runs the whole older engine on the region, and proposes its result as the one instance.
//
// The engine works on a reduced image. It cuts the area into blocks, builds lines, paragraphs, tables and pictures in
// them, assembles these into a document tree in reading order, and cleans that up.
#pragma once

#include "framework/DocumentModelGenerator.h"
#include "models/pgx7/objects/ImageObject.h"

#include <optional>

namespace Pgx7 {

class CDocumentObject;
class CImageSource;
class CRXYCBlock;
struct CImageSourceObjects;
struct CObjects;

class CPgx7StyleBlocksDocumentModelGenerator : public Paginax::CDocumentModelGenerator {
public:
    CPgx7StyleBlocksDocumentModelGenerator();
    ~CPgx7StyleBlocksDocumentModelGenerator() override;

    std::optional<Paginax::TDocumentModels> GetModel() const override { return Paginax::DM_Pgx7StyleBlocks; }
    // The allowed models, and the attributes that do not affect the engine, may differ.
    bool IsIdentical(const CDocumentModelGenerator* other) const override;
    static int GetMaxPossiblePgx7SortingPriority();

    // The cache of reduced pages lives for one call of the host's.
    static void InitializeCache();
    static void CleanUpCache();

protected:
    void DoInitialize() override { }
    CPtr<Paginax::CDocumentModelInstance> DoGenerate() override;
    Paginax::CQuality DoGetMaxPossibleQuality() const override;

private:
    std::unique_ptr<CDocumentObject> documentTree;
    // What the stages take out of the two trees.
    CImageObjectList removedObjects;
    std::unique_ptr<CRXYCBlock> rxycTree;
    CImageObjectList whiteSeparators;
    // The reduced page, when there is no cache.
    mutable std::unique_ptr<CObjects> ownObjects;

    static Paginax::CContextAttributes getPgx7AffectingAttributes();
    CObjects& getObjectsRW() const;
    const CObjects& getObjects() const { return getObjectsRW(); }
    CImageSourceObjects& getImageSourceObjects() const;
    const CImageSource& getImageSource() const;
    int getStretchRatio() const;
    CSRect getWorkingRect() const;

    CPtr<Paginax::CDocumentModelInstance> doGenerate();
    void createLocalRXYCTreeCopy();
    void cleanUpDocumentTree();
    CPtr<Paginax::CDocumentModelInstance> createInstance() const;

    // Reuse of what was found for an enclosing region.
    CPtr<Paginax::CDocumentModelInstance> doGenerateViaCache() const;
    bool canTrustCachedInstance(const Paginax::CDocumentModelContext& cached) const;
    bool canCachedInstanceBeUsed(const Paginax::CDocumentModelInstance& cached) const;
    CPtr<Paginax::CDocumentModelInstance> createInstanceByCoveringInstance(
        const Paginax::CDocumentModelInstance& cached) const;

    // The passes.
    void buildLayoutObjects();
    void finalShadowObjectsClean();
    void afterAllMerge();
    void fetchGoodTextFromPictures();
    void fetchAllTextFromPictures();
    void filterSmallParagraphs();
    void finalBadObjectsForm();
    void formNonRectangularObjects();
    void cutLayoutObjects();
    void deletePictures();
    // For building the root block's text anew; no generation needs it.
    void unbuildParagraphs();
    void rebuildParagraphs();
};

} // namespace Pgx7
