#pragma once

// The text of the help window (F1): what the program does in the mode it is
// set to, every key, every right-click menu and where it opens, and where the
// files lie. Kept here, in one place, so that a new menu entry or key is one
// more line of a section and the window only lays the sections out.

#include <string>
#include <string_view>
#include <vector>

#include "data/settings.h"

namespace kolvaro {

struct HelpSection {
    std::string title;
    std::vector<std::string> items;  // one paragraph each
};

// The help for the mode the settings choose; `programDirectory` is the folder
// the program works in, `exportDirectory` the folder the export file goes to
// (ends in "/").
std::vector<HelpSection> HelpText(Mode mode, std::string_view programDirectory,
                                  std::string_view exportDirectory);

// What a key typed into a closed month answers: that the month is closed and
// how to open it again. `monthName` as the window shows it ("März 2026").
std::string ClosedMonthKeyMessage(std::string_view monthName);

}  // namespace kolvaro
