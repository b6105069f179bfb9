/*
 * Holds one constant table that places each main-window control by name, and two ways to read it.
 * ControlPlaces hands out the whole table. PlaceOf finds one control by a linear search and builds
 * its rectangle, taking the generation-mode top and height where the row gives them. A row without
 * those values gives the same rectangle in both modes. Some rows share a rectangle with another
 * row, such as btnBuchungenErzeugen and btnDrucken, or lbQVX and lbKonto.
 */
#include "tmain_layout.h"

#include <array>
#include <stdexcept>
#include <string>

namespace {

// clang-format off
constexpr std::array kPlaces = {
    //           name                    parent         left  top  width height  generation: top height
    ControlPlace{"Panel1",               "Main",          0,    0, 650, 549},
    ControlPlace{"Panel8",               "Main",          0,  551, 650,  28},
    // The employee list, its buttons, number and name.
    ControlPlace{"lstMitarbeiter",       "Panel1",        4,    8, 281, 305,    8, 113},
    ControlPlace{"btnNeu",               "Panel1",        8,  320, 129,  25,  128},
    ControlPlace{"btnSpeichern",         "Panel1",      160,  320, 126,  25,  128},
    ControlPlace{"btnLoeschen",          "Panel1",        8,  352, 129,  25,  160},
    ControlPlace{"btnAbbrechen",         "Panel1",      160,  352, 126,  25,  160},
    ControlPlace{"Panel2",               "Panel1",        4,  394, 281,  57,  208},
    ControlPlace{"Label1",               "Panel2",        8,    8,   0,   0},
    ControlPlace{"Label2",               "Panel2",        8,   32,   0,   0},
    ControlPlace{"edNummer",             "Panel2",       50,    4,  33,  21},
    ControlPlace{"edName",               "Panel2",       50,   28, 225,  21},
    // Working days and time windows (generation mode only).
    ControlPlace{"Label3",               "Panel1",        8,  274,   0,   0},
    ControlPlace{"chkMo",                "Panel1",        8,  296,  41,  17},
    ControlPlace{"chkDi",                "Panel1",       48,  296,  41,  17},
    ControlPlace{"chkMi",                "Panel1",       88,  296,  41,  17},
    ControlPlace{"chkDo",                "Panel1",      128,  296,  41,  17},
    ControlPlace{"chkFr",                "Panel1",      168,  296,  41,  17},
    ControlPlace{"chkSa",                "Panel1",      208,  296,  41,  17},
    ControlPlace{"chkSo",                "Panel1",      248,  296,  41,  17},
    ControlPlace{"Panel3",               "Panel1",        4,  320, 281,  28},
    ControlPlace{"Panel5",               "Panel1",        4,  344, 281,  28},
    ControlPlace{"Panel4",               "Panel1",        4,  370, 281,  28},
    ControlPlace{"Panel6",               "Panel1",        4,  394, 281,  28},
    // In each window's panel: its title, "von:", "bis:" and the two bounds.
    ControlPlace{"Label4",               "Panel3",        8,    8,   0,   0},
    ControlPlace{"Label5",               "Panel3",      136,    8,   0,   0},
    ControlPlace{"Label6",               "Panel3",      216,    8,   0,   0},
    ControlPlace{"edBeginnVon",          "Panel3",      160,    4,  35,  21},
    ControlPlace{"edBeginnBis",          "Panel3",      236,    4,  35,  21},
    ControlPlace{"Label7",               "Panel5",        8,    8,   0,   0},
    ControlPlace{"Label8",               "Panel5",      136,    8,   0,   0},
    ControlPlace{"Label9",               "Panel5",      216,    8,   0,   0},
    ControlPlace{"edPauseBeginnVon",     "Panel5",      160,    4,  35,  21},
    ControlPlace{"edPauseBeginnBis",     "Panel5",      236,    4,  35,  21},
    ControlPlace{"Label10",              "Panel4",        8,    8,   0,   0},
    ControlPlace{"Label11",              "Panel4",      136,    8,   0,   0},
    ControlPlace{"Label12",              "Panel4",      216,    8,   0,   0},
    ControlPlace{"edPauseEndeVon",       "Panel4",      160,    4,  35,  21},
    ControlPlace{"edPauseEndeBis",       "Panel4",      236,    4,  35,  21},
    ControlPlace{"Label13",              "Panel6",        8,    8,   0,   0},
    ControlPlace{"Label14",              "Panel6",      136,    8,   0,   0},
    ControlPlace{"Label15",              "Panel6",      216,    8,   0,   0},
    ControlPlace{"edEndeVon",            "Panel6",      160,    4,  35,  21},
    ControlPlace{"edEndeBis",            "Panel6",      236,    4,  35,  21},
    // The period: two dates with calendar buttons, or a month and a year.
    ControlPlace{"Bevel1",               "Panel1",        4,  458, 281,   2},
    ControlPlace{"Label17",              "Panel1",        8,  464,   0,   0},
    ControlPlace{"Label18",              "Panel1",        8,  488,   0,   0},
    ControlPlace{"Label19",              "Panel1",      148,  488,   0,   0},
    ControlPlace{"edDatumVon",           "Panel1",       34,  484,  63,  21},
    ControlPlace{"edDatumBis",           "Panel1",      172,  484,  63,  21},
    ControlPlace{"btnVon",               "Panel1",       99,  484,  21,  21},
    ControlPlace{"btnBis",               "Panel1",      237,  484,  21,  21},
    ControlPlace{"pnZeitraum",           "Panel1",        4,  480, 281,  30},
    ControlPlace{"cbxMonat",             "pnZeitraum",    4,    3, 140,  24},
    ControlPlace{"edJahr",               "pnZeitraum",  152,    3,  52,  24},
    ControlPlace{"UpDown",               "pnZeitraum",  204,    3,  17,  24},
    // The grids and the cell editor over the booking grid.
    ControlPlace{"GridDatum",            "Panel1",      314,    1,  93, 547},
    ControlPlace{"Grid",                 "Panel1",      408,    1, 241, 547},
    ControlPlace{"meGridEdit",           "Panel1",      409,    2,  38,  16},
    // The actions of the period.
    ControlPlace{"btnBuchungenErzeugen", "Panel1",        8,  520, 160,  25},
    ControlPlace{"btnDrucken",           "Panel1",        8,  520, 160,  25},
    ControlPlace{"btnExport",            "Panel1",      180,  520, 105,  25},
    // The bottom line: the publisher and the total.
    ControlPlace{"lbQVX",                "Panel8",        3,    3, 300,  22},
    // The month's account, in the publisher line's place (journal mode).
    ControlPlace{"lbKonto",              "Panel8",        3,    3, 300,  22},
    ControlPlace{"lbStunden",            "Panel8",      314,    3, 333,  22},
};
// clang-format on

}  // namespace

