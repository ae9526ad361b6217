/*
 * Answers for the whole record tree by passing each request down through the doctors in Orvosok;
 * the lookup by code stays at their level.
 */
#include "model/EUSM.h"

#include "model/Utils.h"

TEUSM::TEUSM() : Idoszak(CurrentDateTime()) {}

int TEUSM::CheckPeriod(const TItemM*& failing, TDateTime) const {
    // The report's own period counts, not the argument.
    return CheckList(Orvosok, failing, Idoszak);
}

bool TEUSM::Contains(const TItemM* item) const {
    return item == this || ListContains(Orvosok, item);
}

std::unique_ptr<TItemM> TEUSM::Clone() const {
    return std::make_unique<TEUSM>(*this);
}

// Adds to the caller's totals without resetting them, so they must start at zero.
void TEUSM::AddCounts(int& doctors, int& exams, int& relationships, int& units, int& statuses,
                      int& rights) const {
    doctors += Orvosok.NrOfItems();
    for (const TORVM& o : Orvosok)
        o.AddCounts(exams, relationships, units, statuses, rights);
}

TORVM* TEUSM::FindOrvos(std::string_view code) const {
    // Pecset never holds more than its capacity, so a longer code left uncut could not match.
    const std::string key = text::CutToCapacity(code, decltype(TORVM::Pecset)::Capacity);
    for (TORVM& o : Orvosok)
        if (o.Pecset.str() == key) return &o;
    return nullptr;
}
