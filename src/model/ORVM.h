// A doctor, with specialty exams and relationships with the provider.
#pragma once

#include <string_view>

#include "model/INTM.h"
#include "model/ItemManager.h"
#include "model/SZVM.h"

class TORVM : public TItemM {
public:
    TORVM();

    int ImportLine(const std::string& line, TStrings& messages) override;
    int LoadFromNode(const XmlElement& node, TStrings& messages) override;
    void SaveToNode(XmlDocument& doc, XmlElement* parent) const override;
    void WriteStatus(TStrings& lines) const override;
    int CheckPeriod(const TItemM*& failing, TDateTime period) const override;
    bool Contains(const TItemM* item) const override;
    std::unique_ptr<TItemM> Clone() const override;

    void AddCounts(int& exams, int& relationships, int& units, int& statuses, int& rights) const;
    // The first relationship with this entry date and exit flag (and, with an exit, this exit date).
    TINTM* FindIntezmeny(bool hasExit, TDateTime entry, TDateTime exit) const;

    TItemList<TSZVM> Szakvizsgak;
    TItemList<TINTM> Intezmenyek;
    ShortString<5> Pecset; // stamp number
    ShortString<50> Nev;
};
