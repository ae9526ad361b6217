// The steps of the report's history: each a QUndoCommand over the document's own operations, which owns
// whatever it took out of the report until it is undone or dropped. A step never outlives its report: a
// new report, a load and an import clear the history first.
#pragma once

#include <QUndoCommand>

#include <memory>
#include <optional>
#include <vector>

#include "model/EUSM.h"
#include "model/NextMonth.h"

class TEuSzolgM;

class TReportStep : public QUndoCommand {
public:
    TReportStep(TEuSzolgM& document, const std::string& text);

    // The doctor the step is about as the report holds it now; none when it is not in the report (a
    // deleted one, an added one undone) or the step is about no doctor.
    virtual const TORVM* Shown() const = 0;
    // The step changes the report's header (UKA code or period).
    virtual bool ChangesHeader() const { return false; }

protected:
    TEuSzolgM& document_;
};

// A doctor put into the report at its place, or taken out of it: redo inserts (a new doctor) or takes out
// (a deletion), undo does the other.
class TInsertionStep : public TReportStep {
public:
    // `doctor`: the new doctor to insert at `index`, or none for a deletion of the doctor at `index`.
    TInsertionStep(TEuSzolgM& document, const std::string& text, int index, std::unique_ptr<TORVM> doctor);

    void redo() override;
    void undo() override;
    const TORVM* Shown() const override;

private:
    void In();
    void Out();

    int index_;
    bool redoInserts_;
    std::unique_ptr<TORVM> held_; // the doctor while it is out of the report
};

// Doctors exchanged with copies of theirs, and the header set: undo and redo alike exchange each doctor
// of the report with the step's copy and the header with the step's values. A step made after its change
// was carried out (`applied`: a doctor edited in place) holds the copies from before it, and its first
// redo does nothing.
class TExchangeStep : public TReportStep {
public:
    struct Slot {
        int Index = 0;
        std::unique_ptr<TORVM> Other;
    };
    struct Header {
        decltype(TEUSM::UKAKod) UKAKod;
        TDateTime Idoszak = 0;
    };

    TExchangeStep(TEuSzolgM& document, const std::string& text, std::vector<Slot> swaps,
                  std::optional<Header> header, bool applied, int shownSlot);

    void redo() override;
    void undo() override;
    const TORVM* Shown() const override;
    bool ChangesHeader() const override { return header_.has_value(); }

private:
    void Exchange();

    std::vector<Slot> swaps_;
    std::optional<Header> header_;
    bool skipRedo_;
    int shownSlot_;
};

// The report rolled over to the next month: made after the roll-over was carried out, it holds the records
// taken out; undo puts them back at their places with the period before, redo takes them out again. The
// places are indexes, so they hold across the doctors that later steps exchange with copies.
class TRollOverStep : public TReportStep {
public:
    TRollOverStep(TEuSzolgM& document, const std::string& text, nextmonth::TakenRecords taken);

    void redo() override;
    void undo() override;
    const TORVM* Shown() const override { return nullptr; }
    bool ChangesHeader() const override { return true; }

private:
    nextmonth::TakenRecords taken_;
    bool skipRedo_ = true;
};
