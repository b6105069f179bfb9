#pragma once

// The working-time account read from the files of an employee's months: the
// times of each day from the month file, the absences from the absence file,
// the holidays of the state.

#include <string>
#include <string_view>

#include "bookings/work_account.h"

namespace kolvaro {

// The days of one month of employee `number` in `programDirectory`, read
// three ways: a missing file is a month without times or absences, a file
// that cannot be read is named in `unreadable`. `federalState` is a state's
// code, empty for none.
MonthInput ReadAccountMonth(const std::string& programDirectory, std::string_view number, int month,
                            int year, std::string_view federalState);

// The days of a month from the month file's and the absence file's bytes
// (none where there is no file).
std::vector<AccountDay> AccountDaysOf(const std::optional<std::string>& monthBytes,
                                      const std::optional<std::string>& absenceBytes, int month,
                                      int year, std::string_view federalState);

}  // namespace kolvaro
