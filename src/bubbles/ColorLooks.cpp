/*
 * Reads the stored colour-blind choice; any value other than 1 counts as off.
 */
#include "bubbles/ColorLooks.h"

#include "platform/prefs/Preferences.h"

namespace Tolva::Glimmer {

bool ColorLooks::IsStoredOn(const Tolva::Platform::IPreferences& prefs) {
    return prefs.GetInt(PREFS_COLORBLIND_ON, 0) == 1;
}

}  // namespace Tolva::Glimmer
