/*
 * Runs generators of document models with scripted qualities, alone and in a competition, and
 * checks which of them get to run and in what order their instances come out. A test adds
 * generators through compete, and drain initialises one generator with the fixture's context and
 * collects qualities until no instance is left. RunsCount tells whether a generator really worked
 * or was held back, stopped or served from the cache. Further tests cover the limit on steps,
 * cancelling, the allowed models, and the cache's search against a plain walk of its entries.
 */
#include "framework/OrDocumentModelGenerator.h"

#include "framework/DocumentModelGeneratorCache.h"
#include "support/TestPage.h"

#include <paginax/PageAnalysisParams.h>
#include <paginax/platform/base/Factory.h>

#include <random>

namespace Paginax {
namespace {

using testing::ElementsAre;

// Its quality is fixed when it is made, so the order of instances depends on the script alone. The
// layout is empty, and the whole region counts as objects.
class CGradedInstance : public CDocumentModelInstance {
public:
    CGradedInstance(const CDocumentModelGenerator& generator, CQuality quality)
        : CDocumentModelInstance(generator)
        , quality(quality)
    {
    }

private:
    CQuality quality;

    CQuality EstimateQuality() const override { return quality; }
    CPtr<CFoundLayout> CreateLayout() const override { return MakeObject<CFoundLayout>(); }
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override { return GetRegion(); }
};

// Yields instances of the given qualities under a fixed bound.
class CScriptedGenerator : public CDocumentModelGenerator {
public:
    // Counts the runs and is also the index of the next quality, so a test can read from it how
    // far the script has got.
    int RunsCount = 0;

    CScriptedGenerator(int bound, CArray<int> qualities)
        : bound(bound)
        , qualities(std::move(qualities))
    {
    }

    // All scripted generators report the same model, so that two of them on one region can pass
    // for identical.
    std::optional<TDocumentModels> GetModel() const override { return DM_SingleColumn; }

private:
    CQuality bound;
    CArray<int> qualities;

    void DoInitialize() override { }
    // Once the script is used up, the bound drops to WorstQuality. That ends the stream before
    // DoGenerate, which does not check its index, would read past the array.
    CQuality DoGetMaxPossibleQuality() const override { return RunsCount < SizeOf(qualities) ? bound : WorstQuality; }
    CPtr<CDocumentModelInstance> DoGenerate() override
    {
        return MakeObject<CGradedInstance>(*this, CQuality(qualities[RunsCount++]));
    }
};

// Gives nothing for a number of steps, under a fixed bound, and then one instance.
class CSlowGenerator : public CDocumentModelGenerator {
public:
    CSlowGenerator(int bound, int idleSteps, int quality)
        : bound(bound)
        , idleSteps(idleSteps)
        , quality(quality)
    {
    }

private:
    CQuality bound;
    int idleSteps;
    CQuality quality;
    int runsCount = 0;

    void DoInitialize() override { }
    // The bound holds for one run more than the idle steps: with idleSteps = 2, runs 0 and 1 give
    // nothing, run 2 gives the instance, and then the bound drops.
    CQuality DoGetMaxPossibleQuality() const override { return runsCount <= idleSteps ? bound : WorstQuality; }
    CPtr<CDocumentModelInstance> DoGenerate() override
    {
        return runsCount++ < idleSteps ? nullptr : MakeObject<CGradedInstance>(*this, quality);
    }
};

// Prefers whatever came last.
class CFickleCompetition : public COrDocumentModelGenerator {
    void AddInstance(CPtr<CDocumentModelInstance> instance) override
    {
        // The index equals the current count, so the instance goes behind all the others whatever
        // its quality.
        InsertInstanceAt(instance, SizeOf(GetInstances()));
    }
};

// Answers each progress report with false, which is the request to cancel.
class CRefusingCallback : public Folimar::IProcessingCallback {
    bool ReportProgress(int) override { return false; }
    void ReportMessage(Folimar::TProcessingMessage, const CUnicodeString&, int) override { }
};

// The cache belongs to the class and not to one generator. Tying it to a scope cleans it up even
// when an ASSERT leaves the test early.
struct CCacheScope {
    CCacheScope() { CDocumentModelGenerator::InitializeCache(); }
    ~CCacheScope() { CDocumentModelGenerator::CleanUpCache(); }
};

// The fixture is built anew for each test, so no generator or changed context carries over.
class Generators : public testing::Test {
protected:
    CTestPage page{ { .width = 200, .height = 200 } };
    CDocumentModelContext context;
    CPtr<COrDocumentModelGenerator> competition = MakeObject<COrDocumentModelGenerator>();

