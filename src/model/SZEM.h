// Organisational unit at which a doctor works, with the doctor's legal statuses there.
#pragma once

#include "model/ItemManager.h"
#include "model/JOAM.h"

class TSZEM : public TItemM {
public:
    TSZEM();

    int ImportLine(const std::string& line, TStrings& messages) override;
    int LoadFromNode(const XmlElement& node, TStrings& messages) override;
    void SaveToNode(XmlDocument& doc, XmlElement* parent) const override;
    void WriteStatus(TStrings& lines) const override;
    int CheckPeriod(const TItemM*& failing, TDateTime period) const override;
    bool Contains(const TItemM* item) const override;
    std::unique_ptr<TItemM> Clone() const override;

    void AddCounts(int& statuses, int& rights) const;

    TItemList<TJOAM> Jogallasok;
    ShortString<9> FINKod; // financing code
    bool Szakorvos = true;
};
