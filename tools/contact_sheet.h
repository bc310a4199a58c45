// Contact sheets: a caption, then rows of equally sized frames on a dark
// ground, each row labelled on the left, each column labelled above with its
// Cross Fade value. Rows too long for a sheet of sensible width wrap into
// lines, each with its own column labels.
#pragma once

#include <string>
#include <vector>

#include "host/plugin_host.h"

struct SheetRow {
    std::string label;
    std::vector<Picture> frames;  // all of one size, one per column
    bool oneInput = false;        // drawn with one input where the sheet asked for two: said under the label
};

// An RGB picture of the rows; a frame's byte 3, if it has one, is left out.
// At least one row; every row has as many frames as there are column labels.
Picture composeSheet(const std::string& caption, const std::vector<std::string>& columnLabels,
                     const std::vector<SheetRow>& rows);
