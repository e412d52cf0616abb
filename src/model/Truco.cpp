/*
 * Runs one match as a state machine whose current step is Status. A hand goes through shuffling,
 * cutting, dealing, FinishDealing and OpenHand; CreateRound then opens each further round or sets
 * Finish, and FinishHand has the hand scored, which empties Rounds and moves the dealer on until a
 * pair reaches 12. Calls and the hand of eleven branch off from an open hand and may end it early
 * through EndHandAndPassTheDeal. Dealer, leader and answering player are kept as seats, which
 * online play converts relative to the local person's seat.
 */
#include "model/Truco.h"

#include <chrono>
#include <utility>

#include "model/AI.h"
#include "model/GameException.h"
#include "model/Human.h"
#include "model/Random.h"
#include "model/Seats.h"
#include "model/Stake.h"

namespace truco {
namespace {

constexpr int BLUE = 1;
constexpr int RED = 2;

}  // namespace

Truco::Truco() : _whoShuffle(Random::Range(0, PLAYERS)) {
    // Room for a full hand is reserved once, and clear() keeps it, so opening a round does not
    // move the rounds already there.
    Rounds.reserve(MAX_ROUNDS);
    Players.reserve(PLAYERS);
    _matchLog.reserve(MAX_ROUNDS);
}

const Card& Truco::TurnCard() const {
    if (!_turnCard)
        throw GameException("No card has been turned in this hand.");
    return *_turnCard;
}

void Truco::SetScores(int teamBlue, int teamRed) {
    _teamBlue = teamBlue;
    _teamRed = teamRed;
}

void Truco::SetDealer(int seat) {
    if (!Seats::IsSeat(seat))
        throw GameException("Invalid dealer seat: " + std::to_string(seat));
    _whoShuffle = seat;
}

// ---- Players -------------------------------------------------------------------------------

std::string Truco::BotName(int number) {
    return std::string("Bot-") + (number < 10 ? "X0" : "X") + std::to_string(number);
}

void Truco::CreatePlayers(const std::string& nameP0, const std::vector<int>& bots) {
    if (bots.size() < PLAYERS - 1)
        throw GameException("Three computer players are needed.");
    Players.clear();
    Players.push_back(std::make_unique<Human>(nameP0, 0));
    for (int seat = 1; seat < PLAYERS; ++seat) {
        const std::string name = BotName(bots[static_cast<std::size_t>(seat - 1)]);
        Players.push_back(std::make_unique<AI>(name, seat));
    }
    Mode = GameMode::Single;
}

void Truco::CreatePlayers(const std::vector<std::string>& roomPlayers, int myPosition) {
    if (!Seats::IsSeat(myPosition))
        throw GameException("Failure to created player in multiplayer mode");
    if (roomPlayers.size() < PLAYERS)
        throw GameException("Failure to created player in multiplayer mode");
    Players.clear();
    for (int k = 0; k < PLAYERS; ++k) {
        // With myPosition 2 the entries get seats 2, 3, 0 and 1, so entry 0 is the local person
        // and entry 2 the partner.
        const int seat = (myPosition + k) % PLAYERS;
        Players.push_back(
            std::make_unique<Human>(roomPlayers[static_cast<std::size_t>(seat)], seat));
    }
    Mode = GameMode::Multiplayer;
    // Replaces the seat drawn at random in the constructor, which could differ from device to
    // device: online the first dealer is seat 3 for everyone.
    _whoShuffle = 3;
    _myPositionMulti = myPosition;
    _partnerPositionMulti = Seats::Partner(myPosition);
}

Human& Truco::LocalHuman() {
    Human* human = Players.empty() ? nullptr : dynamic_cast<Human*>(Players.front().get());
    if (human == nullptr)
        throw GameException("The first player is not a person.");
    return *human;
}

const Player& Truco::PlayerAtSeat(int seat) const {
    for (const auto& player : Players) {
        if (player->PositionTable == seat)
            return *player;
    }
    throw GameException("No player at seat " + std::to_string(seat));
}

Player& Truco::PlayerAtSeat(int seat) {
    return const_cast<Player&>(std::as_const(*this).PlayerAtSeat(seat));
}

// ---- Dealer, cutter, first player and local indices -----------------------------------------

int Truco::WhoCuts() const {
    return (_whoShuffle + 1) % PLAYERS;
}

int Truco::WhoPlaysFirst() const {
    return Seats::NextToPlay(_whoShuffle);
}

std::array<int, Truco::PLAYERS> Truco::OrderMulti() const {
    if (!Seats::IsSeat(_myPositionMulti))
        throw GameException("Invalid order.");
    std::array<int, PLAYERS> order{};
    for (int k = 0; k < PLAYERS; ++k)
        order[static_cast<std::size_t>(k)] = (_myPositionMulti + k) % PLAYERS;
    return order;
}

// Finds how far a seat is from the local person round the table. From position 1 the order is {1,
// 2, 3, 0}, so seat 0 has index 3. A number that is no seat is not found and throws.
int Truco::LocalIndexOf(int seat) const {
    const auto order = OrderMulti();
    for (int k = 0; k < PLAYERS; ++k) {
        if (order[static_cast<std::size_t>(k)] == seat)
            return k;
    }
    throw GameException("Failed WhoShuffleMulti (out).");
}

int Truco::WhoShufflesMulti() const {
    return LocalIndexOf(_whoShuffle);
}

int Truco::WhoDistributesMulti() const {
    return LocalIndexOf(_whoShuffle);
}

int Truco::WhoCutsMulti() const {
    return LocalIndexOf(WhoCuts());
}

int Truco::WhoPlaysLocal(int whoPlays) const {
    return LocalIndexOf(whoPlays);
}

// ---- A hand --------------------------------------------------------------------------------

void Truco::StartHand() {
    // Rounds is not emptied here: the end of the previous hand or RestartSingle must have done it,
    // because CreateRound chooses its step by Rounds.size().
    Status = truco::Status::Shuffling;
    ValueMatch = Stake::DEALT;
    IsTruco = false;
    CurrentRound = 1;
    ++_matches;
    ClearMatchLog();
    ResetAnswerHandEleven();
}

void Truco::ShuffleNewDeck(bool cleanDeck, int minPasses, int maxPassesExclusive) {
    _typeDeckClean = cleanDeck;
    Deck.emplace();
    if (cleanDeck) {
        std::erase_if(Deck->Cards, [](const Card& card) {
            return card.ValueOfOrder() < Card::CLEAN_DECK_LOWEST;
        });
    }
    Deck->Shuffle(Random::Range(minPasses, maxPassesExclusive));
}

void Truco::ShufflingCards() {
    StartHand();
    ShuffleNewDeck(false, 500, 1000);
}

void Truco::ShufflingCardsCleanDeck() {
    StartHand();
    ShuffleNewDeck(true, 350, 500);
}

void Truco::ShufflingCardsRemote() {
    StartHand();
}

void Truco::CuttingCards() {
    Status = truco::Status::Cutting;
    if (!Deck)
        throw GameException("There is no deck to cut.");
    Deck->Cut();
}

void Truco::CuttingCardsRemote() {
    Status = truco::Status::Cutting;
}

void Truco::DistributeCards() {
    Status = truco::Status::Distributing;
    if (Players.size() != PLAYERS)
        throw GameException("Four players are needed to deal.");
    // Twelve cards are dealt and one more is turned, so at least 13 are needed; with exactly 12,
    // the last back() would read an empty deck.
    if (!Deck || Deck->Cards.size() <= CARDS_DEALT)
        throw GameException("The deck holds too few cards to deal.");

    std::size_t entry = static_cast<std::size_t>(_whoShuffle);
    if (Mode == GameMode::Multiplayer) {
        CleanHandOfPlayers();
        // Online, Players starts with the local person, so the dealer's seat must become an index:
        // at position 1, dealer 3 is entry 2.
        entry = static_cast<std::size_t>(WhoDistributesMulti());
    }
    auto& cards = Deck->Cards;
    // A player takes three cards in a row, because entry moves on only once that hand is full.
    // Dealer 2 in single play gives entries 2, 3, 0, 1. Hands must start empty: online they are
    // cleared above, in single play the caller does it, as through NextHand.
    for (int dealt = 0; dealt < CARDS_DEALT; ++dealt) {
        Player& player = *Players[entry];
        player.ReceiveCard(cards.back());
        cards.pop_back();
        if (player.Hand().size() >= CARD_PER_PLAYER)
            entry = (entry + 1) % PLAYERS;
    }
    _turnCard = cards.back();
    _turnCard->Owner = -1;
}

void Truco::DistributeCardsRemote() {
    Status = truco::Status::Distributing;
}

void Truco::FinishDealing() {
    Status = truco::Status::StartingRound;
}

// CreateRound has to run first, since it sets Playing, which Analysing then replaces. The first
// round thus already exists while the pair at 11 decides, and DecideHandEleven need not open one.
void Truco::OpenHand() {
    CreateRound();
    if (IsHandEleven())
        Status = truco::Status::Analysing;
}

void Truco::SetTurnCard(std::string_view cardString) {
    _turnCard = Card(cardString);
}

// The number of rounds already opened selects the step, so this must run once after each finished
// round; an extra call would judge a round that is still being played.
void Truco::CreateRound() {
    const auto open = [this](int leader) {
        Rounds.emplace_back(static_cast<int>(Rounds.size()) + 1, leader, Mode, _myPositionMulti);
        CurrentRound = static_cast<int>(Rounds.size());
        Status = truco::Status::Playing;
    };
    const auto endHand = [this](int roundsPlayed) {
        Status = truco::Status::Finish;
        CurrentRound = roundsPlayed;
    };

    switch (Rounds.size()) {
        case 0:
            open(WhoPlaysFirst());
            break;
        case 1: {
            const int winner = Rounds[0].Winner();
            open(winner == Round::NO_WINNER ? WhoPlaysFirst() : winner);
            break;
        }
        case 2: {
            Round& first = Rounds[0];
            Round& second = Rounds[1];
            // Winner() runs on both rounds before their Draw flags and scores are read; the first
            // result itself is not needed.
            first.Winner();
            const int secondWinner = second.Winner();
            // Two draws leave the hand open and the first player leads again; one draw gives the
            // hand to the winner of the other round. With no draw, equal totals mean one round
            // each, so the second winner leads a third, while unequal totals mean one pair took
            // both.
            if (first.Draw && second.Draw)
                open(WhoPlaysFirst());
            else if (first.Draw || second.Draw)
                endHand(2);
            else if (first.BlueRoundScore + second.BlueRoundScore ==
                     first.RedRoundScore + second.RedRoundScore)
                open(secondWinner);
            else
                endHand(2);
            break;
        }
        case 3:
            endHand(3);
            break;
        default:
            break;
    }
}

void Truco::RemoveCardPlayer(int idPlayer, const Card& card) {
    if (Mode == GameMode::Single) {
        if (idPlayer >= 0 && static_cast<std::size_t>(idPlayer) < Players.size())
            Players[static_cast<std::size_t>(idPlayer)]->RemoveCard(card);
    } else if (Mode == GameMode::Multiplayer) {
        if (idPlayer == _myPositionMulti && !Players.empty())
            Players.front()->RemoveCard(card);
    }
}

bool Truco::HasRoundInPlay() const {
    // EndHandAndPassTheDeal empties Rounds but leaves CurrentRound at its old number; the
    // comparison with the size makes this false until a round is opened.
    return CurrentRound >= 1 && static_cast<std::size_t>(CurrentRound) <= Rounds.size();
}

const Round& Truco::RoundInPlay() const {
    if (!HasRoundInPlay())
        throw GameException("There is no round in play.");
    return Rounds[static_cast<std::size_t>(CurrentRound - 1)];
}

Round& Truco::RoundInPlay() {
    return const_cast<Round&>(std::as_const(*this).RoundInPlay());
}

// ---- Stakes --------------------------------------------------------------------------------

bool Truco::IsHandEleven() const {
    return (_teamBlue == HAND_ELEVEN_SCORE && _teamRed < HAND_ELEVEN_SCORE) ||
           (_teamRed == HAND_ELEVEN_SCORE && _teamBlue < HAND_ELEVEN_SCORE);
}

bool Truco::IsHandIron() const {
    return _teamBlue == HAND_ELEVEN_SCORE && _teamRed == HAND_ELEVEN_SCORE;
}

void Truco::UpdateValueMatch() {
    ValueMatch = Stake::Next(ValueMatch);
}

bool Truco::CanCallTruco() const {
    return Status == truco::Status::Playing && !IsTruco && !IsHandEleven() && !IsHandIron() &&
           HasRoundInPlay() && RoundInPlay().Status != truco::Status::Finish;
}

int Truco::CallTruco() {
    if (!CanCallTruco())
        throw GameException("Truco cannot be called now.");
    Status = truco::Status::Answering;
    return RoundInPlay().WhoAnswerTheChanllenge();
}

// The value rises only with an answer. From 1, a call is for 3: accepting makes the hand worth 3;
// raising also sets 3 and puts 6 up for answer, so two refusals then cost 3 and an accept gives 6.
// Status stays Answering after a raise or a first refusal, so the next answer comes through here
// as well.
CallOutcome Truco::AnswerCall(int answer) {
    if (Status != truco::Status::Answering)
        throw GameException("There is no call to answer.");
    Round& round = RoundInPlay();
    switch (answer) {
        case Human::ANSWER_ACCEPT:
            Status = truco::Status::Playing;
            IsTruco = true;
            UpdateValueMatch();
            return CallOutcome::Accepted;
        case Human::ANSWER_RAISE:
            if (!Stake::CanRaise(ValueMatch))
                throw GameException("Twelve cannot be raised.");
            UpdateValueMatch();
            // A refusal of the earlier call must not count against the raise, which again takes
            // two refusals to end the hand.
            round.BothWasAnswered = 0;
            round.WhoNextAnswerBackTheChallenge();
            return CallOutcome::Raised;
        case Human::ANSWER_RUN:
            ++round.BothWasAnswered;
            if (round.BothWasAnswered >= 2) {
                // This may empty Rounds and leave `round` dangling, so the method returns without
                // using it again.
                UpdatePointsNotAgreeTruco();
                return CallOutcome::Refused;
            }
            round.WhoNextAnswerTheChallenge();
            return CallOutcome::PassedToPartner;
        default:
            throw GameException("Invalid answer to a call: " + std::to_string(answer));
    }
}

HandElevenOutcome Truco::DecideHandEleven() {
    if (!IsHandEleven())
        throw GameException("This is not a hand of eleven.");
    // Entries 0 and 2 are the Blue pair in both modes, 1 and 3 the Red pair.
    const std::size_t first = _teamBlue == HAND_ELEVEN_SCORE ? 0 : 1;
    const int a = Players.at(first)->AnswerHandEleven;
    const int b = Players.at(first + 2)->AnswerHandEleven;
    // One decision to play is enough, even while the partner is undecided; running needs both.
    if (a == Player::HAND_ELEVEN_PLAY || b == Player::HAND_ELEVEN_PLAY) {
        ValueMatch = HAND_ELEVEN_VALUE;
        Status = truco::Status::Playing;
        return HandElevenOutcome::Play;
    }
    if (a == Player::HAND_ELEVEN_RUN && b == Player::HAND_ELEVEN_RUN) {
        UpdatePointsDeclineHandEleven();
        return HandElevenOutcome::Run;
    }
    return HandElevenOutcome::Pending;
}

void Truco::UpdatePointsNotAgreeTruco() {
    // Read before the hand ends, since EndHandAndPassTheDeal destroys the round. Online the seat
    // becomes a local index, whose even values are the Blue pair: at position 1, seat 3 has index
    // 2, so its refusal scores for Red.
    int refusing = RoundInPlay().WhoAnswer;
    if (Mode == GameMode::Multiplayer)
        refusing = WhoPlaysLocal(refusing);
    if (Seats::Pair(refusing) == 1)
        _teamBlue += ValueMatch;
    else
        _teamRed += ValueMatch;

    // A match won here gets Finish, and FinishHand then sees the score and sets EndGame without
    // adding points a second time.
    if (IsMatchOver())
        Status = truco::Status::Finish;
    else
        EndHandAndPassTheDeal();
}

void Truco::UpdatePointsDeclineHandEleven() {
    if (_teamBlue == HAND_ELEVEN_SCORE)
        _teamRed += ValueMatch;
    else
        _teamBlue += ValueMatch;
    // No check for the end of the match is needed: the scoring pair was below 11 and the undecided
    // hand is still worth 1, so it reaches 11 at most.
    EndHandAndPassTheDeal();
}

void Truco::PassTheDeal() {
    _whoShuffle = Seats::NextToPlay(_whoShuffle);
}

void Truco::EndHandAndPassTheDeal() {
    Rounds.clear();
    PassTheDeal();
    Status = truco::Status::Waiting;
}

// ---- Scoring and the end -------------------------------------------------------------------

bool Truco::IsLocalPair(int seat) const {
    return Seats::ArePartners(seat, _myPositionMulti);
}

int Truco::TeamOfSeat(int seat) const {
    if (Mode == GameMode::Multiplayer)
        return IsLocalPair(seat) ? BLUE : RED;
    return Seats::Pair(seat) == 0 ? BLUE : RED;
}

// Level totals are settled only after three rounds: all drawn goes to the dealer's pair, two wins
// and a drawn third to the winner of the first. Any other level hand throws, and so does a call
// after Rounds has been emptied.
int Truco::WhoTeamWinsCurrentHand() {
    int blue = 0;
    int red = 0;
    for (const Round& round : Rounds) {
        blue += round.BlueRoundScore;
        red += round.RedRoundScore;
    }
    if (blue > red)
        return BLUE;
    if (red > blue)
        return RED;

    if (Rounds.size() == MAX_ROUNDS) {
        const bool allDrawn = Rounds[0].Draw && Rounds[1].Draw && Rounds[2].Draw;
        if (allDrawn)
            return TeamOfSeat(_whoShuffle);
        const bool wonWonDrawn = !Rounds[0].Draw && !Rounds[1].Draw && Rounds[2].Draw;
        if (wonWonDrawn) {
            const int firstWinner = Rounds[0].Winner();
            if (firstWinner != Round::NO_WINNER)
                return TeamOfSeat(firstWinner);
        }
    }
    throw GameException("Erro - Who team wins.");
}

// The winner must be found before EndHandAndPassTheDeal empties Rounds. Scores are not capped: 10
// plus 3 gives 13, which ends the match, and then Rounds and the dealer stay as they were.
void Truco::UpdatePoints() {
    const int winner = WhoTeamWinsCurrentHand();
    if (winner == BLUE)
        _teamBlue += ValueMatch;
    else if (winner == RED)
        _teamRed += ValueMatch;
    else
        throw GameException("Fail to find who team wins.");

    if (IsMatchOver())
        Status = truco::Status::EndGame;
    else
        EndHandAndPassTheDeal();
}

bool Truco::IsMatchOver() const {
    return _teamBlue >= WINNING_SCORE || _teamRed >= WINNING_SCORE;
}

void Truco::FinishHand() {
    if (IsMatchOver())
        Status = truco::Status::EndGame;
    else
        UpdatePoints();
}

void Truco::NextHand() {
    Status = truco::Status::Starting;
    CleanHandOfPlayers();
}

void Truco::Pause() {
    // A second Pause must not store Paused as the status to return to, or Resume could not leave
    // it.
    if (Status == truco::Status::Paused)
        return;
    _statusBeforePause = Status;
    Status = truco::Status::Paused;
}

void Truco::Resume() {
    if (Status == truco::Status::Paused)
        Status = _statusBeforePause;
}

bool Truco::PlayerTeamWinnerGame() const {
    // A match cut short by the timer or by a player leaving counts as won only from the second
    // hand on.
    const bool decided = Status == truco::Status::EndGame ||
                         (Status == truco::Status::EndGameByTime && _matches > 1);
    return decided && _teamBlue > _teamRed;
}

// The log is what the table's log panel would show of the hand: its rounds as they stood after
// the last finished one. It is rebuilt in place, so keeping it costs a copy of a few rounds.
void Truco::UpdateMatchLog() {
    _matchLog.assign(Rounds.begin(), Rounds.end());
}

void Truco::ClearMatchLog() {
    _matchLog.clear();
}

void Truco::CleanHandOfPlayers() {
    for (auto& player : Players)
        player->ClearHand();
}

void Truco::ResetAnswerHandEleven() {
    for (auto& player : Players)
        player->AnswerHandEleven = Player::HAND_ELEVEN_UNDECIDED;
}

void Truco::RestartSingle() {
    _teamBlue = 0;
    _teamRed = 0;
    _matches = 0;
    Rounds.clear();
    Status = truco::Status::Starting;
    LocalHuman().ResetRequestAndAnswer();
}

// ---- Turn timer and the forced ends of online play -----------------------------------------

void Truco::StartTimerToPlay() {
    // Repeated calls while the timer runs must not move the start time, or a turn that is polled
    // would not run out.
    if (_timerActive)
        return;
    _startTime = GameClock::LocalNow();
    _timerActive = true;
}

void Truco::StopTimerToPlay() {
    _timerActive = false;
}

int Truco::TimerToPlay(int limitMax) const {
    // Whole seconds are cut off, not rounded: with a limit of 30 and 12.9 seconds gone, 12 are
    // counted and 18 are left.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(GameClock::LocalNow() - _startTime);
    const auto left = static_cast<long long>(limitMax) - elapsed.count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// The pair of the seat that let the timer run out loses 0 to 12.
void Truco::LosesByTime(int seat) {
    if (IsLocalPair(seat))
        SetScores(0, WINNING_SCORE);
    else
        SetScores(WINNING_SCORE, 0);
}

void Truco::EndGameByTimer() {
    // The loss goes to the side the match was waiting for: the dealer, the player due, the seat
    // that must answer, or the pair at 11. In the other statuses the score stays and only Status
    // changes.
    switch (Status) {
        case truco::Status::Distributing:
        case truco::Status::StartingRound:
            LosesByTime(_whoShuffle);
            break;
        case truco::Status::Playing:
            if (HasRoundInPlay())
                LosesByTime(RoundInPlay().CurrentPlayer);
            break;
        case truco::Status::Answering:
            if (HasRoundInPlay())
                LosesByTime(RoundInPlay().WhoAnswer);
            break;
        case truco::Status::Analysing:
            if (_teamBlue == HAND_ELEVEN_SCORE)
                SetScores(0, WINNING_SCORE);
            else if (_teamRed == HAND_ELEVEN_SCORE)
                SetScores(WINNING_SCORE, 0);
            break;
        default:
            break;
    }
    Status = truco::Status::EndGameByTime;
}

void Truco::EndGameByGetOut(const std::vector<int>& playersOut) {
    if (!playersOut.empty()) {
        // Only the first seat listed decides. At position 1, seat 3 has local index 2, an even
        // one, so Blue loses 0 to 12. An empty list leaves the score alone.
        if (Seats::Pair(WhoPlaysLocal(playersOut.front())) == 0)
            SetScores(0, WINNING_SCORE);
        else
            SetScores(WINNING_SCORE, 0);
    }
    Status = truco::Status::EndGameByTime;
}

}  // namespace truco
