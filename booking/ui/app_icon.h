#pragma once

// The program's pictures: its icon and the glyphs of its buttons, drawn from
// the scalable pictures built into the program.

#include <QIcon>

// Sharp at every size a desktop asks for, from 16 to 256 pixels.
QIcon KolvaroIcon();

// The glyph of a button, by its name in the freedesktop.org icon naming
// ("document-save"): the desktop's icon theme's own where the desktop names
// a theme that has it, otherwise the program's own picture of that name.
QIcon ButtonGlyph(const char* name);
