// Specialty exam of a doctor.
#pragma once

#include "model/ItemManager.h"

class TSZVM : public TItemM {
public:
    TSZVM();

    int ImportLine(const std::string& line, TStrings& messages) override;
    int LoadFromNode(const XmlElement& node, TStrings& messages) override;
    void SaveToNode(XmlDocument& doc, XmlElement* parent) const override;
    void WriteStatus(TStrings& lines) const override;
    int CheckPeriod(const TItemM*& failing, TDateTime period) const override;
    std::unique_ptr<TItemM> Clone() const override;

    ShortString<3> MOKKod; // code in the medical chamber's list
    TDateTime Megszerzes;  // obtained
    TDateTime ErvKezd;     // reported
    bool VanErvVege = false;
    TDateTime ErvVege; // withdrawn
};
