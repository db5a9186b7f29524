#pragma once
#include "painter/fill/pass_table.h"
#include <QImage>
#include <cstdint>
#include <limits>
#include <vector>

// A strip of rows of a page, analysed apart from the others so that strips
// run on every core at once: the distances of its pixels to the lines and
// their climbs (reading the page a little above and below the strip), then
// basins by labels of the strip's own, what each label adds up to, and the
// passes between labels within the strip. A climb that leaves the strip
// ends in a label standing for the pixel it climbs out to; once every strip
// is done, those lead to the summits, and the labels to basins.
class LineStrip {
public:
    // Rows per strip: a strip and what is read around it stay in a core's
    // cache, and a page has enough strips to keep every core busy.
    static constexpr int kRows = 64;

    struct Label {
        // Page index of the pixel beyond the strip; -1 for a summit.
        std::int64_t beyond = -1;
        // Filled in once all strips are done.
        std::int32_t basin = -1;
        int minX = std::numeric_limits<int>::max();
        int minY = std::numeric_limits<int>::max();
        int maxX = -1;
        int maxY = -1;
        std::int32_t area = 0;
        // Squared distance of a summit to the lines.
        std::uint16_t peak = 0;
        // Whether a pixel lies past the cap: at the cap with its four
        // neighbours at the cap too, so about a pixel farther.
        bool beyondCap = false;
    };

    struct Result {
        // In the order of their first pixels, row by row.
        std::vector<Label> labels;
        // The highest pass between each two labels met within the strip.
        std::vector<PassTable::Entry> passes;
        // More labels than cells can name.
        bool tooManyLabels = false;
    };

    // Rows first .. last - 1 of `page` (in one of the formats read as they
    // are), written into their cells of `cells` (the page's, row by row) with
    // the labels of `result`. Reads and writes no other strip's cells.
    static void analyze(const QImage &page, std::uint32_t *cells, int first, int last, Result &result);
};
