/*
 * Checks, searches, copies and counts a relationship together with the units beneath it, passing
 * each request on through Egysegek.
 */
#include "model/INTM.h"

#include "model/Utils.h"

TINTM::TINTM() : ErvKezd(CurrentDateTime()), ErvVege(CurrentDateTime()) {}

int TINTM::CheckPeriod(const TItemM*& failing, TDateTime period) const {
    std::string message;
    const int result = CheckDates(VanErvVege, "", ErvKezd, ErvVege, "", message, period);
    // The relationship's own dates come first: when they fail, failing points here and the units
    // are not looked at.
    if (result != 0) {
        failing = this;
        return result;
    }
    return CheckList(Egysegek, failing, period);
}

bool TINTM::Contains(const TItemM* item) const {
    return item == this || ListContains(Egysegek, item);
}

std::unique_ptr<TItemM> TINTM::Clone() const {
    return std::make_unique<TINTM>(*this);
}

void TINTM::AddCounts(int& units, int& statuses, int& rights) const {
    units += Egysegek.NrOfItems();
    for (const TSZEM& e : Egysegek)
        e.AddCounts(statuses, rights);
}

TSZEM* TINTM::FindEgyseg(std::string_view code) const {
    // FINKod holds no more than its capacity, so a longer code has to be cut to match.
    const std::string key = text::CutToCapacity(code, decltype(TSZEM::FINKod)::Capacity);
    for (TSZEM& e : Egysegek)
        if (e.FINKod.str() == key) return &e;
    return nullptr;
}
