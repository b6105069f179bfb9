#pragma once

// The plain summary of a month's hand-over, for any payroll program and for
// the office itself: "Lohn_MMYYYY.csv", Windows-1252, CR LF, ";" between
// the fields, one heading line and one line per employee: the number, the
// name, and every category as H:MM and as decimal hours.
//
// The forms are chosen for what a spreadsheet with German settings (Calc,
// Excel) makes of them: the number stays as written ("0007", which a
// spreadsheet shows as the number 7: the same personnel number payroll
// knows); H:MM opens as a duration, decimal hours "7,50" as a number to
// compute with. A name is quoted when it holds ";" or a quote, and a name
// that a spreadsheet would take for a formula (starting with "=", "+", "-"
// or "@") gets an apostrophe in front, so that it opens as the text it is.

#include <string>
#include <vector>

#include "bookings/payroll_record.h"

namespace kolvaro {

// The lines of the summary, without line ends (EncodePayrollLines writes
// them).
std::vector<std::string> ComposePayrollSummary(const std::vector<PayrollRecord>& records);

// A text (the name, the number) as a field of the summary.
std::string SummaryTextField(std::string_view name);

// "Lohn_MMYYYY.csv".
std::string PayrollSummaryFileName(int month, int year);

}  // namespace kolvaro
