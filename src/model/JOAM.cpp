/*
 * Holds the legal status's code tables and its part in the tree walks: checking and searching take
 * the record itself first, then its rights through the TItemM helpers.
 */
#include "model/JOAM.h"

#include "model/Utils.h"

const std::array<std::string, 4> JogallasKodok = {"M", "S", "K", "H"};
const std::array<std::string, 4> JogallasNevek = {"Közvetlen jogviszony", "Szabadfoglalkozású",
                                                  "Közreműködői szerződés alapján dolgozó", "Helyettesítés"};

// ErvVege is ignored by CheckPeriod until VanErvVege is set.
TJOAM::TJOAM() : ErvKezd(CurrentDateTime()), ErvVege(CurrentDateTime()) {}

int TJOAM::CheckPeriod(const TItemM*& failing, TDateTime period) const {
    std::string message;
    const int result = CheckDates(VanErvVege, "", ErvKezd, ErvVege, "", message, period);
    if (result != 0) {
        failing = this;
        return result;
    }
    // A failing right has already set `failing` to itself; the result is then -1.
    return CheckList(Utalvanyok, failing, period);
}

bool TJOAM::Contains(const TItemM* item) const {
    return item == this || ListContains(Utalvanyok, item);
}

std::unique_ptr<TItemM> TJOAM::Clone() const {
    return std::make_unique<TJOAM>(*this);
}

void TJOAM::AddCounts(int& rights) const {
    rights += Utalvanyok.NrOfItems();
}
