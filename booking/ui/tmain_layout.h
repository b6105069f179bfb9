#pragma once

// Where the controls of the main window lie: one table, read like the
// design's, of each control's parent and its left, top, width and height in
// pixels from the parent's corner. A label's width and height are 0: it
// takes the size of its text. Generation mode gives the employee list less
// height and moves the buttons and the number and name up; those controls
// name their top (and the list its height) in that mode as well.

#include <QRect>
#include <span>
#include <string_view>

struct ControlPlace {
    std::string_view name;
    std::string_view parent;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int generationTop = -1;     // -1: the same in both modes
    int generationHeight = -1;  // -1: the same in both modes
};

std::span<const ControlPlace> ControlPlaces();

// The rectangle of the named control in the mode; throws std::out_of_range
// for a name the table does not hold.
QRect PlaceOf(std::string_view name, bool generation = false);
