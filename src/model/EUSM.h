// The provider record: the report header and its doctors.
#pragma once

#include <string_view>

#include "model/ItemManager.h"
#include "model/ORVM.h"

class TEUSM : public TItemM {
public:
    TEUSM();

    int ImportLine(const std::string& line, TStrings& messages) override;
    int LoadFromNode(const XmlElement& node, TStrings& messages) override;
    void SaveToNode(XmlDocument& doc, XmlElement* parent) const override;
    void WriteStatus(TStrings& lines) const override;
    int CheckPeriod(const TItemM*& failing, TDateTime period) const override;
    bool Contains(const TItemM* item) const override;
    std::unique_ptr<TItemM> Clone() const override;

    void AddCounts(int& doctors, int& exams, int& relationships, int& units, int& statuses,
                   int& rights) const;
    // The first doctor whose Pecset equals the code cut to 5 characters (case counts, nothing trimmed).
    TORVM* FindOrvos(std::string_view code) const;

    TItemList<TORVM> Orvosok;
    ShortString<4> UKAKod;
    TDateTime Idoszak; // the report month; only year and month count
};
