#include "employeelistbox.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <algorithm>
#include <utility>

class EmployeeListModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        if (parent.isValid()) {
            return 0;
        }
        return static_cast<int>(split_ == kAllNew ? entries_.size() : previous_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const auto row = static_cast<std::size_t>(index.row());
        const std::string_view entry = row < split_ ? entries_[row] : previous_[row];
        return QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
    }

    void SetEntries(kolvaro::EmployeeEntries entries) {
        const std::size_t shown = entries_.size();
        std::size_t same = 0;  // alike at the start
        while (same < shown && same < entries.size() && entries_[same] == entries[same]) {
            ++same;
        }
        std::size_t sameAtEnd = 0;
        while (sameAtEnd < shown - same && sameAtEnd < entries.size() - same &&
               entries_[shown - 1 - sameAtEnd] == entries[entries.size() - 1 - sameAtEnd]) {
            ++sameAtEnd;
        }
        // The rows in between: as many as stay are changed in place, the
        // rest come or go after them. Meanwhile the rows before `split_`
        // show the new entries and the others the old ones, so that the
        // view is told of each step as it happens.
        const std::size_t oldMiddle = shown - same - sameAtEnd;
        const std::size_t newMiddle = entries.size() - same - sameAtEnd;
        const std::size_t kept = std::min(oldMiddle, newMiddle);
        const auto row = [](std::size_t r) { return static_cast<int>(r); };
        previous_ = std::move(entries_);
        entries_ = std::move(entries);
        split_ = same + kept;
        if (kept > 0) {
            emit dataChanged(index(row(same)), index(row(same + kept - 1)), {Qt::DisplayRole});
        }
        if (oldMiddle > newMiddle) {
            beginRemoveRows({}, row(same + kept), row(same + oldMiddle - 1));
            split_ = kAllNew;
            endRemoveRows();
        } else if (newMiddle > oldMiddle) {
            beginInsertRows({}, row(same + kept), row(same + newMiddle - 1));
            split_ = kAllNew;
            endInsertRows();
        }
        split_ = kAllNew;
        previous_ = {};
    }

    const kolvaro::EmployeeEntries& Entries() const { return entries_; }

  private:
    static constexpr std::size_t kAllNew = static_cast<std::size_t>(-1);
    kolvaro::EmployeeEntries entries_;
    kolvaro::EmployeeEntries previous_;  // only while SetEntries tells the view
    std::size_t split_ = kAllNew;
};

EmployeeListBox::EmployeeListBox(QWidget* parent)
    : QListView(parent), model_(new EmployeeListModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of the same font: the list need not measure
    // thousands of rows to lay itself out.
    setUniformItemSizes(true);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentRowChanged(current.row()); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit itemClicked(index.row()); });
}

int EmployeeListBox::count() const {
    return model_->rowCount();
}

int EmployeeListBox::currentRow() const {
    return currentIndex().row();
}

void EmployeeListBox::setCurrentRow(int row) {
    selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
}

QString EmployeeListBox::ItemText(int row) const {
    return model_->data(model_->index(row), Qt::DisplayRole).toString();
}

QString EmployeeListBox::CurrentText() const {
    return ItemText(currentRow());
}

QRect EmployeeListBox::visualItemRect(int row) const {
    return visualRect(model_->index(row));
}

void EmployeeListBox::SetEntries(kolvaro::EmployeeEntries entries) {
    model_->SetEntries(std::move(entries));
}

const kolvaro::EmployeeEntries& EmployeeListBox::Entries() const {
    return model_->Entries();
}
