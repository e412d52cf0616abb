/*
 * Keeps a player's balances, counters and owned items, and derives the displayed rates and names
 * from them. Additions go through ClampedSum and payments through Spend, which throws before it
 * touches the balance. Copying, comparing and FieldNames walk the fields with ForEachField, so a
 * field it does not visit would be neither copied nor compared. Avatars and decks take turns in
 * use through PutIntoUse, while UpdateDaysPlayed compares the clock with the last log-in and
 * enables the daily prize again.
 */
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
    // Taken in 64 bits, where two int values cannot overflow: 2147483647 plus 1 is cut back to
    // 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void Increment(int& counter) {
    counter = ClampedSum(counter, 1);
}

void Spend(int& balance, int amount, const char* message) {
    // A balance of 5 and an amount of 7 give -2 and throw with the balance untouched; spending all
    // 5 is allowed and leaves 0.
    if (static_cast<std::int64_t>(balance) - amount < 0)
        throw GameException(message);
    balance = ClampedSum(balance, -static_cast<std::int64_t>(amount));
}

// Two decimals, a point as separator and no grouping, whatever the process locale says.
std::string TwoDecimals(float value) {
    char text[64];
    // to_chars writes no terminating zero, so the string must end at result.ptr. The largest float
    // has 39 digits before the point, which fits the buffer.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

std::string Rate(int wins, int games) {
    if (games <= 0)
        return "-";
    // Divided as floats, since integer division would turn 1 win in 3 games into 0 instead of
    // 33.33%.
    return TwoDecimals(static_cast<float>(wins) / static_cast<float>(games) * 100.0F) + "%";
}

std::string Average(int points, int count) {
    if (count <= 0)
        return "-";
    return TwoDecimals(static_cast<float>(points) / static_cast<float>(count));
}

// A copy owns its own items.
template <typename Field>
void CopyField(Field& mine, const Field& theirs) {
    mine = theirs;
}
// A list of unique_ptr cannot be assigned from a const one, so this overload, preferred over the
// template, clones the items.
void CopyField(ItemList& mine, const ItemList& theirs) {
    mine = CloneItems(theirs);
}

template <typename Field>
bool SameField(const Field& a, const Field& b) {
    return a == b;
}
bool SameField(const ItemList& a, const ItemList& b) {
    // Compares the items by value and in order; == on the lists would compare pointers, and a copy
    // that holds items would never equal its source. Lists of different length differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x->Equals(*y); });
}

// Avatars and decks are each used one at a time; other items are never in use.
bool SameKindInUse(const ItemStore& a, const ItemStore& b) {
    // Both items must pass the same cast, so an avatar never displaces a deck, and a pair with a
    // currency pack gives false.
    const bool avatars = dynamic_cast<const Character*>(&a) != nullptr &&
                         dynamic_cast<const Character*>(&b) != nullptr;
    const bool decks = dynamic_cast<const CustomDeck*>(&a) != nullptr &&
                       dynamic_cast<const CustomDeck*>(&b) != nullptr;
    return avatars || decks;
}

template <typename Item>
const Item* FirstSelected(const ItemList& items) {
    // The first match in list order wins. The pointer refers to the item in the list, so it must
    // not outlive it; null means none of that type is in use.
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
    // The Id must be drawn before it is appended to Name: 12345 gives id12345.
    _id = Random::Range(ID_MIN, ID_MAX_EXCLUSIVE);
    _recoveryPassword = Random::Range(RECOVERY_MIN, RECOVERY_MAX_EXCLUSIVE);
    Name += std::to_string(_id);
}

// Leaves out the starter items and random draws of a new profile; the copy constructor fills such
// a bare profile and FieldNames only walks one.
User::User(Restored) {}

User::User(const User& other) : User(Restored{}) {
    ForEachField([](const char*, auto& mine, const auto& theirs) { CopyField(mine, theirs); },
                 *this, other);
}

User& User::operator=(const User& other) {
    if (this != &other) {
        // The copy is finished before this profile is touched, so a failure while cloning items
        // leaves it as it was.
        User copy(other);
        *this = std::move(copy);
    }
    return *this;
}

int User::TotalGames() const {
    return ClampedSum(_gamesSingle, _gamesMultiplayer);
}

// Counts the win alone. A won game needs AddGamesSingle as well, because RateSuccessfulSingle
// divides by that counter.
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

    // Mode and position are both checked before a balance changes, and the position before it
    // serves as an index.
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
    // Position 2 in multiplayer reads index 1: 4 rank points and 25 gold coins.
    const Reward reward = table[rankPosition - 1];
    _rankPoints = ClampedSum(_rankPoints, reward.rankPoints);
    _coinsGold = ClampedSum(_coinsGold, reward.coins);
}

