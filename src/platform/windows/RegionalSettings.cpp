#include "platform/RegionalSettings.h"

#include "platform/windows/Windows.h"

RegionalSettings RegionalSettings::FromUserLocale() {
    RegionalSettings settings;
    wchar_t separator[8] = {};
    const int n = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    // n counts the closing zero: one character, and one byte in the program's texts.
    if (n == 2 && separator[0] > 0 && separator[0] < 0x80)
        settings.DecimalSeparator = static_cast<char>(separator[0]);
    return settings;
}