    Generators()
    {
        context.SetPageObjects(page.PageObjects());
        context.SetRegion(page.Region());
    }

    // The generator is returned as well as added, so that the test can read its RunsCount or name
    // it as pauser or stopper.
    CPtr<CScriptedGenerator> compete(int bound, CArray<int> qualities)
    {
        const auto generator = MakeObject<CScriptedGenerator>(bound, std::move(qualities));
        competition->AddGenerator(generator);
        return generator;
    }

    // Initialises the generator before asking, also when the test has done so already. The
    // qualities are listed in the order in which the instances are handed out, which is what the
    // tests compare.
    CArray<int> drain(CDocumentModelGenerator& generator)
    {
        generator.Initialize(context);
        CArray<int> qualities;
        while (const auto instance = generator.GenerateInstance(WorstQuality))
            qualities.push_back(instance->GetSortingQuality().Value());
        return qualities;
    }
};

TEST_F(Generators, RunOnlyWhileTheirBoundReachesTheCutOffOfTheBestInstance)
{
    // With a best instance of 900 the cut-off lies between these two bounds: 786 is not run at
    // all, while 787 still is and adds its 600. The bound of 1024 is added last but its instance
    // comes first.
    const auto hopeless = compete(786, { 780 });
    compete(787, { 600 });
    compete(1024, { 900 });
    EXPECT_THAT(drain(*competition), ElementsAre(900, 600));
    EXPECT_EQ(hopeless->RunsCount, 0);
}

TEST_F(Generators, StayPausedWhileThePauserIsInTheRunning)
{
    // The paused generator has the higher bound and would otherwise go first. After two steps it
    // still has not run; once the pauser's script is used up it gets its turn, and its 1000 leads
    // the result.
    const auto paused = compete(1024, { 1000 });
    const auto pauser = compete(600, { 300, 400 });
    competition->PauseCompetitorsOf(pauser);
    competition->Initialize(context);
    competition->Generate(WorstQuality);
    competition->Generate(WorstQuality);
    EXPECT_EQ(paused->RunsCount, 0);
    EXPECT_THAT(drain(*competition), ElementsAre(1000, 400, 300));
}

TEST_F(Generators, AreStoppedForGoodEvenWhenAddedLater)
{
    compete(1024, { 1000 });
    // Stopping reaches the generator added before this call as well as the one added after it, so
    // neither 1000 nor 990 appears.
    competition->StopCompetitorsOf(compete(500, { 400 }));
    compete(1024, { 990 });
    EXPECT_THAT(drain(*competition), ElementsAre(400));
}

TEST_F(Generators, PenaliseAnInstanceThatAWorseOneIsPreferredTo)
{
    competition = MakeObject<CFickleCompetition>();
    compete(1024, { 900, 800 });
    // The 800 came last and is preferred, so the 900 may not stand above it: it is handed out
    // second, at 696.
    EXPECT_THAT(drain(*competition), ElementsAre(800, 696));
}

TEST_F(Generators, ShareOneStreamWhenIdentical)
{
    const CCacheScope cache;
    const auto owner = MakeObject<CScriptedGenerator>(1024, CArray<int>{ 900, 800 });
    const auto sharer = MakeObject<CScriptedGenerator>(1024, CArray<int>{ 1 });
    // The owner is initialised first, so its stream is the one in the cache when the sharer
    // arrives. The sharer hands out 900 and 800 and leaves its own script untouched, and draining
    // the owner afterwards costs no further run.
    owner->Initialize(context);
    EXPECT_THAT(drain(*sharer), ElementsAre(900, 800));
    EXPECT_THAT(drain(*owner), ElementsAre(900, 800));
    EXPECT_EQ(owner->RunsCount, 2);
    EXPECT_EQ(sharer->RunsCount, 0);

    // A competition on the same region has no model, and is passed over.
    competition->Initialize(context);
    context.SetRegion(Image::MakeRegion(CRect(10, 10, 50, 50)));
    const auto inner = MakeObject<CScriptedGenerator>(1024, CArray<int>{ 700 });
    EXPECT_THAT(drain(*inner), ElementsAre(700));
    // Seen from the small region, the cached page-wide stream encloses and intersects it but does
    // not lie inside it. The inner generator's own stream is not counted.
    for (const auto& [relation, count] :
        { std::pair(CRR_Encloses, 1), std::pair(CRR_Intersects, 1), std::pair(CRR_Inside, 0) }) {
        CArray<CGeneratorCachedInfo> infos;
        inner->FillCachedGeneratorInfos({ context.GetRegion(), relation, DM_AllModels }, infos);
        // Fatal, so that a wrong count does not lead on to reading infos[0].
        ASSERT_EQ(SizeOf(infos), count);
        EXPECT_TRUE(infos.empty() || infos[0].Instances().size() == 2);
    }
}

TEST_F(Generators, AreCancelledByTheCallbackAndCappedInSteps)
{
    const auto generator = MakeObject<CScriptedGenerator>(500, CArray<int>{ 400 });
    generator->Initialize(context);
    // The bound of 500 is below BestQuality, so these steps produce nothing, yet they count. The
    // step after the last permitted one throws.
    for (int step = 0; step < CDocumentModelGenerator::MaxStepsCount; ++step)
        ASSERT_EQ(generator->Generate(BestQuality), nullptr);
    EXPECT_THROW(generator->Generate(BestQuality), CInternalError);

    const auto cancelled = compete(1024, { 900 });
    // Set before drain, which passes the context on at initialisation. The exception comes before
    // the generator has run once.
    context.SetProcessingCallback(MakeObject<CRefusingCallback>());
    EXPECT_THROW(drain(*competition), CAnalysisCancelException);
    EXPECT_EQ(cancelled->RunsCount, 0);
}

TEST_F(Generators, CapTheStepsOfEachGeneratorAndNotWhatACompetitionHandsOn)
{
    // Each generator takes fewer steps than the limit, and nested competitions take more between them.
    constexpr int idleSteps = CDocumentModelGenerator::MaxStepsCount * 3 / 5;
    // Each generator idles for three fifths of the limit, so the inner competition takes about six
    // fifths and the outer one about nine fifths without being stopped.
    const auto inner = MakeObject<COrDocumentModelGenerator>();
    inner->AddGenerator(MakeObject<CSlowGenerator>(1000, idleSteps, 800));
    inner->AddGenerator(MakeObject<CSlowGenerator>(900, idleSteps, 700));
    competition->AddGenerator(inner);
    competition->AddGenerator(MakeObject<CSlowGenerator>(950, idleSteps, 600));
    EXPECT_THAT(drain(*competition), ElementsAre(800, 700, 600));

    // One that gives nothing for longer is running away, inside a competition too.
    const auto runaway = MakeObject<COrDocumentModelGenerator>();
    // Its instance would come only after as many idle steps as the limit allows, so the limit is
    // hit first.
    runaway->AddGenerator(MakeObject<CSlowGenerator>(900, CDocumentModelGenerator::MaxStepsCount, 700));
    EXPECT_THROW(drain(*runaway), CInternalError);
}

TEST(AllowedModels, FollowTheScriptAndTheParameters)
{
    const auto params = CreateObject<IPageAnalysisParams>(PageAnalysisParamsName);
    // Captures the parameters by reference, so each later call sees the settings made up to then.
    const auto allowed = [&](Folimar::TTextGraphicsType script) {
        return CDocumentModelGenerator::GetAllowedDocumentModels(*CreateObjectsExtractionParams(script), *params);
    };
    // The complement lists the models that are not allowed, which is shorter to state than the
    // allowed ones.
    EXPECT_EQ(~allowed(Folimar::TGT_Latin), CDocumentModels({ DM_Cjk, DM_Rtl, DM_TextOnly }));
    EXPECT_EQ(~allowed(Folimar::TGT_Japanese), CDocumentModels({ DM_Rtl, DM_TextOnly }));

    params->ProhibitModelAnalysis(true);
    EXPECT_EQ(allowed(Folimar::TGT_Hebrew), CDocumentModels({ DM_Rtl, DM_Pgx7StyleBlocks }));

    // The ban on model analysis from above stays in force, so the following results depend on both
    // settings.
    params->EnableTextExtractionMode(true);
    params->SetMixedDirectionTextMode(MDTM_EuropeanBroadcastVerticalTexts);
    EXPECT_EQ(allowed(Folimar::TGT_Latin), CDocumentModels({ DM_Cjk, DM_TextOnly }));
    params->SetMixedDirectionTextMode(MDTM_CJKHorizontal);
    EXPECT_EQ(allowed(Folimar::TGT_Chinese), CDocumentModels({ DM_TextOnly }));
}

// A generator that calls another identical by the base's rule and, when asked to, by a tag of its own.
class CTaggedGenerator : public CScriptedGenerator {
public:
    // An empty script means that it has nothing to generate; only its identity matters here.
    CTaggedGenerator(int tag, bool isTagged)
        : CScriptedGenerator(1024, {})
        , tag(tag)
        , isTagged(isTagged)
    {
    }

