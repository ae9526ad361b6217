// PLACEHOLDER until the XML report format lands: every record's LoadFromNode/SaveToNode and the
// document's XML operations. Throws so that nothing pretends to work.
#include <stdexcept>

#include "model/EUSM.h"
#include "model/EuSzolgM.h"

#define ZUV_PENDING(cls)                                                                                     \
    int cls::LoadFromNode(const XmlElement&, TStrings&) {                                                    \
        throw std::logic_error("not built yet");                                                             \
    }                                                                                                        \
    void cls::SaveToNode(XmlDocument&, XmlElement*) const {                                                  \
        throw std::logic_error("not built yet");                                                             \
    }
ZUV_PENDING(TEUSM)
ZUV_PENDING(TORVM)
ZUV_PENDING(TSZVM)
ZUV_PENDING(TINTM)
ZUV_PENDING(TSZEM)
ZUV_PENDING(TJOAM)
ZUV_PENDING(TUTJM)

int TEuSzolgM::LoadFromXML(XmlDocument&, const std::string&, TStrings&) {
    throw std::logic_error("not built yet");
}
void TEuSzolgM::SaveToXML(XmlDocument&, const std::string&, bool) {
    throw std::logic_error("not built yet");
}
