// When a relationship or a legal status ends, what runs past that day beneath it: records without an end
// and with a later end; not those ending earlier or the same day, at every level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/EndCascade.h"
#include "model/INTM.h"
#include "support/ModelBuilders.h"

using namespace testutil;

namespace {

struct Validity {
    bool hasEnd;
    int day; // of May 2024 when hasEnd
};
constexpr Validity NoEnd{false, 0}, Earlier{true, 20}, SameDay{true, 31}, Later{true, 31 + 30};

TDateTime EndOf(const Validity& v) {
    return D(2024, 5, 1) + (v.day - 1);
}

TEST(EndCascade, WhatRunsPastTheDayBeneathARelationshipAndAStatus) {
    const TDateTime leaving = D(2024, 5, 31);
    struct Case {
        const char* what;
        std::vector<std::pair<Validity, std::vector<Validity>>> statuses; // each with its rights
        std::size_t statusesPast, rightsPast;
        const char* question; // beneath the relationship
    };
    const std::vector<Case> cases = {
        {"nothing beneath", {}, 0, 0, nullptr},
        {"every end earlier or the same day", {{Earlier, {Earlier, SameDay}}, {SameDay, {}}}, 0, 0, nullptr},
        {"no end beneath",
         {{NoEnd, {NoEnd, NoEnd}}},
         1,
         2,
         "A kapcsolathoz tartozó 1 jogállás és 2 utalványozási jog ennél később ér véget. Lezárja őket is "
         "ugyanezzel a dátummal?"},
        {"a later end",
         {{Later, {}}},
         1,
         0,
         "A kapcsolathoz tartozó 1 jogállás ennél később ér véget. Lezárja őket is ugyanezzel a dátummal?"},
        {"a right running on beneath a status that ended",
         {{Earlier, {Later, Earlier}}, {SameDay, {NoEnd}}},
         0,
         2,
         "A kapcsolathoz tartozó 2 utalványozási jog ennél később ér véget. Lezárja őket is ugyanezzel a "
         "dátummal?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TINTM relationship;
        SetValidity(relationship, D(2001, 3, 1), true, leaving);
        TSZEM& unit = AddTo(relationship.Egysegek);
        for (const auto& [status, rights] : c.statuses) {
            TJOAM& s = AddTo(unit.Jogallasok);
            SetValidity(s, D(2001, 3, 1), status.hasEnd, EndOf(status));
            for (const Validity& right : rights)
                SetValidity(AddTo(s.Utalvanyok), D(2001, 3, 1), right.hasEnd, EndOf(right));
        }
        const endcascade::Beneath beneath = endcascade::RunningPast(relationship, leaving);
        EXPECT_EQ(beneath.Statuses.size(), c.statusesPast);
        EXPECT_EQ(beneath.Rights.size(), c.rightsPast);
        if (c.question != nullptr) {
            EXPECT_EQ(endcascade::Question(relationship, beneath), c.question);
        }

        // Ended on the day, nothing runs past any more; a legal status asks only about its own rights.
        endcascade::EndAll(beneath, leaving);
        EXPECT_TRUE(endcascade::RunningPast(relationship, leaving).empty());
        for (TJOAM& s : unit.Jogallasok)
            EXPECT_TRUE(endcascade::RunningPast(s, leaving).empty());
    }

    TJOAM status;
    SetValidity(status, D(2001, 3, 1), true, leaving);
    SetValidity(AddTo(status.Utalvanyok), D(2001, 3, 1), false);
    SetValidity(AddTo(status.Utalvanyok), D(2001, 3, 1), true, D(2024, 5, 2));
    const endcascade::Beneath rights = endcascade::RunningPast(status, leaving);
    EXPECT_EQ(rights.Rights.size(), 1u);
    EXPECT_EQ(endcascade::Question(status, rights),
              "A jogálláshoz tartozó 1 utalványozási jog ennél később ér véget. Lezárja őket is ugyanezzel a "
              "dátummal?");
}

TEST(EndCascade, TheEndsAreReadWhereTheCallerSays) {
    // The doctor window reads an open row's end from the row, not from its record.
    TJOAM status;
    TUTJM& right = AddTo(status.Utalvanyok);
    SetValidity(right, D(2001, 3, 1), false);
    const auto shownEnded = [&](const TItemM& record) -> endcascade::End {
        if (&record == &right) return {true, D(2024, 5, 10)};
        return endcascade::RecordEnd(record);
    };
    EXPECT_EQ(endcascade::RunningPast(status, D(2024, 5, 31)).Rights.size(), 1u);
    EXPECT_TRUE(endcascade::RunningPast(status, D(2024, 5, 31), shownEnded).empty());
}

} // namespace
