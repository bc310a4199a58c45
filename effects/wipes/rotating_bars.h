#pragma once

#include "framework/plugin.h"

// Bars turning in perspective from their from-image face to their to-image
// face; whatever no face covers is black. Vertical bars are drawn column by
// column, horizontal bars row by row from row 0 in storage order.
void drawVerticalBars(PlugObj& instance, const Frame& frame);
void drawHorizontalBars(PlugObj& instance, const Frame& frame);
