// The user's regional settings as far as the program uses them: the decimal separator.
#pragma once

struct RegionalSettings {
    char DecimalSeparator = '.';

    // Read from the user's locale (LC_ALL / LC_NUMERIC / LANG); "." where it names none or a
    // separator that is not a single byte.
    static RegionalSettings FromUserLocale();
};

// The one value of the process: the desktop program and zuv-cli set it at start, tests set it explicitly.
RegionalSettings& CurrentRegionalSettings();
