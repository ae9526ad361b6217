/*
 * Answers questions about one doctor by passing them on to its exams and relationships, and adds
 * up what stands beneath it.
 */
#include "model/ORVM.h"

TORVM::TORVM() = default;

int TORVM::CheckPeriod(const TItemM*& failing, TDateTime period) const {
    const int exams = CheckList(Szakvizsgak, failing, period);
    // A failing exam hides any failing relationship, since the second list is checked only when
    // the first returns 0.
    if (exams != 0) return exams;
    return CheckList(Intezmenyek, failing, period);
}

bool TORVM::Contains(const TItemM* item) const {
    return item == this || ListContains(Szakvizsgak, item) || ListContains(Intezmenyek, item);
}

std::unique_ptr<TItemM> TORVM::Clone() const {
    return std::make_unique<TORVM>(*this);
}

void TORVM::AddCounts(int& exams, int& relationships, int& units, int& statuses, int& rights) const {
    // Adds without resetting, so one set of totals can run over several doctors.
    exams += Szakvizsgak.NrOfItems();
    relationships += Intezmenyek.NrOfItems();
    for (const TINTM& i : Intezmenyek)
        i.AddCounts(units, statuses, rights);
}

TINTM* TORVM::FindIntezmeny(bool hasExit, TDateTime entry, TDateTime exit) const {
    for (TINTM& i : Intezmenyek) {
        if (i.ErvKezd != entry || i.VanErvVege != hasExit) continue;
        if (hasExit && i.ErvVege != exit) continue;
        return &i;
    }
    return nullptr;
}
