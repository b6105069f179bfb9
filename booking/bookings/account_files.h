#pragma once

// The working-time account read from the files of an employee's months: the
// times of each day from the month file, the absences from the absence file,
// the holidays of the state.

#include <string>
#include <string_view>

#include "bookings/work_account.h"
#include "data/settings.h"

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

// The account as the employee's section holds it, from the values of
// kAccountKeys in that order (none for a key that is not there).
AccountRead AccountOfValues(const std::vector<std::optional<std::string>>& values);

// The account of employee `number` in the settings.
AccountRead ReadEmployeeAccount(const SettingsSnapshot& settings, std::string_view number);

// The month's statement from the files as they are now: the carry from the
// account's start and the month itself. The files that could not be read are
// named in `unreadable`.
MonthStatement StatementFromFiles(const AccountSettings& account,
                                  const std::string& programDirectory, std::string_view number,
                                  int month, int year, std::string_view federalState);

// The lines of the account block of the printed journal for `month`/`year`,
// its caption first: none without an account or for a month before its start; a line saying so
// when the account's keys cannot be read, so that a page never looks as if
// there were no account.
std::vector<std::string> AccountBlockLines(const AccountRead& account,
                                           const std::string& programDirectory,
                                           std::string_view number, int month, int year,
                                           std::string_view federalState);

// The year view from the files as they are now.
YearView YearFromFiles(const AccountSettings& account, const std::string& programDirectory,
                       std::string_view number, int year, std::string_view federalState);

}  // namespace kolvaro
