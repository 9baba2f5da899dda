// The processor time of AnalyzePage on a large page of small words, as a host with a broadsheet, a poster or a map
// legend hands it over: words of about 24 x 10 pixels at 100 dpi, made as page objects of the host's own: letters of
// black bars. Four pages: ragged text lines, words aligned in a grid, a directory's columns of small print, and those
// columns on a noisy scan, with specks among the words and short rules between them, between the lines and in the
// gutters.
//
//     bench-small-words [--ragged N,...] [--aligned N,...] [--columns N,...] [--noisy N,...] [--json FOLDER]
//
// Without options it runs the ragged pages of 25,000, 50,000, 100,000 and 200,000 words, the aligned ones of 22,900,
// 45,800, 91,600 and 183,200, the columns of 25,000, 50,000 and 100,000 words and the noisy ones of 12,500, 25,000 and
// 50,000; an option runs only the sizes it names, in its order, so that a run can stop before the largest. Each line
// printed gives the kind, the words and the processor seconds; after the second size of a kind, also the power p of
// the growth from the size before: time ratio = words ratio^p. --json writes each page's layout to
// FOLDER/KIND-WORDS.json, to compare the layouts of two builds.

#include <paginax/Segmentation.h>

#include "LayoutJson.h"
#include "SmallWordsPages.h"
#include "WholePageAnalysis.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace Paginax;

namespace {

const std::vector<int> defaultRaggedSizes{ 25'000, 50'000, 100'000, 200'000 };
const std::vector<int> defaultAlignedSizes{ 22'900, 45'800, 91'600, 183'200 };
const std::vector<int> defaultColumnSizes{ 25'000, 50'000, 100'000 };
const std::vector<int> defaultNoisySizes{ 12'500, 25'000, 50'000 };

std::vector<int> sizesOf(std::string_view text)
{
    std::vector<int> sizes;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find(',', start), text.size());
        const int size = std::stoi(std::string(text.substr(start, end - start)));
        if (size <= 0)
            throw std::invalid_argument("a page has at least one word");
        sizes.push_back(size);
        start = end + 1;
    }
    return sizes;
}

void measure(TArrangement arrangement, const std::vector<int>& sizes, const std::filesystem::path& jsonFolder)
{
    const char* kind = NameOf(arrangement);
    double lastSeconds = 0;
    int lastWords = 0;
    for (const int wordCount : sizes) {
        const auto page = SmallWordsPage(arrangement, wordCount);
        const std::clock_t start = std::clock();
        const auto layout = AnalyzeWholePage(*page);
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        std::printf("%-8s %8d words %10.2f s", kind, wordCount, seconds);
        if (lastWords > 0 && lastSeconds > 0)
            std::printf("   power %.2f", std::log(seconds / lastSeconds) / std::log(double(wordCount) / lastWords));
        std::printf("\n");
        std::fflush(stdout);
        if (!jsonFolder.empty())
            std::ofstream(jsonFolder / (std::string(kind) + "-" + std::to_string(wordCount) + ".json"))
                << LayoutJson(*layout).dump() << '\n';
        lastSeconds = seconds;
        lastWords = wordCount;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> ragged;
    std::vector<int> aligned;
    std::vector<int> columns;
    std::vector<int> noisy;
    std::filesystem::path jsonFolder;
    bool isChosen = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view option = argv[index];
        if (index + 1 == argc) {
            std::cerr << "bench-small-words: " << option << " wants a value\n";
            return 2;
        }
        const std::string_view value = argv[++index];
        if (option == "--ragged") {
            ragged = sizesOf(value);
            isChosen = true;
        } else if (option == "--aligned") {
            aligned = sizesOf(value);
            isChosen = true;
        } else if (option == "--columns") {
            columns = sizesOf(value);
            isChosen = true;
        } else if (option == "--noisy") {
            noisy = sizesOf(value);
            isChosen = true;
        } else if (option == "--json") {
            jsonFolder = value;
            std::filesystem::create_directories(jsonFolder);
        } else {
            std::cerr << "bench-small-words: unknown option " << option << "\n";
            return 2;
        }
    }
    if (!isChosen) {
        ragged = defaultRaggedSizes;
        aligned = defaultAlignedSizes;
        columns = defaultColumnSizes;
        noisy = defaultNoisySizes;
    }
    measure(TArrangement::Ragged, ragged, jsonFolder);
    measure(TArrangement::Aligned, aligned, jsonFolder);
    measure(TArrangement::Columns, columns, jsonFolder);
    measure(TArrangement::Noisy, noisy, jsonFolder);
    return 0;
}
