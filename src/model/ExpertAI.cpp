#include "model/ExpertAI.h"

#include <algorithm>
#include <array>
#include <span>

#include "model/GameException.h"
#include "model/Human.h"
#include "model/MatchOdds.h"
#include "model/OpenHand.h"
#include "model/Player.h"
#include "model/SeatView.h"
#include "model/Seats.h"
#include "model/Stake.h"

namespace truco {
namespace {

constexpr int PLAIN_MIN_VALUE = Card::MIN_VALUE;
constexpr int CLEAN_MIN_VALUE = 8;  // the clean deck keeps Q to 3
// An A, a 2, a 3 or a trump: the cards that make a player call and accept.
constexpr int STRONG_FROM = 7;
// A call only pays when it beats playing on by this much of a match.
constexpr double CALL_MARGIN = 0.004;
constexpr double RAISE_MARGIN = 0.01;

// How likely a player of each strength (Strength below) makes a call, and a raise, as the
// computer players and most people do: rarely on nothing, mostly on two good cards.
constexpr std::array<double, 4> CALL_LIKELIHOOD = {0.15, 0.45, 0.9, 1.0};
constexpr std::array<double, 4> RAISE_LIKELIHOOD = {0.05, 0.25, 0.8, 1.0};
// How likely a player of each strength accepts a call, and the share of those who raise it.
constexpr std::array<double, 4> ACCEPT_CHANCE = {0.1, 0.5, 0.9, 1.0};
constexpr double RAISE_SHARE_WHEN_STRONG = 0.4;
constexpr int RAISES_FROM_STRENGTH = 2;
constexpr int HAND_ELEVEN_VALUE = 3;

// How often a player puts down the card a sensible player would (SensibleCard), the rest going
// to its other cards.
constexpr double SENSIBLE_SHARE = 0.6;
// A partner's card this high on top of the trick is left to win it.
constexpr int SAFE_ON_TOP_ABOVE = 6;

// The card most players put down from `held` on the trick so far: the highest to lead; the
// lowest when the partner holds the trick (when last, or with a card above a K); else the
// cheapest card that wins when last, the highest when others follow; the lowest when nothing
// wins.
int SensibleCard(const std::vector<int>& held, std::span<const SeatView::PlayedCard> before,
                 int seat) {
    const int highest = *std::max_element(held.begin(), held.end());
    const int lowest = *std::min_element(held.begin(), held.end());
    if (before.empty())
        return highest;
    const auto top =
        std::max_element(before.begin(), before.end(),
                         [](const auto& a, const auto& b) { return a.Points < b.Points; });
    const bool last = before.size() == 3;
    if (Seats::ArePartners(top->Seat, seat) && (last || top->Points > SAFE_ON_TOP_ABOVE))
        return lowest;
    int cheapestWinner = -1;
    for (const int points : held) {
        if (points > top->Points && (cheapestWinner < 0 || points < cheapestWinner))
            cheapestWinner = points;
    }
    if (cheapestWinner < 0)
        return lowest;
    return last ? cheapestWinner : highest;
}

double ByStrength(const std::array<double, 4>& table, int strength) {
    return table[static_cast<std::size_t>(std::clamp(strength, 0, 3))];
}

// The chance of the match after the hand is played out at `value` and won or lost.
double AfterHand(const SeatView& view, bool won, int value) {
    return won ? MatchOdds::WinChance(view.OwnScore() + value, view.OtherScore())
               : MatchOdds::WinChance(view.OwnScore(), view.OtherScore() + value);
}

double OwnGain(const SeatView& view, int value) {
    return MatchOdds::WinChance(view.OwnScore() + value, view.OtherScore());
}

double OtherGain(const SeatView& view, int value) {
    return MatchOdds::WinChance(view.OwnScore(), view.OtherScore() + value);
}

// The strength of every card of the deck that the seat has not seen.
std::vector<int> UnseenStrengths(const SeatView& view) {
    std::vector<int> seen;
    const auto see = [&](const Card& card) { seen.push_back(card.Id()); };
    for (const Card& card : view.Hand())
        see(card);
    for (const Card& card : view.PartnerHand())
        see(card);
    see(view.TurnCard());
    for (const SeatView::Trick& trick : view.Tricks()) {
        for (const SeatView::PlayedCard& played : trick.Cards) {
            if (played.Face)
                see(*played.Face);
        }
    }

    std::vector<int> unseen;
    const int lowest = view.CleanDeck() ? CLEAN_MIN_VALUE : PLAIN_MIN_VALUE;
    for (const Suit suit : {Suit::Clubs, Suit::Hearts, Suit::Spades, Suit::Diamonds}) {
        for (int value = lowest; value <= Card::MAX_VALUE; ++value) {
            Card card(Card::IdOf(suit, value), suit, value, value - Card::MIN_VALUE, -1);
            if (std::find(seen.begin(), seen.end(), card.Id()) != seen.end())
                continue;
            card.IsTrump(view.TurnCard(), view.CleanDeck());
            unseen.push_back(card.Points());
        }
    }
    return unseen;
}

}  // namespace

ExpertAI::ExpertAI(std::uint64_t seed) : ExpertAI(seed, Settings{}) {}

ExpertAI::ExpertAI(std::uint64_t seed, Settings settings) : _settings(settings), _random(seed) {
    _settings.Deals = std::max(1, _settings.Deals);
}

std::vector<ExpertAI::Deal> ExpertAI::DealUnseen(const SeatView& view) {
    const std::vector<int> unseen = UnseenStrengths(view);
    Deal known;
    for (const Card& card : view.Hand())
        known.Held[static_cast<std::size_t>(view.Seat())].push_back(card.Points());
    for (const Card& card : view.PartnerHand())
        known.Held[static_cast<std::size_t>(view.Partner())].push_back(card.Points());
    std::vector<int> hidden;
    for (int seat = 0; seat < Seats::COUNT; ++seat) {
        if (seat == view.Seat() || (view.PartnerShown() && seat == view.Partner()))
            continue;
        for (int i = 0; i < view.CardsHeldBy(seat); ++i)
            hidden.push_back(seat);
    }
    if (hidden.size() > unseen.size())
        throw GameException("More cards are held than the deck has left unseen");

    std::vector<Deal> deals(static_cast<std::size_t>(_settings.Deals), known);
    std::vector<int> pool;
    for (Deal& deal : deals) {
        pool = unseen;
        for (std::size_t i = 0; i < hidden.size(); ++i) {
            const auto pick = i + _random.Below(static_cast<std::uint32_t>(pool.size() - i));
            std::swap(pool[i], pool[pick]);
            deal.Held[static_cast<std::size_t>(hidden[i])].push_back(pool[i]);
        }
        deal.Weight = PlayLikelihood(view, deal);
    }
    return deals;
}

OpenHand ExpertAI::Position(const SeatView& view, const Deal& deal) const {
    OpenHand hand(view.Dealer());
    for (int seat = 0; seat < Seats::COUNT; ++seat) {
        for (const int points : deal.Held[static_cast<std::size_t>(seat)])
            hand.Give(seat, points);
    }
    for (const SeatView::Trick& trick : view.Tricks()) {
        if (trick.Finished) {
            hand.AddFinishedTrick(trick.Winner);
            continue;
        }
        for (const SeatView::PlayedCard& played : trick.Cards)
            hand.AddPlayed(played.Seat, played.Points);
    }
    hand.SetToPlay(view.CurrentPlayer());
    return hand;
}

// Good cards held, a trick won by the pair and a good card of its own on top of the trick in
// play: what a player weighs before it calls or accepts.
int ExpertAI::Strength(const SeatView& view, const Deal& deal, int seat) const {
    int strength = 0;
    for (const int points : deal.Held[static_cast<std::size_t>(seat)])
        strength += points >= STRONG_FROM ? 1 : 0;
    for (const SeatView::Trick& trick : view.Tricks()) {
        if (trick.Finished && trick.Winner >= 0 && Seats::ArePartners(trick.Winner, seat))
            ++strength;
    }
    if (const SeatView::Trick* trick = view.TrickInPlay(); trick && !trick->Cards.empty()) {
        const auto top =
            std::max_element(trick->Cards.begin(), trick->Cards.end(),
                             [](const auto& a, const auto& b) { return a.Points < b.Points; });
        if (top->Seat == seat && top->Points >= STRONG_FROM)
            ++strength;
    }
    return strength;
}

// Each card another seat put down face up, weighed by how likely it was from the cards this
// deal gives that seat at the time (what it holds now and what it has played since).
double ExpertAI::PlayLikelihood(const SeatView& view, const Deal& deal) const {
    double likelihood = 1.0;
    const auto tricks = view.Tricks();
    std::vector<int> held;
    for (std::size_t t = 0; t < tricks.size(); ++t) {
        const auto& cards = tricks[t].Cards;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const SeatView::PlayedCard& played = cards[i];
            if (played.Seat == view.Seat() || played.FaceDown)
                continue;
            held = deal.Held[static_cast<std::size_t>(played.Seat)];
            for (std::size_t later = t; later < tricks.size(); ++later) {
                for (const SeatView::PlayedCard& card : tricks[later].Cards) {
                    if (card.Seat == played.Seat && !card.FaceDown)
                        held.push_back(card.Points);
                }
            }
            std::sort(held.begin(), held.end());
            held.erase(std::unique(held.begin(), held.end()), held.end());
            const int others = static_cast<int>(held.size()) - 1;
            if (others == 0)
                continue;
            const std::span<const SeatView::PlayedCard> before(cards.data(), i);
            likelihood *= SensibleCard(held, before, played.Seat) == played.Points
                              ? SENSIBLE_SHARE
                              : (1 - SENSIBLE_SHARE) / others;
        }
    }
    return likelihood;
}

