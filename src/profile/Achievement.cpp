/*
 * Builds the fixed list of trophies and medals and tests each one against a user's counters.
 * AllAchievement gives out the ids, and the two availability tests pick the counter to compare by
 * those same ids, so the numbering and the tests must change together. HasTropheu and TotalMedal
 * work on bare numbers, without a user.
 */
#include "profile/Achievement.h"

#include <utility>

#include "text/Translate.h"

namespace truco {
namespace {

struct Medal {
    int id;
    int rankPts;
};

// Ascending by points; the order must match the names in AllAchievement, which are paired by
// index.
constexpr Medal MEDALS[] = {{200, 100},  {201, 500},  {202, 1000},
                            {203, 2500}, {204, 5000}, {205, 10000}};

bool InRange(int id, int first, int last) {
    return id >= first && id <= last;
}

}  // namespace

Achievement::Achievement(int id, std::string name, int games, int wins, int rankPts, GameMode mode,
                         AchievementType type)
    : _id(id),
      _name(std::move(name)),
      _games(games),
      _wins(wins),
      _rankPts(rankPts),
      _mode(mode),
      _type(type) {}

std::vector<Achievement> Achievement::AllAchievement() {
    std::vector<Achievement> all;
    all.reserve(18);
    // Ids run on across both loops: Single takes 100-102 for wins and 103-105 for games,
    // Multiplayer 106-108 and 109-111.
    int id = 100;
    for (const GameMode mode : {GameMode::Single, GameMode::Multiplayer}) {
        for (const int wins : {100, 500, 1000})
            all.emplace_back(id++, std::to_string(wins) + "x wins", 0, wins, 0, mode,
                             AchievementType::Trophies);
        for (const int games : {25, 100, 500})
            all.emplace_back(id++, std::to_string(games) + "x games", games, 0, 0, mode,
                             AchievementType::Trophies);
    }
    const std::string names[] = {Translate::Beginner(),
                                 Translate::Amateur(),
                                 "Professional",
                                 Translate::Expert(),
                                 "Elite",
                                 "Master"};
    for (std::size_t i = 0; i < std::size(MEDALS); ++i)
        all.emplace_back(MEDALS[i].id, names[i], 0, 0, MEDALS[i].rankPts, GameMode::NotDefined,
                         AchievementType::Medals);
    return all;
}

int Achievement::HasTropheu(int wins) {
    switch (wins) {
        case 100:
            return 1;
        case 500:
            return 2;
        case 1000:
            return 3;
        default:
            return 0;
    }
}

// For example, 900 points give 200 + 201 = 401 and 1200 give 603; the difference, 202, is the
// medal reached at 1000.
int Achievement::TotalMedal(int pts) {
    int total = 0;
    for (const Medal& medal : MEDALS)
        if (medal.rankPts <= pts)
            total += medal.id;
    return total;
}

// The id must choose the counter, because a trophy holds 0 for the limit it does not use and any
// count would meet that.
bool Achievement::IsTropheuAvailable(const User& user) const {
    if (_mode == GameMode::Single) {
        if (InRange(_id, 100, 102))
            return user.WinSingle() >= _wins;
        if (InRange(_id, 103, 105))
            return user.GamesSingle() >= _games;
    }
    if (_mode == GameMode::Multiplayer) {
        if (InRange(_id, 106, 108))
            return user.WinMultiplayer() >= _wins;
        if (InRange(_id, 109, 111))
            return user.GamesMultiplayer() >= _games;
    }
    return false;
}

bool Achievement::IsMedalsAvailable(const User& user) const {
    return InRange(_id, 200, 205) && user.RankPoints() >= _rankPts;
}

}  // namespace truco
