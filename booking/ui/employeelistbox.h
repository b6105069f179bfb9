#pragma once

// The employee list: a list box whose entries are kept as the program's own
// texts and turned into text for the screen only when a row is drawn. With
// thousands of employees, a list of items made in advance would cost every
// start and every save a few milliseconds for rows nobody scrolls to.

#include <QListView>
#include <QString>

#include "data/settings.h"

class EmployeeListModel;

class EmployeeListBox : public QListView {
    Q_OBJECT

  public:
    explicit EmployeeListBox(QWidget* parent = nullptr);

    int count() const;
    int currentRow() const;  // -1 when no entry is current
    void setCurrentRow(int row);
    QString ItemText(int row) const;
    QString CurrentText() const;  // empty when no entry is current
    QRect visualItemRect(int row) const;

    // Shows these entries (UTF-8). Rows alike at the start and at the end
    // stay as they are, so after saving one employee of thousands the list
    // changes one row and keeps its place.
    void SetEntries(kolvaro::EmployeeEntries entries);
    const kolvaro::EmployeeEntries& Entries() const;

  signals:
    void currentRowChanged(int row);
    void itemClicked(int row);

  private:
    EmployeeListModel* model_;
};
