/*
 * Decides what a computer seat does in truco: which card to play, whether to call, how to answer
 * and whether to take on a hand of eleven. Strength is read from Points, so trumps must be marked
 * before cards are counted or compared; PlayCard marks its own hand in the first round,
 * AnalyseHandEleven both partners' hands. The temperament selects a row of thresholds and steers
 * the branches, with a random bluff where the cards do not settle the matter. Two things are
 * remembered between decisions: the hands in which the person called, and whether a first-round
 * call rests on a trump kept back.
 */
#include "model/AI.h"

#include <array>
#include <cstdlib>

#include "model/GameException.h"
#include "model/Human.h"
#include "model/Random.h"
#include "model/Round.h"
#include "model/Seats.h"
#include "model/Truco.h"

namespace truco {
namespace {

// The thresholds of one temperament.
struct Profile {
    // Compared with a strict greater-than: with 8, a plain 3 (13 - 4 = 9 Points) is strong and a
    // plain 2 (8) is not.
    int LimitPts;
    // The highest draw in MustLie that still bluffs, so even 0 leaves the draw 0 as a bluff.
    int Risk;
    // Strict as well: 2 allows a bluff at one point behind but not at two.
    int LimitLoseScore;
    // The length the run of remembered calls must reach for the call being answered to be
    // disbelieved.
    int LimitTrucoRequestByHuman;
    int HideChance;  // percent of low cards thrown face down from the second round on
};

constexpr std::array<Profile, AI::BEHAVES> PROFILES = {{
    {8, 0, 2, 4, 30},  // cautious: only 3s and trumps are strong
    {7, 3, 3, 3, 20},  // 2s too
    {6, 5, 4, 2, 10},  // bold: As too
}};

// Percent of computer players that get each temperament: 30, 40, 30.
constexpr std::array<int, AI::BEHAVES> BEHAVE_UPPER_DRAW = {29, 69, 99};

constexpr int ANSWER_RUN = Human::ANSWER_RUN;
constexpr int ANSWER_ACCEPT = Human::ANSWER_ACCEPT;
constexpr int ANSWER_RAISE = Human::ANSWER_RAISE;

// An A, a 2, a 3 or a trump on top of the round is taken as a likely winner.
constexpr int LIKELY_WINNER_ABOVE = 6;
// The seat of the person in single play: only the person's calls are remembered.
constexpr int PERSON_SEAT = 0;
// Calls three or more hands apart are not counted as a run of calls.
constexpr int HANDS_THAT_FORGET = 3;
// Counted over both partners' hands together, using the deciding player's own limit.
constexpr int HAND_ELEVEN_STRONG_CARDS = 2;

// Among equal Points the first played: the round's top card, or nullptr on an empty round.
const Card* TopCard(const Round& round) {
    const Card* top = nullptr;
    for (const Card& card : round.Cards()) {
        // The owner of a tied top card is merely the earliest to play it, so CanIDraw also looks
        // up the partner's card by seat.
        if (top == nullptr || card.Points() > top->Points())
            top = &card;
    }
    return top;
}

// A null result means the seat has not played in this round; DidMyPartnerPlayed rests on that.
const Card* CardOf(const Round& round, int seat) {
    for (const Card& card : round.Cards()) {
        if (card.Owner == seat)
            return &card;
    }
    return nullptr;
}

}  // namespace

AI::AI(std::string name, int positionTable) : Player(std::move(name), positionTable) {
    // The temperament must be set first, because SetLimitAndRisk uses it as an index.
    SetBehave();
    SetLimitAndRisk();
}

AI::AI(std::string name, int positionTable, int behave) : Player(std::move(name), positionTable) {
    SetBehave(behave);
    SetLimitAndRisk();
}

void AI::SetBehave() {
    const int r = Random::Range(0, 100);
    int behave = 0;
    // Walks the cumulative bounds: 29 stays at 0, 30 moves on to 1 and 70 to 2. The draw must not
    // exceed 99, or the index would leave the array.
    while (r > BEHAVE_UPPER_DRAW[static_cast<std::size_t>(behave)])
        ++behave;
    _behave = behave;
}

void AI::SetBehave(int behave) {
    // Checked before it is stored, since _behave later indexes PROFILES. The message uses Name
    // because the constructor's own parameter has already been moved from.
    if (behave < 0 || behave >= BEHAVES)
        throw GameException(Name + ": a temperament is 0, 1 or 2, not " + std::to_string(behave));
    _behave = behave;
}

// HideChance is not copied here; MustHideCard reads it from PROFILES when it needs it.
void AI::SetLimitAndRisk() {
    const Profile& profile = PROFILES[static_cast<std::size_t>(_behave)];
    _myLimitPts = profile.LimitPts;
    _myRisk = profile.Risk;
    _myLimitLoseScore = profile.LimitLoseScore;
    _myLimitTrucoRequestByHuman = profile.LimitTrucoRequestByHuman;
}

// ---- Seats, pairs and scores ---------------------------------------------------------------

int AI::Partner() const {
    return Seats::Partner(PositionTable);
}

// The four score helpers below turn on this test, so the decisions can be written as mine against
// theirs without naming a colour.
bool AI::IsOnBlue() const {
    return Seats::Pair(PositionTable) == 0;
}

int AI::MyTeamScore(const Truco& game) const {
    return IsOnBlue() ? game.TeamBlue() : game.TeamRed();
}

int AI::OtherTeamScore(const Truco& game) const {
    return IsOnBlue() ? game.TeamRed() : game.TeamBlue();
}

int AI::MyRoundScore(const Round& round) const {
    return IsOnBlue() ? round.BlueRoundScore : round.RedRoundScore;
}

int AI::OtherRoundScore(const Round& round) const {
    return IsOnBlue() ? round.RedRoundScore : round.BlueRoundScore;
}

// Draw is tested besides the score, so a drawn round never counts as won, whatever score it left.
bool AI::DidMyTeamWinTheFirstRound(const Truco& game) const {
    return !game.Rounds.empty() && !game.Rounds.front().Draw &&
           MyRoundScore(game.Rounds.front()) == 1;
}

// Looks at the round score alone and not at Draw, which makes it looser than
// DidMyTeamWinTheFirstRound; AnswerSecondRound uses this one, RequestSecondRound the other.
bool AI::CheckMyTeamWinsFirstRound(const Truco& game) const {
    return !game.Rounds.empty() && MyRoundScore(game.Rounds.front()) == 1;
}

// Level scores do not count as losing.
bool AI::IsMyTeamLosing(const Truco& game) const {
    return MyTeamScore(game) < OtherTeamScore(game);
}

// The distance carries no sign, so it means "behind by" only after IsMyTeamLosing has said yes,
// the order MustLie keeps.
int AI::IsMyTeamLosingBy(const Truco& game) const {
    return std::abs(game.TeamBlue() - game.TeamRed());
}

// ---- The round on the table ----------------------------------------------------------------

void AI::SetTrumps(const Truco& game) {
    // The raised Points stay on the cards in hand, so later rounds need no second marking.
    if (game.CurrentRound != 1)
        return;
    for (Card& card : Hand())
        card.IsTrump(game.TurnCard(), game.TypeDeckClean());
}

bool AI::AmITheFirst(const Truco& game) const {
    return game.RoundInPlay().Cards().empty();
}

bool AI::AmITheLast(const Truco& game) const {
    return game.RoundInPlay().Cards().size() == Round::CARDS_IN_ROUND - 1;
}

// Asked of the card on the table rather than of the number of cards, so that it also holds for
// a player answering a call out of turn.
bool AI::DidMyPartnerPlayed(const Truco& game) const {
    const Round& round = game.RoundInPlay();
    if (round.Cards().size() >= Round::CARDS_IN_ROUND)
        throw GameException(Name + "fail - checked cards on table");
    return CardOf(round, Partner()) != nullptr;
}

// An empty round throws, so callers first make sure that a card lies on the table. With an
// opponent still to play, the partner's top card must have more than 6 Points: a plain K (6) may
// well be beaten, a plain A (7) is trusted to hold. For the last player any top card of the
// partner is enough.
bool AI::IsMyPartnerWinning(const Truco& game) const {
    const Card* top = TopCard(game.RoundInPlay());
    if (top == nullptr)
        throw GameException(Name + ": fail - Find card partner");
    return top->Owner == Partner() && (AmITheLast(game) || top->Points() > LIKELY_WINNER_ABOVE);
}

// Returns a copy, so the card stays in the hand. For the last player "highest" means the cheapest
// winning card, and the true highest only when none wins.
Card AI::PlayTheHighestCard(const Truco& game) const {
    const auto hand = Hand();
    const bool last = AmITheLast(game);
    if (hand.empty())
        throw GameException(Name + (last ? " can't pick out the highest card [02]"
                                         : " can't pick out the highest card [01]"));
    if (last) {
        // The cheapest card that takes the round.
        const int top = TopCard(game.RoundInPlay())->Points();
        // With 5 on top and 4, 7 and 9 in hand, the 7 is chosen and the 9 saved. An equal card
        // does not qualify, as it would only draw.
        const Card* cheapest = nullptr;
        for (const Card& card : hand) {
            if (card.Points() > top && (cheapest == nullptr || card.Points() < cheapest->Points()))
                cheapest = &card;
        }
        if (cheapest != nullptr)
            return *cheapest;
    }
    // Reached by the last player too when nothing beats the top; CanIDraw needs this highest card
    // to look for a tie.
    const Card* highest = &hand.front();
    for (const Card& card : hand) {
        if (card.Points() > highest->Points())
            highest = &card;
    }
    return *highest;
}

Card AI::PlayTheLowestCard(const Truco& game) const {
    const auto hand = Hand();
    if (hand.empty())
        throw GameException(Name + " can't pick out the lowest card");
    const Card* lowest = &hand.front();
    for (const Card& card : hand) {
        if (card.Points() < lowest->Points())
            lowest = &card;
    }
    // A card may go face down only from the second round on.
    if (game.CurrentRound == 1)
        return *lowest;
    // The lowest card is picked by its real Points first, so hiding cannot influence the choice.
    return MustHideCard(*lowest);
}

// Takes the card by value: hiding changes only the copy to be played, while the one in the hand
// keeps its Points.
Card AI::MustHideCard(Card c) const {
    if (_behave < 0 || _behave >= BEHAVES)
        throw GameException(Name + " - Error hide card.");
    const int r = Random::Range(0, 100);
    // A HideChance of 30 hides on draws 0 to 29.
    if (r < PROFILES[static_cast<std::size_t>(_behave)].HideChance)
        c.Hide();
    return c;
}

// An empty round counts as winnable. Otherwise a strictly higher card is needed, and since
// PlayTheHighestCard gives the last player a winner whenever there is one, the comparison holds
// for that seat too.
bool AI::CanIWin(const Truco& game) const {
    if (Hand().empty())
        throw GameException(Name + ": fail - can't find card");
    const Card* top = TopCard(game.RoundInPlay());
    return top == nullptr || PlayTheHighestCard(game).Points() > top->Points();
}

// Tells whether this player's best card ties a top that the pair does not share yet. It expects
// CanIWin to have been asked first, as PlayCard does, because it looks for equality only.
bool AI::CanIDraw(const Truco& game) const {
    const Round& round = game.RoundInPlay();
    const Card* top = TopCard(round);
    if (top == nullptr)
        throw GameException(Name + " fail - there isn't cards on table");
    const Card mine = PlayTheHighestCard(game);
    // The pair already shares the top: a draw of ours adds nothing.
    const Card* partners = CardOf(round, Partner());
    if (partners != nullptr && partners->Points() == top->Points())
        return false;
    return top->Owner != Partner() && mine.Points() == top->Points();
}

std::optional<Card> AI::PlayCard(const Truco& game) {
    // Must come before the choices below, or a trump would be compared at its plain strength.
    SetTrumps(game);
    const Round& round = game.RoundInPlay();
    switch (round.Cards().size()) {
        case 0:
            return PlayTheHighestCard(game);
        case 1:
            // Second to play: a card that cannot win is not wasted, and the partner still has a
            // turn.
            return CanIWin(game) ? PlayTheHighestCard(game) : PlayTheLowestCard(game);
        case 2:
            // With two cards down the partner led, so a strong lead is left to stand and the good
            // cards are kept.
            if (IsMyPartnerWinning(game))
                return PlayTheLowestCard(game);
            if (CanIWin(game) || CanIDraw(game))
                return PlayTheHighestCard(game);
            return PlayTheLowestCard(game);
        case 3: {
            if (IsMyPartnerWinning(game))
                return PlayTheLowestCard(game);
            if (CanIWin(game))
                return PlayTheHighestCard(game);
            // From here on only a draw is possible. It is not sought in the third round, nor in
            // the second when the first was lost, since under the rules of truco a draw then
            // favours the winner of the first.
            if (game.CurrentRound == 3)
                return PlayTheLowestCard(game);
            const Round& first = game.Rounds.front();
            if (game.CurrentRound == 2 && MyRoundScore(first) < OtherRoundScore(first))
                return PlayTheLowestCard(game);
            return CanIDraw(game) ? PlayTheHighestCard(game) : PlayTheLowestCard(game);
        }
        default:
            throw GameException(Name + "fail - checked cards on table");
    }
}

// ---- Bluffs and the memory of the person's calls --------------------------------------------

bool AI::MustLie(const Truco& game) const {
    // The fewer cards left, the wider the draw: a late bluff is rarer.
    const int cards = static_cast<int>(Hand().size());
    // The bound is 20 with three cards, 40 with two and 60 with one. A risk of 3 bluffs on draws 0
    // to 3.
    const int r = Random::Range(0, 80 - 20 * cards);
    if (r > _myRisk)
        return false;
    // Level or ahead, the draw alone decides; the score gap holds back only a pair that is behind.
    if (!IsMyTeamLosing(game))
        return true;
    return IsMyTeamLosingBy(game) < _myLimitLoseScore;
}

// True once the other pair's score plus the value at stake reaches WINNING_SCORE: running would
// then give them the match, so accepting costs nothing more.
bool AI::MustAcceptAnyway(const Truco& game) const {
    return OtherTeamScore(game) + game.ValueMatch > Truco::WINNING_SCORE - 1;
}

// Not const, because the suspicion test may empty the memory of calls. When the score already
// forces acceptance that test is skipped and the memory is left as it was.
int AI::MustLieAnswer(const Truco& game) {
    if (MustAcceptAnyway(game) || IsTrucoResquestByHumanSuspicious(game))
        return ANSWER_ACCEPT;
    return MustLie(game) ? ANSWER_ACCEPT : ANSWER_RUN;
}

// ValueMatch keeps the value from before the pending call, so 1 marks the opening call and not a
// later raise. Only players of pair 1 remember these calls.
bool AI::IsPersonsFirstCallOnMe(const Truco& game) const {
    return Seats::Pair(PositionTable) == 1 && game.HasRoundInPlay() &&
           game.RoundInPlay().CurrentPlayer == PERSON_SEAT && game.Status == Status::Answering &&
           game.ValueMatch == 1;
}

void AI::IncrementTrucoRequestByHuman(const Truco& game) {
    if (!IsPersonsFirstCallOnMe(game))
        return;
    // The gap is measured from the latest call: hands 4 and 6 form a run, but after 6 a call in
    // hand 9 starts a new one.
    if (!_humanRequestTruco.empty() &&
        game.Matches() - _humanRequestTruco.back() >= HANDS_THAT_FORGET)
        _humanRequestTruco.clear();
    _humanRequestTruco.push_back(game.Matches());
}

// Returning true uses up the memory, so a caller must act on the result at once: asking again for
// the same call gives false.
bool AI::IsTrucoResquestByHumanSuspicious(const Truco& game) {
    if (!IsPersonsFirstCallOnMe(game))
        return false;
    // AnswerTruco has already recorded the current call, so with a limit of 2 the second close
    // call is the one disbelieved.
    if (static_cast<int>(_humanRequestTruco.size()) < _myLimitTrucoRequestByHuman)
        return false;
    _humanRequestTruco.clear();
    return true;
}

// Finds nothing when no round is in play or no card has been played. Sharing the top Points is
// enough, even if another seat played that strength earlier.
std::optional<Card> AI::RecoveryMyCardPlayed(const Truco& game) const {
    if (!game.HasRoundInPlay())
        return std::nullopt;
    const Round& round = game.RoundInPlay();
    const Card* top = TopCard(round);
    if (top == nullptr)
        return std::nullopt;
    for (const Card& card : round.Cards()) {
        if (card.Owner == PositionTable && card.Points() == top->Points() && IsStrong(card))
            return card;
    }
    return std::nullopt;
}

// Relies on trumps being marked already: an unmarked one counts by its plain Points.
int AI::StrongCount() const {
    int strong = 0;
    for (const Card& card : Hand())
        strong += IsStrong(card) ? 1 : 0;
    return strong;
}

void AI::CheckBehave(const char* text) const {
    if (_behave < 0 || _behave >= BEHAVES)
        throw GameException(Name + text);
}

// ---- Calling truco -------------------------------------------------------------------------

bool AI::RequestTruco(const Truco& game) {
    const int strong = StrongCount();
    switch (game.CurrentRound) {
        case 1:
            return RequestFirstRound(game, strong);
        case 2:
            return RequestSecondRound(game, strong);
        case 3:
            return RequestThirdRound(game);
        default:
            throw GameException(Name + ": Error request truco - invalid condition");
    }
}

bool AI::RequestFirstRound(const Truco& game, int strong) {
    // AmITheLast goes first because IsMyPartnerWinning throws on an empty round.
    if (AmITheLast(game) && IsMyPartnerWinning(game)) {
        // The round is ours already; a trump kept back makes the call safe.
        bool holdsTrump = false;
        for (const Card& card : Hand())
            holdsTrump = holdsTrump || card.IsMarkedTrump();
        // Remembered for AnswerFirstRound, which then does not run if the other pair raises to a
        // higher value.
        _specialCase01 = holdsTrump;
        if (holdsTrump)
            return true;
    }
    // Two strong cards call outright. With one, the cautious temperament stays silent and the
    // others need a bluff; with none, only the bold one tries.
    if (strong >= 2)
        return true;
    if (strong == 1)
        return _behave != 0 && MustLie(game);
    return _behave == 2 && MustLie(game);
}

bool AI::RequestSecondRound(const Truco& game, int strong) const {
    const bool won = DidMyTeamWinTheFirstRound(game);
    const bool drawn = !game.Rounds.empty() && game.Rounds.front().Draw;
    // With a strong card, a won first round is enough to call. After a draw the bold player calls
    // at once and the others on a bluff; after a loss only the bold one bluffs.
    if (strong >= 1) {
        if (won)
            return true;
        if (drawn)
            return _behave == 2 || MustLie(game);
        return _behave == 2 && MustLie(game);
    }
    // With no strong card the bold player alone bluffs, and not after losing the first round.
    return _behave == 2 && (won || drawn) && MustLie(game);
}

// The card in hand plays no part: this is a pure bluff, tried only when leading the round, not
// behind in the score and not cautious.
bool AI::RequestThirdRound(const Truco& game) const {
    return AmITheFirst(game) && !IsMyTeamLosing(game) && _behave != 0 && MustLie(game);
}

// ---- Answering a call ----------------------------------------------------------------------

int AI::AnswerTruco(const Truco& game) {
    int strong = StrongCount();
    // Its own strong card on top of the round counts as one more in hand.
    if (RecoveryMyCardPlayed(game))
        ++strong;
    // Recorded before the answer is worked out, so that the suspicion test counts this call as
    // well.
    IncrementTrucoRequestByHuman(game);
    switch (game.CurrentRound) {
        case 1:
            return AnswerFirstRound(game, strong);
        case 2:
            return AnswerSecondRound(game, strong);
        case 3:
            return AnswerThirdRound(game);
        default:
            throw GameException(Name + "answers invalid - don't have more cards [00]");
    }
}

int AI::AnswerFirstRound(const Truco& game, int strong) {
    // ValueMatch is the value before the call: at 1 all but the cautious raise, at 3 or 6 only the
    // bold does, and at 9 nobody does, the call being for twelve, the top of the game.
    if (strong >= 2) {
        switch (game.ValueMatch) {
            case 1:
                CheckBehave(" invalid behaving [00]");
                return _behave == 0 ? ANSWER_ACCEPT : ANSWER_RAISE;
            case 3:
            case 6:
                CheckBehave(" invalid behaving [01]");
                return _behave == 2 ? ANSWER_RAISE : ANSWER_ACCEPT;
            case 9:
                CheckBehave(" invalid behaving [02]");
                return ANSWER_ACCEPT;
            default:
                throw GameException(Name + " invalid value of match [00]");
        }
    }
    if (strong == 0) {
        // Nothing to play with: it runs even when running hands over the match.
        CheckBehave(" - behavior not found");
        return IsTrucoResquestByHumanSuspicious(game) ? ANSWER_ACCEPT : ANSWER_RUN;
    }
    switch (game.ValueMatch) {
        case 1:
            CheckBehave(" invalid behaving [04]");
            if (IsTrucoResquestByHumanSuspicious(game))
                return ANSWER_ACCEPT;
            // With a single strong card only the bold player considers a bluff against an opening
            // call; the others run.
            return _behave == 2 ? MustLieAnswer(game) : ANSWER_RUN;
        case 3:
        case 6:
        case 9:
            CheckBehave(" invalid behaving [05]");
            // The trump kept back justifies standing firm: at 3 all but the cautious raise again,
            // at 6 or 9 the call is accepted without a bluff draw.
            if (_specialCase01)
                return game.ValueMatch == 3 && _behave != 0 ? ANSWER_RAISE : ANSWER_ACCEPT;
            return MustLieAnswer(game);
        default:
            throw GameException(Name + " invalid value of match [01]");
    }
}

int AI::AnswerSecondRound(const Truco& game, int strong) {
    if (IsTrucoResquestByHumanSuspicious(game))
        return ANSWER_ACCEPT;
    // Without both a strong card and the first round, the answer is left to the score, suspicion
    // and bluffing.
    if (strong == 0 || !CheckMyTeamWinsFirstRound(game))
        return MustLieAnswer(game);
    const bool losing = IsMyTeamLosing(game);
    if (game.ValueMatch == 1) {
        CheckBehave(" invalid behaving [06]");
        return _behave == 2 ? ANSWER_RAISE : ANSWER_ACCEPT;
    }
    if (game.ValueMatch == 3) {
        CheckBehave(" invalid behaving [07]");
        // At 3 the score matters: the bold player drops from raising to accepting when behind, the
        // others from accepting to a possible bluff.
        if (_behave == 2)
            return losing ? ANSWER_ACCEPT : ANSWER_RAISE;
        return losing ? MustLieAnswer(game) : ANSWER_ACCEPT;
    }
    if (game.ValueMatch >= 6)
        return _behave == 2 ? ANSWER_ACCEPT : MustLieAnswer(game);
    throw GameException(Name + " invalid value of match [02]");
}

int AI::AnswerThirdRound(const Truco& game) {
    if (IsTrucoResquestByHumanSuspicious(game))
        return ANSWER_ACCEPT;
    // Tested first because IsMyPartnerWinning throws while the table is empty.
    if (AmITheFirst(game))
        return IsMyTeamLosing(game) ? MustLieAnswer(game) : ANSWER_ACCEPT;
    if (DidMyPartnerPlayed(game) && IsMyPartnerWinning(game))
        return ANSWER_ACCEPT;
    return MustLieAnswer(game);
}

// ---- The hand of eleven --------------------------------------------------------------------

void AI::AnalyseHandEleven(Truco& game) {
    int strong = 0;
    // The cast gives both list elements the same type, which the braced list needs.
    for (Player* player : {static_cast<Player*>(this), &game.PlayerAtSeat(Partner())}) {
        for (Card& card : player->Hand()) {
            // Marking sets fixed Points, so doing it again in PlayCard changes nothing. It must
            // precede IsStrong, or trumps of low plain value would be missed.
            card.IsTrump(game.TurnCard(), game.TypeDeckClean());
            strong += IsStrong(card) ? 1 : 0;
        }
    }
    AnswerHandEleven = strong >= HAND_ELEVEN_STRONG_CARDS ? HAND_ELEVEN_PLAY : HAND_ELEVEN_RUN;
}

}  // namespace truco
