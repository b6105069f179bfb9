#pragma once

// The text of the wizard's help window (F1): its pages, where it puts the
// program, the shortcuts and the icon, and its keys. In one place, so that a
// new page or key is one more line of a section.

#include <QString>
#include <QStringList>
#include <vector>

namespace kolvaro::setup {

struct HelpSection {
    QString title;
    QStringList items;  // one paragraph each
};

// Where the wizard takes the program from and puts things, as the help names them.
struct HelpPlaces {
    QString source;        // the folder holding velmora.dat
    QString target;        // the folder proposed for the program
    QString applications;  // the application menu's folder
    QString desktop;       // the desktop folder
    QString icons;         // the folder the icon goes to
};

std::vector<HelpSection> SetupHelpText(const HelpPlaces& places);

// The places of this user and of the folder the wizard was started in.
HelpPlaces CurrentHelpPlaces();

}  // namespace kolvaro::setup
