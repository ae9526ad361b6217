/*
 * Handles an organisational unit mostly by delegating to its list of legal statuses, so period
 * checks, searches and counts descend through the tree.
 */
#include "model/SZEM.h"

TSZEM::TSZEM() = default;

int TSZEM::CheckPeriod(const TItemM*& failing, TDateTime period) const {
    return CheckList(Jogallasok, failing, period);
}

bool TSZEM::Contains(const TItemM* item) const {
    return item == this || ListContains(Jogallasok, item);
}

std::unique_ptr<TItemM> TSZEM::Clone() const {
    return std::make_unique<TSZEM>(*this);
}

// Adds to the caller's totals without resetting them.
void TSZEM::AddCounts(int& statuses, int& rights) const {
    statuses += Jogallasok.NrOfItems();
    for (const TJOAM& j : Jogallasok)
        j.AddCounts(rights);
}
