#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // Callers add owned items directly; PutIntoUse keeps one avatar and one deck in use.
    ItemList& Items() { return _items; }
    const ItemList& Items() const { return _items; }

    // The one avatar and the one deck in use: puts the owned item (an avatar or a deck of
    // Items()) into use and the item of its kind in use down. Gives the Id of the item put
    // down (its own when it was in use already), nothing when none of its kind was in use.
    std::optional<int> PutIntoUse(ItemStore& item);
    // The avatar or deck in use of the same kind as item (item itself when in use), if any.
    const ItemStore* InUseLike(const ItemStore& item) const;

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

    // The names of the profile's fields in the profile file, in its order.
    static const std::vector<std::string_view>& FieldNames();

    friend bool operator==(const User& a, const User& b);

  private:
    // The profile file restores every field.
    friend class DataUser;
    struct Restored {};
    explicit User(Restored);

    // Every field of the profile, once, in the order of the profile file: the copy, the
    // comparison and the profile file's writer and reader all walk this list. visit gets each
    // field's name in the file, then that field of each profile given.
    template <class Visit, class... Users>
    static void ForEachField(Visit&& visit, Users&... users) {
        visit("Id", users._id...);
        visit("Name", users.Name...);
        visit("WinSingle", users._winSingle...);
        visit("WinMultiplayer", users._winMultiplayer...);
        visit("RankPoints", users._rankPoints...);
        visit("RecoveryPassword", users._recoveryPassword...);
        visit("GamesSingle", users._gamesSingle...);
        visit("GamesMultiplayer", users._gamesMultiplayer...);
        visit("CoinsGold", users._coinsGold...);
        visit("CoinsBlue", users._coinsBlue...);
        visit("Gems", users._gems...);
        visit("LastLogIn", users._lastLogIn...);
        visit("DaysPlayed", users._daysPlayed...);
        visit("EnablePrizeDaily", users.EnablePrizeDaily...);
        visit("Items", users._items...);
        visit("AskTrucoSingle", users._askTrucoSingle...);
        visit("AskTrucoMultiplayer", users._askTrucoMultiplayer...);
        visit("TotalPointsSingle", users._totalPointsSingle...);
        visit("TotalPointsMultiplayer", users._totalPointsMultiplayer...);
        visit("MatchesSingle", users._matchesSingle...);
        visit("MatchesMultiplayer", users._matchesMultiplayer...);
    }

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
