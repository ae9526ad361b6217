// A doctor's relationship with the provider, with the organisational units the doctor works at.
#pragma once

#include <string_view>

#include "model/ItemManager.h"
#include "model/SZEM.h"

class TINTM : public TItemM {
public:
    TINTM();

    int ImportLine(const std::string& line, TStrings& messages) override;
    int LoadFromNode(const XmlElement& node, TStrings& messages) override;
    void SaveToNode(XmlDocument& doc, XmlElement* parent) const override;
    void WriteStatus(TStrings& lines) const override;
    int CheckPeriod(const TItemM*& failing, TDateTime period) const override;
    bool Contains(const TItemM* item) const override;
    std::unique_ptr<TItemM> Clone() const override;

    void AddCounts(int& units, int& statuses, int& rights) const;
    // The first unit whose FINKod equals the code cut to 9 characters (case counts, nothing trimmed).
    TSZEM* FindEgyseg(std::string_view code) const;

    TItemList<TSZEM> Egysegek;
    TDateTime ErvKezd;       // entry
    bool VanErvVege = false; // has left
    TDateTime ErvVege;       // exit
};
