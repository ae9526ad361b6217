// Prescription right: the kind of right and its validity.
#pragma once

#include <array>
#include <string>

#include "model/ItemManager.h"

// Code letters and names of the prescription rights, indexed alike by TUTJM::Jog.
extern const std::array<std::string, 6> JogKodok;
extern const std::array<std::string, 6> JogNevek;

class TUTJM : public TItemM {
public:
    TUTJM();

    int ImportLine(const std::string& line, TStrings& messages) override;
    int LoadFromNode(const XmlElement& node, TStrings& messages) override;
    void SaveToNode(XmlDocument& doc, XmlElement* parent) const override;
    void WriteStatus(TStrings& lines) const override;
    int CheckPeriod(const TItemM*& failing, TDateTime period) const override;
    std::unique_ptr<TItemM> Clone() const override;

    unsigned char Jog = 0; // index into JogKodok, 0 to 5
    TDateTime ErvKezd;
    bool VanErvVege = false;
    TDateTime ErvVege;
};