    // Only this object's isTagged is consulted, so the relation need not be symmetric: an untagged
    // generator may accept a tagged one that rejects it. The cast relies on the cache of this test
    // holding CTaggedGenerator objects only.
    bool IsIdentical(const CDocumentModelGenerator* other) const override
    {
        return CDocumentModelGenerator::IsIdentical(other)
            && (!isTagged || static_cast<const CTaggedGenerator*>(other)->tag == tag);
    }

private:
    int tag;
    bool isTagged;
};

// Generators on a few regions and with a few allowed models, some told apart by a tag: the cache finds for each the
// entry that the walk of all entries in order finds, the first identical one.
TEST_F(Generators, TheCacheFindsTheFirstIdenticalEntryAsTheWalkOfAllEntries)
{
    std::mt19937 random(58);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution(min, max)(random); };
    const CArray<CRect> rects{ { 0, 0, 200, 200 }, { 10, 10, 50, 50 }, { 10, 10, 50, 60 }, { 100, 0, 200, 100 } };
    int foundCount = 0;
    for (int round = 0; round < 20; ++round) {
        CDocumentModelGeneratorCache cache;
        cache.Initialize();
        CArray<CPtr<CTaggedGenerator>> generators;
        for (int count = 0; count < 60; ++count) {
            const auto generator = MakeObject<CTaggedGenerator>(between(0, 2), between(0, 1) == 1);
            // A copy, so that the region and models drawn for one generator do not leak into the
            // next.
            CDocumentModelContext generatorContext = context;
            generatorContext.SetRegion(Image::MakeRegion(rects[between(0, SizeOf(rects) - 1)]));
            if (between(0, 3) == 0)
                generatorContext.GetAllowedModelsRW() -= { DM_SingleColumn };
            generator->Initialize(generatorContext);
            generators.push_back(generator);
            // Made after Initialize, which gives the generator its region and allowed models.
            const auto request = CDocumentModelGeneratorCache::CreateRequest(generator.get());
            int expected = NotFound;
            for (int index = 0; index < count && expected == NotFound; ++index) {
                // The new generator is the one that is asked, as the answer can differ the other
                // way round.
                if (generator->IsIdentical(cache.Request(index).get()))
                    expected = index;
            }
            const int found = cache.Find(request);
            EXPECT_EQ(found, expected) << "round " << round << " generator " << count;
            // Entries are not removed within a round, so the index from Add equals the number
            // added before.
            foundCount += found != NotFound ? 1 : 0;
            // Every generator is added, so that identical entries follow one another and the first must be found.
            EXPECT_EQ(cache.Add(request), count);
        }
        cache.CleanUp();
    }
    // Of 20 x 60 = 1200 searches more than 500 must succeed; otherwise the two could agree merely
    // by finding nothing.
    EXPECT_GT(foundCount, 500);
}

} // namespace
} // namespace Paginax
