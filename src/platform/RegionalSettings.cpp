/*
 * Holds the one settings object, created with its defaults on first use.
 */
#include "platform/RegionalSettings.h"

RegionalSettings& CurrentRegionalSettings() {
    static RegionalSettings settings;
    return settings;
}
