/*
 * Generates the load as a queue of timed events, one per device for its polls and one per match
 * for its writes. Next takes the earliest event, turns it into a request and puts the event back
 * one period later, so the stream has no end of its own. Writes come from a list of steps planned
 * a whole hand at a time, and polls look at that same state to choose their path. Matches and
 * devices are indexed locally in the vectors, but paths and device numbers add firstMatch, so
 * generators with separate ranges touch separate rooms.
 */
#include "MatchTraffic.h"

#include <nlohmann/json.hpp>

namespace truco::load {
namespace {

// PlanHand wraps its indexes at 12, so the length must stay twelve.
const char* kCards[] = {"C4", "D7", "SQ", "HA", "S3", "CK", "H2", "DJ", "S5", "C6", "H7", "DA"};

std::string Played(int round, int seat, const std::string& card) {
    return nlohmann::json{{"myCard", card},     {"currentRound", round}, {"isHidden", false},
                          {"wantTruco", false}, {"myAnswerTruco", -1},   {"myPosition", seat},
                          {"myCounter", -1}}
        .dump();
}

// A counter of 0 marks the call itself and sets wantTruco; any other counter is a reply.
std::string Truco(int seat, int answer, int counter) {
    return nlohmann::json{{"myCard", "NA"},          {"currentRound", -1},
                          {"isHidden", false},       {"wantTruco", counter == 0},
                          {"myAnswerTruco", answer}, {"myPosition", seat},
                          {"myCounter", counter}}
        .dump();
}

}  // namespace

std::string MatchTraffic::RoomPath(std::size_t match) {
    return "/RoomsTruco08082021/Public/" + std::to_string(10000 + match);
}

// Here match is the global number, as in RoomPath: match 12 gives room 10012 and device 48, the
// first of its four.
PlannedRequest MatchTraffic::RoomRecord(std::size_t match) {
    const std::string name = std::to_string(10000 + match);
    const nlohmann::json room = {{"CurrentDate", "12/24/2026 12:00:00"},
                                 {"Name", name},
                                 {"Password", "abcd"},
                                 {"Status", "Ready"},
                                 {"Type", "Public"},
                                 {"Players", {"Ana", "Rui", "Eva", "Leo"}},
                                 {"AvatarPlayers", {"Basico", "Basico", "Basico", "Basico"}},
                                 {"IdPlayers", {10001, 10002, 10003, 10004}},
                                 {"DeckRoom", "Cards0;Black"}};
    return PlannedRequest{{},          true,     "PUT", RoomPath(match) + "/InfoRoom.json",
                          room.dump(), match * 4};
}

// The gap between writes is the inverse of the rate: 0.5 writes a second gives 2 s. The lower
// bound on the rate keeps a rate of zero from dividing by zero.
MatchTraffic::MatchTraffic(Settings settings, std::chrono::steady_clock::time_point start)
    : settings_(settings),
      random_(settings.seed),
      matches_(settings.matches),
      polls_(settings.matches * 4, 0),
      writeGap_(std::chrono::nanoseconds(
          static_cast<std::int64_t>(1e9 / std::max(settings.writesPerMatchSecond, 1e-6)))) {
    const auto period = std::chrono::duration_cast<std::chrono::nanoseconds>(settings.pollPeriod);
    // Random starting points spread the devices over the period, so they do not all poll at the
    // same instant. The bounds are inclusive, hence the - 1, and the period must be above zero.
    std::uniform_int_distribution<std::int64_t> phase(0, period.count() - 1);
    std::uniform_int_distribution<std::int64_t> writePhase(0, writeGap_.count() - 1);
    for (std::size_t d = 0; d < settings.matches * 4; ++d) {
        events_.push({start + std::chrono::nanoseconds(phase(random_)), d});
    }
    for (std::size_t m = 0; m < settings.matches; ++m) {
        // All draws come from the one generator, so changing their order changes the traffic a
        // seed produces.
        PlanHand(m);
        events_.push(
            {start + std::chrono::nanoseconds(writePhase(random_)), settings.matches * 4 + m});
    }
}

// Replaces the match's steps with those of state.hand. A hand has 34 steps (8 for hands, 2 for the
// turned card, 24 for plays), plus 2 with a truco call and 1 for the removal.
void MatchTraffic::PlanHand(std::size_t match) {
    auto& state = matches_[match];
    const std::size_t global = settings_.firstMatch + match;
    const std::string base = RoomPath(global) + "/Match" + std::to_string(state.hand);
    const std::size_t dealer = global * 4 + static_cast<std::size_t>(state.hand % 4);
    std::vector<PlannedRequest> steps;
    auto add = [&](std::size_t device, std::string method, std::string target, std::string body) {
        steps.push_back(PlannedRequest{
            {}, true, std::move(method), std::move(target), std::move(body), device});
    };
    // Hands count from 1, so hand 3 is the first with one to remove, Match1.
    if (state.hand >= 3) {
        add(dealer, "DELETE",
            RoomPath(global) + "/Match" + std::to_string(state.hand - 2) + ".json", "");
    }
    int card = static_cast<int>(random_() % 12);
    for (int seat = 0; seat < 4; ++seat) {
        // Seats take three consecutive cards each, so the four hands use all twelve without
        // repeats. With card 10, seat 1 gets indexes 13 to 15, wrapped to 1 to 3.
        const nlohmann::json hand = {kCards[(card + seat * 3) % 12],
                                     kCards[(card + seat * 3 + 1) % 12],
                                     kCards[(card + seat * 3 + 2) % 12]};
        for (int copy = 0; copy < 2; ++copy) {
            add(dealer, "PUT", base + "/Hands/" + std::to_string(seat) + ".json", hand.dump());
        }
    }
    for (int copy = 0; copy < 2; ++copy) {
        // Quoted by hand to make a JSON string; the card names need no escaping.
        add(dealer, "PUT", base + "/TurnCard.json",
            "\"" + std::string(kCards[(card + 5) % 12]) + "\"");
    }
    const bool truco = random_() % 3 == 0;
    for (int round = 0; round < 3; ++round) {
        for (int seat = 0; seat < 4; ++seat) {
            const std::size_t device = global * 4 + static_cast<std::size_t>(seat);
            const std::string target =
                base + "/" + std::to_string(round) + "/" + std::to_string(seat) + ".json";
            for (int copy = 0; copy < 2; ++copy) {
                add(device, "PUT", target, Played(round, seat, kCards[(card + round + seat) % 12]));
            }
            if (truco && round == 1 && seat == 0) {
                add(device, "PUT", base + "/AnswersAboutTruco/A00.json", Truco(0, -1, 0));
                add(device + 1, "PUT", base + "/AnswersAboutTruco/A01.json", Truco(1, 1, 1));
            }
        }
    }
    state.steps = std::move(steps);
    state.step = 0;
}

PlannedRequest MatchTraffic::Read(std::size_t device, std::chrono::steady_clock::time_point at) {
    const std::size_t match = device / 4;
    const std::size_t global = settings_.firstMatch + match;
    const auto& state = matches_[match];
    PlannedRequest read{at, false, "GET", "", "", settings_.firstMatch * 4 + device};
    // Counted before the test, so polls 5, 10 and so on read the room.
    if (++polls_[device] % 5 == 0) {
        read.target = RoomPath(global) + "/InfoRoom.json";
        return read;
    }
    // The node this device waits for: the next play of the hand in progress.
    const std::size_t played = state.step / 2;
    const int round = static_cast<int>(played / 4 % 3);
    // The seat after the device's own: device 7 sits at 3 and waits for seat 0.
    const int seat = static_cast<int>((device % 4 + 1) % 4);
    read.target = RoomPath(global) + "/Match" + std::to_string(state.hand) + "/" +
                  std::to_string(round) + "/" + std::to_string(seat) + ".json";
    return read;
}

PlannedRequest MatchTraffic::Next() {
    // Copied, since pop destroys the element top refers to.
    const Event event = events_.top();
    events_.pop();
    const std::size_t devices = settings_.matches * 4;
    if (event.source < devices) {
        // Counted from the planned time rather than the clock, so a slow caller does not lower the
        // rate.
        events_.push({event.at + settings_.pollPeriod, event.source});
        return Read(event.source, event.at);
    }
    const std::size_t match = event.source - devices;
    auto& state = matches_[match];
    // Copied before PlanHand can replace the list it comes from.
    PlannedRequest write = state.steps[state.step];
    write.at = event.at;
    if (++state.step == state.steps.size()) {
        ++state.hand;
        PlanHand(match);
    }
    events_.push({event.at + writeGap_, event.source});
    return write;
}

}  // namespace truco::load
