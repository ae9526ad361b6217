// Small builders of report trees for tests.
#pragma once

#include <memory>
#include <string>

#include "model/EUSM.h"
#include "platform/DateTime.h"

namespace testutil {

inline TDateTime D(int y, int m, int d) {
    return platform::EncodeDate(y, m, d);
}
inline TDateTime DT(int y, int m, int d, int h, int mi, int s = 0, int ms = 0) {
    return platform::EncodeDate(y, m, d) + platform::EncodeTime(h, mi, s, ms);
}

// The list takes ownership; the reference lets a test fill in the new element while the list still
// holds it.
template <class T> T& AddTo(TItemList<T>& list) {
    const int i = list.Add(std::make_unique<T>());
    return *list.Items(i);
}

// ErvVege is written even without an end, so a reused record loses its earlier end date.
inline void SetValidity(auto& record, TDateTime start, bool hasEnd = false, TDateTime end = 0) {
    record.ErvKezd = start;
    record.VanErvVege = hasEnd;
    record.ErvVege = end;
}

} // namespace testutil
