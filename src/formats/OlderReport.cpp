// PLACEHOLDER until the older text report import lands.
#include <stdexcept>

#include "model/EUSM.h"
#include "model/EuSzolgM.h"

#define ZUV_PENDING(cls)                                                                                     \
    int cls::ImportLine(const std::string&, TStrings&) {                                                     \
        throw std::logic_error("not built yet");                                                             \
    }
ZUV_PENDING(TEUSM)
ZUV_PENDING(TORVM)
ZUV_PENDING(TSZVM)
ZUV_PENDING(TINTM)
ZUV_PENDING(TSZEM)
ZUV_PENDING(TJOAM)
ZUV_PENDING(TUTJM)

int TEuSzolgM::ImportOlderReport(const std::string&, TStrings&) {
    throw std::logic_error("not built yet");
}
