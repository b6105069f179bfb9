#pragma once

// The month-end hand-over to payroll: for the month shown, every employee of
// the list with a month file or absences in it, counted into the DATEV LODAS
// file and the plain summary. Both files are put together in memory and
// written, under the folder lock, through a temporary file that is renamed
// only when it is complete; a stopped run writes nothing.

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "bookings/payroll_month.h"
#include "data/settings.h"

class QWidget;

struct PayrollJob {
    std::string programDirectory;  // holds the month and absence files
    std::string targetDirectory;   // where the two files go, ending in "/"
    int month = 1;
    int year = 2000;
    std::vector<std::string> entries;  // the employee list as listed, in its order
    std::string federalState;          // the state's code, empty for none
    kolvaro::PayrollSettings payroll;
    // The account keys of every employee, by number (kAccountKeys order).
    std::map<std::string, std::vector<std::optional<std::string>>, std::less<>> accounts;
};

// Called before each employee with its place in the list (from 1), the list's
// length and the progress text; false stops the run before that employee.
using PayrollProgress = std::function<bool(int position, int count, const QString& text)>;

// The job for the month shown from one reading of the settings.
PayrollJob MakePayrollJob(const kolvaro::SettingsSnapshot& settings,
                          const std::string& programDirectory, int month, int year);

// Runs the hand-over. Throws Failure when a file cannot be written; the
// files written before stay and the message names them.
kolvaro::PayrollTally RunPayroll(const PayrollJob& job, const PayrollProgress& progress);

// What the main window calls from "Lohnübergabe ...": the month `endDate`
// (DD.MM.YYYY, the end of the month shown) of the list in `settings`, with a
// progress dialog that can stop it and one message at the end. Settings that
// cannot give a file are said instead, and nothing runs.
void PayrollHandOver(QWidget* parent, const kolvaro::Settings& ini,
                     const std::string& programDirectory, const QString& endDate);
