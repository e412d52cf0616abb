/*
 * Inspects a Redis Cluster and moves hash slots between its primaries. Nodes and OwnerOf ask the
 * first seed node that answers, and the other calls build on them. A move runs in three steps,
 * Begin, MoveKeys and Finish, which MoveSlot chains; calling them one by one leaves the slot half
 * moved in between. A missing node throws, while an unexpected reply in the first two steps is
 * recorded as a failure of the running test.
 */
#include "server/redis/RedisClusterAdmin.h"

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace truco::server {
namespace {

std::string Text(const RedisReply& reply) {
    return reply && reply->str != nullptr ? std::string(reply->str, reply->len) : "(none)";
}

}  // namespace

// seeds_ must be initialized before cluster_, because nodes is moved away for the latter; the
// class declaration sets that order, not this list.
RedisClusterAdmin::RedisClusterAdmin(std::vector<std::string> nodes)
    : seeds_(nodes), cluster_(RedisCluster::Options{std::move(nodes)}) {}

RedisCluster::Lease RedisClusterAdmin::AnyLiveNode() {
    for (const auto& seed : seeds_) {
        auto lease = cluster_.LeaseNode(seed);
        if (lease.Command({"PING"})) {
            return lease;
        }
    }
    throw std::runtime_error("no node of the cluster answers");
}

std::vector<RedisClusterAdmin::Node> RedisClusterAdmin::Nodes() {
    auto lease = AnyLiveNode();
    auto reply = lease.Command({"CLUSTER", "NODES"});
    std::vector<Node> nodes;
    std::istringstream lines(Text(reply));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        Node node;
        std::string flags;
        fields >> node.id >> node.address >> flags >> node.primaryId;
        // Redis adds the cluster bus port after an @: host:7001@17001 becomes host:7001, the form
        // OwnerOf gives. Without an @ the whole text stays.
        node.address = node.address.substr(0, node.address.find('@'));
        node.primary = flags.find("master") != std::string::npos;
        node.failed = flags.find("fail") != std::string::npos;
        nodes.push_back(node);
    }
    return nodes;
}

std::string RedisClusterAdmin::OwnerOf(unsigned slot) {
    auto lease = AnyLiveNode();
    auto reply = lease.Command({"CLUSTER", "SLOTS"});
    if (!reply || reply->type != REDIS_REPLY_ARRAY) {
        throw std::runtime_error("the cluster did not give its slots");
    }
    for (std::size_t i = 0; i < reply->elements; ++i) {
        const redisReply* range = reply->element[i];
        // Each entry holds the first slot, the last slot, and then the nodes with the primary
        // first. Both ends count: 0 to 5460 covers slot 5460.
        if (range->elements >= 3 && range->element[0]->integer <= slot &&
            slot <= static_cast<unsigned long long>(range->element[1]->integer)) {
            const redisReply* primary = range->element[2];
            return std::string(primary->element[0]->str, primary->element[0]->len) + ":" +
                   std::to_string(primary->element[1]->integer);
        }
    }
    // No range covers the slot. Begin then finds no node at this empty address and throws.
    return {};
}

std::string RedisClusterAdmin::ReplicaOf(const std::string& primary) {
    const auto nodes = Nodes();
    const auto owner = std::find_if(nodes.begin(), nodes.end(),
                                    [&](const Node& n) { return n.address == primary; });
    const auto replica = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) {
        return owner != nodes.end() && !n.primary && n.primaryId == owner->id;
    });
    if (replica == nodes.end()) {
        throw std::runtime_error(primary + " has no replica");
    }
    return replica->address;
}

RedisClusterAdmin::Move RedisClusterAdmin::Begin(unsigned slot) {
    const auto nodes = Nodes();
    const std::string owner = OwnerOf(slot);
    const auto source =
        std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.address == owner; });
    const auto target = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) {
        return n.primary && !n.failed && n.address != owner;
    });
    if (source == nodes.end() || target == nodes.end()) {
        throw std::runtime_error("no primary to move slot " + std::to_string(slot) + " to");
    }
    Move move{slot, *source, *target};
    const std::string number = std::to_string(slot);
    auto to = cluster_.LeaseNode(target->address);
    auto from = cluster_.LeaseNode(source->address);
    // The target must be importing before the source starts migrating: from then on the source
    // redirects clients with ASK for keys it no longer has, and the target has to be ready to take
    // them.
    EXPECT_EQ(Text(to.Command({"CLUSTER", "SETSLOT", number, "IMPORTING", source->id})), "OK");
    EXPECT_EQ(Text(from.Command({"CLUSTER", "SETSLOT", number, "MIGRATING", target->id})), "OK");
    return move;
}

// With a key, only that one moves and the slot can stay split between both nodes; with an empty
// key the whole slot is moved.
void RedisClusterAdmin::MoveKeys(const Move& move, const std::string& key) {
    auto from = cluster_.LeaseNode(move.source.address);
    const auto colon = move.target.address.rfind(':');
    auto migrate = [&](const std::string& name) {
        auto moved = from.Command({"MIGRATE", move.target.address.substr(0, colon),
                                   move.target.address.substr(colon + 1), name, "0", "5000"});
        // NOKEY means the key was gone before it could move, for example because it expired, so it
        // is no failure.
        EXPECT_TRUE(Text(moved) == "OK" || Text(moved) == "NOKEY") << Text(moved);
    };
    if (!key.empty()) {
        migrate(key);
        return;
    }
    // MIGRATE deletes what it has moved, so each listing shows only what is left: 250 keys take
    // rounds of 100, 100 and 50, and an empty fourth ends the loop.
    while (true) {
        auto keys = from.Command({"CLUSTER", "GETKEYSINSLOT", std::to_string(move.slot), "100"});
        if (!keys || keys->elements == 0) {
            return;
        }
        for (std::size_t i = 0; i < keys->elements; ++i) {
            migrate(std::string(keys->element[i]->str, keys->element[i]->len));
        }
    }
}

// Comes after MoveKeys because a source that still holds keys of the slot refuses to hand it over.
// Telling each live primary directly means none has to learn the new owner from the others.
void RedisClusterAdmin::Finish(const Move& move) {
    for (const auto& node : Nodes()) {
        if (node.primary && !node.failed) {
            auto lease = cluster_.LeaseNode(node.address);
            lease.Command(
                {"CLUSTER", "SETSLOT", std::to_string(move.slot), "NODE", move.target.id});
        }
    }
}

void RedisClusterAdmin::MoveSlot(unsigned slot) {
    const auto move = Begin(slot);
    MoveKeys(move);
    Finish(move);
}

}  // namespace truco::server