double ExpertAI::CallLikelihood(const SeatView& view, const Deal& deal) const {
    const int strength = Strength(view, deal, view.Caller());
    return ByStrength(view.Value() == 1 ? CALL_LIKELIHOOD : RAISE_LIKELIHOOD, strength);
}

double ExpertAI::AcceptChance(const SeatView& view, const Deal& deal, int seat) const {
    return ByStrength(ACCEPT_CHANCE, Strength(view, deal, seat));
}

bool ExpertAI::WantsToCall(const SeatView& view) {
    if (!view.CanCall())
        return false;
    const int pair = Seats::Pair(view.Seat());
    const int value = view.Value();
    const int accepted = Stake::Next(value);
    const int reRaised = Stake::Next(accepted);
    const int first = Seats::NextToPlay(view.Seat());
    const int second = Seats::Partner(first);

    double playOn = 0;
    double call = 0;
    double raisedThenRun = 0;
    double raisedThenAccepted = 0;
    double total = 0;
    for (const Deal& deal : DealUnseen(view)) {
        const bool won = Position(view, deal).Solve(pair);
        const double runBoth =
            (1 - AcceptChance(view, deal, first)) * (1 - AcceptChance(view, deal, second));
        const bool canRaise = std::max(Strength(view, deal, first), Strength(view, deal, second)) >=
                              RAISES_FROM_STRENGTH;
        const double raise = (1 - runBoth) * (canRaise ? RAISE_SHARE_WHEN_STRONG : 0.0);
        playOn += deal.Weight * AfterHand(view, won, value);
        call += deal.Weight * (runBoth * OwnGain(view, value) +
                               (1 - runBoth - raise) * AfterHand(view, won, accepted));
        raisedThenRun += deal.Weight * raise * OtherGain(view, accepted);
        raisedThenAccepted += deal.Weight * raise * AfterHand(view, won, reRaised);
        total += deal.Weight;
    }
    call += std::max(raisedThenRun, raisedThenAccepted);
    return call > playOn + CALL_MARGIN * total;
}

