#include "platform/RegionalSettings.h"

#include <cstring>
#include <langinfo.h>
#include <locale.h>

RegionalSettings RegionalSettings::FromUserLocale() {
    RegionalSettings settings;
    // A locale object of its own: the process-wide C locale stays "C" for every number conversion.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return settings;
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    if (radix != nullptr && std::strlen(radix) == 1) settings.DecimalSeparator = radix[0];
    freelocale(loc);
    return settings;
}
