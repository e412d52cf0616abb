#pragma once

#include <string>
#include <vector>

#include "model/AchievementType.h"
#include "model/GameMode.h"
#include "profile/User.h"

namespace truco {

// A trophy (numbers of wins or finished matches in one mode) or a medal (a rank level).
// Nothing about achievements is stored: whether one is held is worked out from the
// profile's counters each time, so it can be neither lost nor granted twice.
class Achievement {
  public:
    Achievement(int id, std::string name, int games, int wins, int rankPts, GameMode mode,
                AchievementType type);

    // Trophies 100-111, then medals 200-205; three medal names come from the catalog in
    // the current language.
    static std::vector<Achievement> AllAchievement();

    // Which win trophy a win count has just reached: 1, 2 or 3 at exactly 100, 500 or
    // 1000 wins, else 0.
    static int HasTropheu(int wins);

    // The sum of the Ids of the medals reached with pts rank points; the difference of two
    // totals is the Id of the medal reached in between.
    static int TotalMedal(int pts);

    bool IsTropheuAvailable(const User& user) const;
    bool IsMedalsAvailable(const User& user) const;

    int Id() const { return _id; }
    const std::string& Name() const { return _name; }
    int Games() const { return _games; }
    int Wins() const { return _wins; }
    int RankPts() const { return _rankPts; }
    GameMode Mode() const { return _mode; }
    AchievementType Type() const { return _type; }

  private:
    int _id;
    std::string _name;
    int _games;
    int _wins;
    int _rankPts;
    GameMode _mode;
    AchievementType _type;
};

}  // namespace truco
