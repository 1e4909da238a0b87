/*
 * Cuts downloaded text into a grid of rows and cells, then passes that grid to the subclass's own
 * OnData overload.
 */
#include "data/tables/SimpleTSVRemoteData.h"

namespace Kestrova::Helpers::Utils {

// Empty text still gives one row with one empty cell, and text that ends in a line feed gets such
// a row at its end, so a subclass must expect it.
Grid SimpleTSVRemoteData::Split(const std::string& text) {
    Grid rows;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        std::string collapsed;
        collapsed.reserve(line.size());
        for (std::size_t i = 0; i < line.size(); ++i) {
            collapsed += line[i];
            if (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ') ++i;  // one pass: "   " -> "  "
        }
        std::vector<std::string> cells;
        std::size_t cellStart = 0;
        while (true) {
            const std::size_t tab = collapsed.find('\t', cellStart);
            // What follows the last tab is a cell too, even when it is empty: "a\t" gives "a" and
            // "".
            if (tab == std::string::npos) {
                cells.push_back(collapsed.substr(cellStart));
                break;
            }
            cells.push_back(collapsed.substr(cellStart, tab - cellStart));
            cellStart = tab + 1;
        }
        rows.push_back(std::move(cells));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return rows;
}

void SimpleTSVRemoteData::OnData(const std::string& text) {
    OnData(Split(text));
}

}  // namespace Kestrova::Helpers::Utils
