// Legal status of a doctor at an organisational unit, with the prescription rights held under it.
#pragma once

#include <array>
#include <string>

#include "model/ItemManager.h"
#include "model/UTJM.h"

// Code letters and names of the legal statuses, indexed alike by TJOAM::Jogallas.
extern const std::array<std::string, 4> JogallasKodok;
extern const std::array<std::string, 4> JogallasNevek;

class TJOAM : public TItemM {
public:
    TJOAM();

    int ImportLine(const std::string& line, TStrings& messages) override;
    int LoadFromNode(const XmlElement& node, TStrings& messages) override;
    void SaveToNode(XmlDocument& doc, XmlElement* parent) const override;
    void WriteStatus(TStrings& lines) const override;
    int CheckPeriod(const TItemM*& failing, TDateTime period) const override;
    bool Contains(const TItemM* item) const override;
    std::unique_ptr<TItemM> Clone() const override;

    // Adds the number of rights to the counter.
    void AddCounts(int& rights) const;

    TItemList<TUTJM> Utalvanyok;
    unsigned char Jogallas = 0; // index into JogallasKodok, 0 to 3
    double HetiOraszam = 0;
    TDateTime ErvKezd;
    bool VanErvVege = false;
    TDateTime ErvVege;
};