Card ExpertAI::ChooseCard(const SeatView& view) {
    const auto hand = view.Hand();
    if (hand.empty())
        throw GameException("The expert player has no card to play");

    // Cards of equal strength decide alike; the first of each strength stands for them.
    std::vector<const Card*> choices;
    for (const Card& card : hand) {
        const bool same = std::any_of(choices.begin(), choices.end(),
                                      [&](const Card* c) { return c->Points() == card.Points(); });
        if (!same)
            choices.push_back(&card);
    }
    if (choices.size() == 1)
        return *choices.front();

    const int pair = Seats::Pair(view.Seat());
    std::vector<double> wins(choices.size(), 0.0);
    for (const Deal& deal : DealUnseen(view)) {
        const OpenHand position = Position(view, deal);
        for (std::size_t i = 0; i < choices.size(); ++i) {
            OpenHand next = position;
            next.Play(choices[i]->Points());
            wins[i] += next.Solve(pair) ? deal.Weight : 0.0;
        }
    }
    // The best chance; between equal chances the weaker card, which keeps the strong ones.
    std::size_t best = 0;
    for (std::size_t i = 1; i < choices.size(); ++i) {
        const bool better = wins[i] > wins[best] + 1e-9;
        const bool asGoodAndWeaker =
            wins[i] > wins[best] - 1e-9 && choices[i]->Points() < choices[best]->Points();
        if (better || asGoodAndWeaker)
            best = i;
    }
    return *choices[best];
}

int ExpertAI::Answer(const SeatView& view) {
    const int pair = Seats::Pair(view.Seat());
    const int value = view.Value();
    const int accepted = Stake::Next(value);
    const int reRaised = Stake::Next(accepted);
    const int first = (view.Seat() + 1) % Seats::COUNT;
    const int second = Seats::Partner(first);

    double accept = 0;
    double raise = 0;
    double total = 0;
    for (Deal& deal : DealUnseen(view)) {
        deal.Weight *= CallLikelihood(view, deal);
        const bool won = Position(view, deal).Solve(pair);
        const double runBoth =
            (1 - AcceptChance(view, deal, first)) * (1 - AcceptChance(view, deal, second));
        accept += deal.Weight * AfterHand(view, won, accepted);
        raise += deal.Weight * (runBoth * OwnGain(view, accepted) +
                                (1 - runBoth) * AfterHand(view, won, reRaised));
        total += deal.Weight;
    }
    accept /= total;
    raise /= total;
    const double run = OtherGain(view, value);
    if (view.CanRaise() && raise > accept + RAISE_MARGIN && raise > run)
        return Human::ANSWER_RAISE;
    return accept >= run ? Human::ANSWER_ACCEPT : Human::ANSWER_RUN;
}

int ExpertAI::DecideHandEleven(const SeatView& view) {
    const int pair = Seats::Pair(view.Seat());
    double play = 0;
    double total = 0;
    for (const Deal& deal : DealUnseen(view)) {
        const bool won = Position(view, deal).Solve(pair);
        play += deal.Weight * AfterHand(view, won, HAND_ELEVEN_VALUE);
        total += deal.Weight;
    }
    const double run = OtherGain(view, 1);
    return play / total >= run ? Player::HAND_ELEVEN_PLAY : Player::HAND_ELEVEN_RUN;
}

}  // namespace truco
