/*
 * Undo and redo of report changes as inverse moves, with the step keeping whatever is out of the
 * report. An insertion step hands one doctor back and forth, an exchange step swaps contents, and
 * a roll-over step returns or retakes its records. Places are plain indexes, so steps must run
 * strictly in history order.
 */
#include "app/ReportSteps.h"

#include <utility>

#include "gui/QtConvert.h"
#include "model/EuSzolgM.h"

TReportStep::TReportStep(TEuSzolgM& document, const std::string& text)
    : QUndoCommand(qtconv::Q(text)), document_(document) {}

// ---- TInsertionStep ----

TInsertionStep::TInsertionStep(TEuSzolgM& document, const std::string& text, int index,
                               std::unique_ptr<TORVM> doctor)
    : TReportStep(document, text), index_(index), redoInserts_(doctor != nullptr), held_(std::move(doctor)) {}

void TInsertionStep::redo() {
    if (redoInserts_)
        In();
    else
        Out();
}

void TInsertionStep::undo() {
    if (redoInserts_)
        Out();
    else
        In();
}

void TInsertionStep::In() {
    document_.InsertOrvos(index_, held_);
}

void TInsertionStep::Out() {
    held_ = document_.TakeOrvos(index_);
}

// A filled held_ means the doctor is out of the report; index_ may then name another doctor or lie
// past the end, so it is not read.
const TORVM* TInsertionStep::Shown() const {
    return held_ ? nullptr : document_.Szolgaltato().Orvosok.Items(index_);
}

// ---- TExchangeStep ----

TExchangeStep::TExchangeStep(TEuSzolgM& document, const std::string& text, std::vector<Slot> swaps,
                             std::optional<Header> header, bool applied, int shownSlot)
    : TReportStep(document, text), swaps_(std::move(swaps)), header_(std::move(header)), skipRedo_(applied),
      shownSlot_(shownSlot) {}

void TExchangeStep::redo() {
    // QUndoStack::push calls redo at once; exchanging then would bring back the state before a
    // change already carried out. Only that first call is skipped.
    if (skipRedo_) {
        skipRedo_ = false;
        return;
    }
    Exchange();
}

void TExchangeStep::undo() {
    Exchange();
}

// Its own inverse: with A in the report and B in the step, one call leaves B in the report and A
// here, and the next call restores both.
void TExchangeStep::Exchange() {
    for (Slot& slot : swaps_)
        document_.ExchangeOrvos(slot.Index, slot.Other);
    if (header_) {
        TEUSM& report = document_.Szolgaltato();
        std::swap(report.UKAKod, header_->UKAKod);
        std::swap(report.Idoszak, header_->Idoszak);
    }
}

const TORVM* TExchangeStep::Shown() const {
    if (shownSlot_ < 0) return nullptr;
    return document_.Szolgaltato().Orvosok.Items(swaps_[static_cast<std::size_t>(shownSlot_)].Index);
}

// ---- TRollOverStep ----

TRollOverStep::TRollOverStep(TEuSzolgM& document, const std::string& text, nextmonth::TakenRecords taken)
    : TReportStep(document, text), taken_(std::move(taken)) {}

void TRollOverStep::redo() {
    if (skipRedo_) {
        skipRedo_ = false;
        return;
    }
    nextmonth::RollOverAgain(document_.Szolgaltato(), taken_);
}

void TRollOverStep::undo() {
    nextmonth::PutBack(document_.Szolgaltato(), taken_);
}