// Stops at the largest int instead of failing, unlike the Spend methods, which refuse an amount
// above the balance.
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
    // Covers a profile with no avatar in use as well as an avatar without a name.
    if (avatar == nullptr || avatar->Name.empty())
        return DEFAULT_AVATAR;
    return avatar->Name;
}

std::string User::CurrentDeckName() const {
    const auto* deck = FirstSelected<CustomDeck>(_items);
    if (deck == nullptr)
        return DEFAULT_DECK;
    // Name and color travel in one string, as in Cards4;Golden, since several decks share a name.
    return deck->Name + ";" + deck->Color;
}

const ItemStore* User::InUseLike(const ItemStore& item) const {
    // A currency pack matches nothing and gives null, which Inventory::PutIntoUse takes as a
    // refusal. For an item already in use the result may be that item itself.
    for (const auto& other : _items)
        if (other->Status == StatusItem::Selected && SameKindInUse(*other, item))
            return other.get();
    return nullptr;
}

std::optional<int> User::PutIntoUse(ItemStore& item) {
    std::optional<int> putDown;
    for (auto& other : _items) {
        // The item is told apart by address, so the caller must pass the object held in the list:
        // marking a copy as Selected would not reach the profile.
        if (other.get() != &item && other->Status == StatusItem::Selected &&
            SameKindInUse(*other, item)) {
            other->Status = StatusItem::Available;
            putDown = other->Id;
            break;
        }
    }
    // An item already in use stays in use; it counts as the one put down and taken up again.
    if (!putDown && item.Status == StatusItem::Selected)
        putDown = item.Id;
    // Set last, because the test above needs the old status.
    item.Status = StatusItem::Selected;
    return putDown;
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
    // The difference can overflow either way: a far past counts as the longest span, a far future
    // as -1, which ends at the check below.
    if (overflowed)
        elapsed = now > _lastLogIn ? std::numeric_limits<Rep>::max() : -1;
    // Exactly 24 hours is not enough, and a last log-in in the future gives a negative span; both
    // leave the profile unchanged.
    if (elapsed <= DAY)
        return false;

    // 25 and 48 hours count as 1 day, 49 hours as 2 and 75 as 3. Leftover hours are dropped,
    // because _lastLogIn moves to now and not by whole days.
    const Rep days = elapsed <= 2 * DAY ? 1 : elapsed / DAY;
    _lastLogIn = now;
    EnablePrizeDaily = true;
    _daysPlayed = ClampedSum(_daysPlayed, std::min<Rep>(days, std::numeric_limits<int>::max()));
    return true;
}

const std::vector<std::string_view>& User::FieldNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        // The list is built once, on the first call, from a bare profile. The views do not own
        // their text, so the names ForEachField passes must last as long as the list, as string
        // literals do.
        User none{Restored{}};
        ForEachField([&all](const char* name, const auto&) { all.emplace_back(name); }, none);
        return all;
    }();
    return names;
}

std::string User::ToString() const {
    return Name + ", WS: " + std::to_string(_winSingle) + ", GS: " + std::to_string(_gamesSingle) +
           ", SMS: " + std::to_string(_askTrucoSingle) + ", RP: " + std::to_string(_rankPoints);
}

bool operator==(const User& a, const User& b) {
    bool same = true;
    User::ForEachField(
        [&same](const char*, const auto& x, const auto& y) { same = same && SameField(x, y); }, a,
        b);
    return same;
}

}  // namespace truco
