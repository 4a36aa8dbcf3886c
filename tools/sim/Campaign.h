#pragma once
// One simulated player's whole story campaign, in this process: a new profile in a save folder
// of its own, the tutorial first, then always the next open level (a replay after a loss),
// difficulty after difficulty up to the one asked for, spending between battles like a player
// (GreedySpender), until the campaign is done or the battle cap is reached.
//
// Battles are the game's own: a battle scene on the null drawing device, played by the
// HumanlikeBot, paid by the game's result screens. Each battle seeds the shared random
// generator with a seed of its own drawn from the player's, so a battle's row names the seed
// that replays it from the same profile.
//
// Probes are what-if battles on a copy of the profile, thrown away afterwards: level 1 at the
// gear the tutorial leaves, and, after a first clear on difficulty 1, the same level on
// difficulties 2 and 3 at that gear (a fifth of the levels per player, in turn).
#include "Report.h"

#include <cstdint>
#include <functional>
#include <string>

struct CampaignSetup {
    int player = 0;
    uint32_t seed = 1;
    int levels = kReportLevels;  ///< play up to this level on each difficulty
    int difficulty = 1;          ///< the highest difficulty played
    int battleCap = 400;         ///< campaign battles (probes not counted)
    bool probes = true;
    int probeStride = 5;         ///< probe the levels l with (l + player) % stride == 0
    int frameCap = 60 * 60 * 15; ///< a battle still going after 15 minutes of game time is cut
    std::string assets;          ///< the game's asset folder
    std::string saveDir;         ///< an empty folder the campaign owns
};

/// One line for a battle, as the simulator prints it.
std::string describeBattle(const BattleRecord& r);

class Campaign {
public:
    explicit Campaign(CampaignSetup setup);
    ~Campaign();
    Campaign(const Campaign&) = delete;
    Campaign& operator=(const Campaign&) = delete;

    /// Plays the campaign; every battle's record goes to `sink` as soon as it is paid.
    /// Returns the campaign battles played.
    int run(const std::function<void(const BattleRecord&)>& sink);
    /// Whether the last run cleared every level asked for.
    bool finished() const { return m_finished; }

    /// Starts the engine on a new profile in the save folder (run() does it first).
    void startEngine();
    /// Plays one battle of `level` on `difficulty` on the profile as it is, seeded `seed`.
    BattleRecord playBattle(int level, int difficulty, uint32_t seed);

private:
    void probe(int level, int difficulty, uint32_t seed, int battle, const std::function<void(const BattleRecord&)>& sink);
    uint32_t nextSeed();

    CampaignSetup m_setup;
    uint64_t m_seedState;
    bool m_finished = false;
};
