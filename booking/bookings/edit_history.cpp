#include "bookings/edit_history.h"

namespace kolvaro {

void EditHistory::Record(const CellEdit& edit) {
    if (edit.before == edit.after) {
        return;
    }
    edits_.resize(done_);
    edits_.push_back(edit);
    done_ = edits_.size();
}

bool EditHistory::Undo(CellRestore& restore) {
    if (!CanUndo()) {
        return false;
    }
    const CellEdit& edit = edits_[--done_];
    restore = {edit.row, edit.column, edit.before};
    return true;
}

bool EditHistory::Redo(CellRestore& restore) {
    if (!CanRedo()) {
        return false;
    }
    const CellEdit& edit = edits_[done_++];
    restore = {edit.row, edit.column, edit.after};
    return true;
}

std::optional<CellStep> EditHistory::NextUndo() const {
    if (!CanUndo()) {
        return std::nullopt;
    }
    const CellEdit& edit = edits_[done_ - 1];
    return CellStep{edit.row, edit.column, edit.before, edit.after};
}

std::optional<CellStep> EditHistory::NextRedo() const {
    if (!CanRedo()) {
        return std::nullopt;
    }
    const CellEdit& edit = edits_[done_];
    return CellStep{edit.row, edit.column, edit.after, edit.before};
}

void EditHistory::Reset() {
    edits_.clear();
    done_ = 0;
}

}  // namespace kolvaro
