#include "profile/User.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>

#include "model/GameException.h"
#include "model/GameMode.h"
#include "model/Random.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"

namespace truco {
namespace {

constexpr int ID_MIN = 10000;
constexpr int ID_MAX_EXCLUSIVE = 999999;
constexpr int RECOVERY_MIN = 100000;
constexpr int RECOVERY_MAX_EXCLUSIVE = 999999;

// Counters and balances stop at the ends of their range instead of wrapping round: a
// balance that overflowed into a negative number would take the player's coins away.
int ClampedSum(int value, std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void Increment(int& counter) {
    counter = ClampedSum(counter, 1);
}

void Spend(int& balance, int amount, const char* message) {
    if (static_cast<std::int64_t>(balance) - amount < 0)
        throw GameException(message);
    balance = ClampedSum(balance, -static_cast<std::int64_t>(amount));
}

// Two decimals, a point as separator and no grouping, whatever the process locale says.
std::string TwoDecimals(float value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

std::string Rate(int wins, int games) {
    if (games <= 0)
        return "-";
    return TwoDecimals(static_cast<float>(wins) / static_cast<float>(games) * 100.0F) + "%";
}

std::string Average(int points, int count) {
    if (count <= 0)
        return "-";
    return TwoDecimals(static_cast<float>(points) / static_cast<float>(count));
}

template <typename Item>
const Item* FirstSelected(const ItemList& items) {
    for (const auto& item : items) {
        const auto* typed = dynamic_cast<const Item*>(item.get());
        if (typed != nullptr && typed->Status == StatusItem::Selected)
            return typed;
    }
    return nullptr;
}

}  // namespace

User::User() : Name("id") {
    _lastLogIn = GameClock::UtcNow();
    _daysPlayed = 0;
    EnablePrizeDaily = true;
    _coinsGold = 50;
    _coinsBlue = 1;
    _gems = 2;
    _items.push_back(std::make_unique<Character>(0, "Basico", "Basic"));
    _items.push_back(std::make_unique<CustomDeck>(100, "Cards0", "Black"));
    _id = Random::Range(ID_MIN, ID_MAX_EXCLUSIVE);
    _recoveryPassword = Random::Range(RECOVERY_MIN, RECOVERY_MAX_EXCLUSIVE);
    Name += std::to_string(_id);
}

User::User(Restored) {}

User::User(const User& other)
    : Name(other.Name),
      EnablePrizeDaily(other.EnablePrizeDaily),
      _id(other._id),
      _winSingle(other._winSingle),
      _winMultiplayer(other._winMultiplayer),
      _rankPoints(other._rankPoints),
      _recoveryPassword(other._recoveryPassword),
      _gamesSingle(other._gamesSingle),
      _gamesMultiplayer(other._gamesMultiplayer),
      _coinsGold(other._coinsGold),
      _coinsBlue(other._coinsBlue),
      _gems(other._gems),
      _lastLogIn(other._lastLogIn),
      _daysPlayed(other._daysPlayed),
      _items(CloneItems(other._items)),
      _askTrucoSingle(other._askTrucoSingle),
      _askTrucoMultiplayer(other._askTrucoMultiplayer),
      _totalPointsSingle(other._totalPointsSingle),
      _totalPointsMultiplayer(other._totalPointsMultiplayer),
      _matchesSingle(other._matchesSingle),
      _matchesMultiplayer(other._matchesMultiplayer) {}

User& User::operator=(const User& other) {
    if (this != &other) {
        User copy(other);
        *this = std::move(copy);
    }
    return *this;
}

int User::TotalGames() const {
    return ClampedSum(_gamesSingle, _gamesMultiplayer);
}

void User::AddWinSingle() {
    Increment(_winSingle);
}
void User::AddGamesSingle() {
    Increment(_gamesSingle);
}
void User::AddMatchSingle() {
    Increment(_matchesSingle);
}
void User::AddAskTrucoSingle() {
    Increment(_askTrucoSingle);
}
void User::AddWinMultiplayer() {
    Increment(_winMultiplayer);
}
void User::AddGamesMultiplayer() {
    Increment(_gamesMultiplayer);
}
void User::AddMatchMultiplayer() {
    Increment(_matchesMultiplayer);
}
void User::AddAskTrucoMultiplayer() {
    Increment(_askTrucoMultiplayer);
}
void User::AddPointsSingle(int points) {
    _totalPointsSingle = ClampedSum(_totalPointsSingle, points);
}
void User::AddPointsMultiplayer(int points) {
    _totalPointsMultiplayer = ClampedSum(_totalPointsMultiplayer, points);
}

void User::UpdateRankPoints(int mode, int rankPosition) {
    struct Reward {
        int rankPoints;
        int coins;
    };
    // Indexed by finishing position 1 to 4.
    static constexpr Reward SINGLE[] = {{3, 15}, {2, 7}, {1, 3}, {0, 0}};
    static constexpr Reward MULTIPLAYER[] = {{5, 50}, {4, 25}, {2, 10}, {1, 5}};

    const Reward* table = nullptr;
    if (mode == static_cast<int>(GameMode::Single))
        table = SINGLE;
    else if (mode == static_cast<int>(GameMode::Multiplayer))
        table = MULTIPLAYER;
    else
        throw GameException("UpdateRankPoints: Invalid Mode");
    if (rankPosition < 1 || rankPosition > 4)
        throw GameException(table == SINGLE
                                ? "UpdateRankPoints: Invalid position - Single Mode"
                                : "UpdateRankPoints: Invalid position - Multiplayer Mode");
    const Reward reward = table[rankPosition - 1];
    _rankPoints = ClampedSum(_rankPoints, reward.rankPoints);
    _coinsGold = ClampedSum(_coinsGold, reward.coins);
}

void User::EarnCoinGold(int amount) {
    _coinsGold = ClampedSum(_coinsGold, amount);
}
void User::EarnCoinBlue(int amount) {
    _coinsBlue = ClampedSum(_coinsBlue, amount);
}
void User::EarnGems(int amount) {
    _gems = ClampedSum(_gems, amount);
}

void User::SpendCoinGold(int amount) {
    Spend(_coinsGold, amount, "Amount is higher than the balance of gold coins.");
}
void User::SpendCoinBlue(int amount) {
    Spend(_coinsBlue, amount, "Amount is higher than the balance of blue coins.");
}
void User::SpendGems(int amount) {
    Spend(_gems, amount, "Amount is higher than the balance of gems.");
}

std::string User::RateSuccessfulSingle() const {
    return Rate(_winSingle, _gamesSingle);
}
std::string User::RateSuccessfulMultiplayer() const {
    return Rate(_winMultiplayer, _gamesMultiplayer);
}
std::string User::PointsPerMatchesSingle() const {
    return Average(_totalPointsSingle, _matchesSingle);
}
std::string User::PointsPerMatchesMultiplayer() const {
    return Average(_totalPointsMultiplayer, _matchesMultiplayer);
}
std::string User::PointsPerGamesSingle() const {
    return Average(_totalPointsSingle, _gamesSingle);
}
std::string User::PointsPerGamesMultiplayer() const {
    return Average(_totalPointsMultiplayer, _gamesMultiplayer);
}

std::string User::CurrentAvatarName() const {
    const auto* avatar = FirstSelected<Character>(_items);
    if (avatar == nullptr || avatar->Name.empty())
        return DEFAULT_AVATAR;
    return avatar->Name;
}

std::string User::CurrentDeckName() const {
    const auto* deck = FirstSelected<CustomDeck>(_items);
    if (deck == nullptr)
        return DEFAULT_DECK;
    return deck->Name + ";" + deck->Color;
}

bool User::UpdateDaysPlayed() {
    using Rep = GameClock::Duration::rep;
    constexpr Rep DAY =
        std::chrono::duration_cast<GameClock::Duration>(std::chrono::hours(24)).count();

    const GameClock::TimePoint now = GameClock::UtcNow();
    // A last log-in read from a damaged file may lie centuries away; the difference is
    // taken without overflowing.
    Rep elapsed = 0;
    const bool overflowed = __builtin_sub_overflow(now.time_since_epoch().count(),
                                                   _lastLogIn.time_since_epoch().count(), &elapsed);
    if (overflowed)
        elapsed = now > _lastLogIn ? std::numeric_limits<Rep>::max() : -1;
    if (elapsed <= DAY)
        return false;

    const Rep days = elapsed <= 2 * DAY ? 1 : elapsed / DAY;
    _lastLogIn = now;
    EnablePrizeDaily = true;
    _daysPlayed = ClampedSum(_daysPlayed, std::min<Rep>(days, std::numeric_limits<int>::max()));
    return true;
}

std::string User::ToString() const {
    return Name + ", WS: " + std::to_string(_winSingle) + ", GS: " + std::to_string(_gamesSingle) +
           ", SMS: " + std::to_string(_askTrucoSingle) + ", RP: " + std::to_string(_rankPoints);
}

bool operator==(const User& a, const User& b) {
    const auto sameItems =
        std::equal(a._items.begin(), a._items.end(), b._items.begin(), b._items.end(),
                   [](const auto& x, const auto& y) { return x->Equals(*y); });
    return sameItems && a.Name == b.Name && a.EnablePrizeDaily == b.EnablePrizeDaily &&
           a._id == b._id && a._winSingle == b._winSingle &&
           a._winMultiplayer == b._winMultiplayer && a._rankPoints == b._rankPoints &&
           a._recoveryPassword == b._recoveryPassword && a._gamesSingle == b._gamesSingle &&
           a._gamesMultiplayer == b._gamesMultiplayer && a._coinsGold == b._coinsGold &&
           a._coinsBlue == b._coinsBlue && a._gems == b._gems && a._lastLogIn == b._lastLogIn &&
           a._daysPlayed == b._daysPlayed && a._askTrucoSingle == b._askTrucoSingle &&
           a._askTrucoMultiplayer == b._askTrucoMultiplayer &&
           a._totalPointsSingle == b._totalPointsSingle &&
           a._totalPointsMultiplayer == b._totalPointsMultiplayer &&
           a._matchesSingle == b._matchesSingle && a._matchesMultiplayer == b._matchesMultiplayer;
}

}  // namespace truco
