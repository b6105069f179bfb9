#pragma once

// Absences of an employee's days: vacation, sickness and the like, one kind
// per day, kept beside the month file in a small file of their own
// ("0007_122026.abw" beside "0007_122026.csv"), so that the month file keeps
// its bytes for the programs that read it. Windows-1252 with CR LF like the
// other files: a heading line, then one line per day, "DD.MM.YYYY;Urlaub".
// Lines this program cannot read are kept as they are when it rewrites the
// file; only the day the user changed is touched.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kolvaro {

enum class Absence {
    None,
    Urlaub,
    HalberUrlaub,
    Krank,
    Sonderurlaub,
    Ueberstundenabbau,
    Unbezahlt,
};

struct AbsenceKind {
    Absence absence;
    std::string_view name;  // as the file, the menus and the log write it (UTF-8)
    char key;               // the letter typed on a day's row (either case)
    std::string_view mark;  // the short form in the date column
};

// The six kinds in menu order.
inline constexpr std::array<AbsenceKind, 6> kAbsenceKinds = {{
    {Absence::Urlaub, "Urlaub", 'U', "U"},
    {Absence::HalberUrlaub, "halber Urlaubstag", 'H', "½U"},
    {Absence::Krank, "Krank", 'K', "K"},
    {Absence::Sonderurlaub, "Sonderurlaub", 'S', "SU"},
    {Absence::Ueberstundenabbau, "Überstundenabbau", 'A', "ÜA"},
    {Absence::Unbezahlt, "unbezahlt", 'N', "UB"},
}};

inline constexpr std::string_view kAbsenceHeading = "Tag;Abwesenheit";
// The change log's column of an absence; its old and new texts are the kinds' names.
inline constexpr std::string_view kAbsenceColumn = "Abwesenheit";

// The kind of a name or a key letter; none for anything else ("" is None).
std::optional<Absence> AbsenceNamed(std::string_view name);
std::optional<Absence> AbsenceOfKey(char key);
// The name of a kind, empty for None.
std::string_view AbsenceName(Absence absence);
std::string_view AbsenceMark(Absence absence);

// "/dir/0007_122026.csv" -> "/dir/0007_122026.abw".
std::string AbsenceFileName(std::string_view monthFilePath);

// The absences the file's bytes give, by day of the month `month`/`year`:
// a line "DD.MM.YYYY;<name>" of that month, the first line of a day
// counting. Lines of other months, unknown names and other lines say nothing.
std::map<int, Absence> ParseAbsences(std::string_view bytes, int month, int year);

// The bytes with the day `date` ("DD.MM.YYYY") set to `absence` (None removes
// it): the readable lines of that day are replaced by one line, or the line is
// put in date order among the others; every other line stays as it is (its
// line end becomes CR LF).
// A file that is new gets the heading first.
std::string SetAbsenceInBytes(const std::optional<std::string>& bytes, std::string_view date,
                              Absence absence);

}  // namespace kolvaro