// The span views the namespace-level constexpr array, which has static storage, so it stays valid
// for the whole run and nothing is copied.
std::span<const ControlPlace> ControlPlaces() {
    return kPlaces;
}

QRect PlaceOf(std::string_view name, bool generation) {
    // Linear scan over the table in declaration order: the first row with a matching name wins, so
    // a later row with the same name would never be returned.
    for (const ControlPlace& place : kPlaces) {
        if (place.name == name) {
            // A negative generationTop means no separate value for that mode; in normal mode it is
            // ignored. For example, btnNeu gives 320 normally and 128 in generation mode, while
            // Panel1 (generationTop -1) gives 0 in both.
            const int top =
                generation && place.generationTop >= 0 ? place.generationTop : place.top;
            // Same rule for the height: lstMitarbeiter is 305 high normally and 113 in generation
            // mode; btnNeu has no generation height, so it stays 25 in both.
            const int height =
                generation && place.generationHeight >= 0 ? place.generationHeight : place.height;
            // A label row has width and height 0, so its rectangle is empty and only its left and
            // top carry information.
            return QRect(place.left, top, place.width, height);
        }
    }
    // Reached only when no row matched. The string_view is turned into a std::string so the
    // control's name can be joined into the message.
    throw std::out_of_range("no place for the control " + std::string(name));
}
