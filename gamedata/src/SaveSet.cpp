/*
 * Collects the current bytes of the managers chosen by a bit mask and passes them on to be saved
 * as one change.
 */
#include "gamedata/SaveSet.h"

#include "SaveFile.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"

namespace SaveSet {

bool saveTogether(unsigned files) {
    std::vector<gamedata_detail::SaveWrite> writes;
    // The bits are tested independently, so they can be combined with |. A mask with none of them
    // gives an empty list, which counts as success.
    if (files & kTechnologies)
        writes.push_back({TecDataManager::getSavePath(), TecDataManager::getInstance()->getSaveBytes()});
    if (files & kProfile)
        writes.push_back({UserDataManager::getSavePath(), UserDataManager::getInstance()->getSaveBytes()});
    if (files & kAchievements)
        writes.push_back({AchieveDataManager::getSavePath(), AchieveDataManager::getInstance()->getSaveBytes()});
    return gamedata_detail::saveTogether(writes);
}

} // namespace SaveSet
