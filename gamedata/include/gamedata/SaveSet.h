#pragma once
// Save files that one change writes together: the files named are replaced as one, so a game
// stopped between two of them finishes the change at its next start (pendingSaves.dat beside
// the saves holds the new bytes while they are written) instead of keeping half of it.

namespace SaveSet {

enum File : unsigned {
    kProfile = 1,      ///< userData.dat
    kTechnologies = 2, ///< tecData.dat
    kAchievements = 4, ///< achData.dat
};

/// Saves the managers' files named in `files` (File values or'ed) as one change. True when
/// every one was written.
bool saveTogether(unsigned files);

} // namespace SaveSet
