#pragma once

#include <cstdint>
#include <string>

#include "model/GameClock.h"
#include "profile/ItemStore.h"

namespace truco {

// The player's profile: identity, the statistics of both modes, rank points, the three
// balances, the state of the daily rewards and the owned avatars and decks. It lives in
// the profile file (DataUser); every action loads it, changes it and saves it at once.
//
// A copy is a deep copy: the copy owns its own items.
class User {
  public:
    std::string Name;
    bool EnablePrizeDaily = true;

    static constexpr const char* DEFAULT_AVATAR = "Basico";
    static constexpr const char* DEFAULT_DECK = "Cards0;Black";

    // A new profile: 50 gold coins, 1 blue coin, 2 gems, the starter avatar and deck in
    // use, a fresh player number and the name "id" followed by that number.
    User();

    User(const User& other);
    User& operator=(const User& other);
    User(User&&) noexcept = default;
    User& operator=(User&&) noexcept = default;
    ~User() = default;

    int Id() const { return _id; }
    int WinSingle() const { return _winSingle; }
    int WinMultiplayer() const { return _winMultiplayer; }
    int RankPoints() const { return _rankPoints; }
    int RecoveryPassword() const { return _recoveryPassword; }
    int GamesSingle() const { return _gamesSingle; }
    int GamesMultiplayer() const { return _gamesMultiplayer; }
    int CoinsGold() const { return _coinsGold; }
    int CoinsBlue() const { return _coinsBlue; }
    int Gems() const { return _gems; }
    GameClock::TimePoint LastLogIn() const { return _lastLogIn; }
    int DaysPlayed() const { return _daysPlayed; }
    int AskTrucoSingle() const { return _askTrucoSingle; }
    int AskTrucoMultiplayer() const { return _askTrucoMultiplayer; }
    int TotalPointsSingle() const { return _totalPointsSingle; }
    int TotalPointsMultiplayer() const { return _totalPointsMultiplayer; }
    int MatchesSingle() const { return _matchesSingle; }
    int MatchesMultiplayer() const { return _matchesMultiplayer; }

    // Callers add owned items and change their Status directly, keeping at most one
    // selected avatar and one selected deck.
    ItemList& Items() { return _items; }
    const ItemList& Items() const { return _items; }

    int TotalGames() const;

    void AddWinSingle();
    void AddGamesSingle();
    void AddMatchSingle();
    void AddAskTrucoSingle();
    void AddWinMultiplayer();
    void AddGamesMultiplayer();
    void AddMatchMultiplayer();
    void AddAskTrucoMultiplayer();
    void AddPointsSingle(int points);
    void AddPointsMultiplayer(int points);

    // mode is a GameMode value, rankPosition 1 for a won match and 3 for a lost one.
    void UpdateRankPoints(int mode, int rankPosition);

    void EarnCoinGold(int amount);
    void EarnCoinBlue(int amount);
    void EarnGems(int amount);

    // Refuse to take a balance below zero and leave it as it was.
    void SpendCoinGold(int amount);
    void SpendCoinBlue(int amount);
    void SpendGems(int amount);

    std::string RateSuccessfulSingle() const;
    std::string RateSuccessfulMultiplayer() const;
    std::string PointsPerMatchesSingle() const;
    std::string PointsPerMatchesMultiplayer() const;
    std::string PointsPerGamesSingle() const;
    std::string PointsPerGamesMultiplayer() const;

    std::string CurrentAvatarName() const;
    std::string CurrentDeckName() const;

    // Moves the daily-reward day on once more than a day (UTC) has passed since
    // LastLogIn; true when the profile changed and must be saved.
    bool UpdateDaysPlayed();

    std::string ToString() const;

    friend bool operator==(const User& a, const User& b);

  private:
    // The profile file restores every field.
    friend class DataUser;
    struct Restored {};
    explicit User(Restored);

    int _id = 0;
    int _winSingle = 0;
    int _winMultiplayer = 0;
    int _rankPoints = 0;
    int _recoveryPassword = 0;
    int _gamesSingle = 0;
    int _gamesMultiplayer = 0;
    int _coinsGold = 0;
    int _coinsBlue = 0;
    int _gems = 0;
    GameClock::TimePoint _lastLogIn{};
    int _daysPlayed = 0;
    ItemList _items;
    int _askTrucoSingle = 0;
    int _askTrucoMultiplayer = 0;
    int _totalPointsSingle = 0;
    int _totalPointsMultiplayer = 0;
    int _matchesSingle = 0;
    int _matchesMultiplayer = 0;
};

}  // namespace truco
