// PLACEHOLDER until the status listing text lands.
#include <stdexcept>

#include "model/EUSM.h"

#define ZUV_PENDING(cls)                                                                                     \
    void cls::WriteStatus(TStrings&) const {                                                                 \
        throw std::logic_error("not built yet");                                                             \
    }
ZUV_PENDING(TEUSM)
ZUV_PENDING(TORVM)
ZUV_PENDING(TSZVM)
ZUV_PENDING(TINTM)
ZUV_PENDING(TSZEM)
ZUV_PENDING(TJOAM)
ZUV_PENDING(TUTJM)
