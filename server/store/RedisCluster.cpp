/*
 * Sends each Redis command to the cluster node that owns the key's slot, and tries again through
 * redirections and failovers until time runs out. Command hashes the key, finds the owner in the
 * slot map and borrows a connection as a Lease; RefreshSlots reads the map again when it proves
 * stale. A Lease has its connection to itself and hands it back to the pool when destroyed, unless
 * the connection broke. poolMutex_ guards the idle connections and slotsMutex_ the slot map with
 * the known nodes; neither is held while a command waits for its reply.
 */
#include "store/RedisCluster.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "store/StoreDeadline.h"

namespace truco::server {
namespace {

// The CRC16 the cluster hashes keys with (XMODEM).
std::uint16_t Crc16(const char* data, std::size_t length) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(data[i]) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
        }
    }
    return crc;
}

// Matches only at the start of the error text. A null reply is not an error here, so callers test
// for a lost connection themselves.
bool IsError(const redisReply* reply, const char* prefix) {
    if (reply == nullptr || reply->type != REDIS_REPLY_ERROR) {
        return false;
    }
    const std::string text(reply->str, reply->len);
    return text.rfind(prefix, 0) == 0;
}

// "MOVED 3999 127.0.0.1:6381": the node after the slot.
std::string RedirectTarget(const redisReply* reply) {
    const std::string text(reply->str, reply->len);
    // Without a space rfind gives npos, and adding 1 wraps to 0, so the whole text is returned.
    return text.substr(text.rfind(' ') + 1);
}

using std::chrono::milliseconds;

// A redirection is followed at once a few times; a slot that keeps redirecting, like one without
// a primary, is tried again after pauses that double up to a tenth of a second.
constexpr int kImmediateRedirections = 4;

// Gives 5, 10, 20, 40 and 80 ms for attempts 0 to 4, then 100. Capping the shift at 5 keeps it
// from overflowing on later attempts.
milliseconds Backoff(int attempt) {
    return std::min(milliseconds(5 << std::min(attempt, 5)), milliseconds(100));
}

// Splits into whole seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
timeval TimevalOf(milliseconds timeout) {
    return timeval{static_cast<time_t>(timeout.count() / 1000),
                   static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
}

}  // namespace

void RedisReplyDeleter::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

RedisCluster::Lease::Lease(RedisCluster& cluster, std::string node, redisContext* context)
    : cluster_(cluster), node_(std::move(node)), context_(context) {}

RedisCluster::Lease::Lease(Lease&& other) noexcept
    : cluster_(other.cluster_),
      node_(std::move(other.node_)),
      context_(other.context_),
      clipped_(other.clipped_) {
    // Leaves the moved-from lease empty, so its destructor does nothing and the connection is
    // returned only once.
    other.context_ = nullptr;
}

RedisCluster::Lease::~Lease() {
    if (context_ == nullptr) {
        return;
    }
    // LeaseNode expects pooled connections to carry the full timeout, so a shortened one is reset
    // before it goes back, or closed if that fails.
    if (clipped_) {
        const timeval tv = TimevalOf(cluster_.options_.timeout);
        if (redisSetTimeout(context_, tv) != REDIS_OK) {
            redisFree(context_);
            return;
        }
    }
    cluster_.GiveBack(node_, context_);
}

RedisReply RedisCluster::Lease::Command(const std::vector<std::string>& args) {
    // A lease without a connection answers null, just like a broken one, so callers need a single
    // test for both.
    if (context_ == nullptr) {
        return nullptr;
    }
    // Passing lengths beside the pointers lets arguments hold any bytes, zeros included. The
    // pointers lead into `args`, which outlives the call.
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (reply == nullptr) {
        // The connection is left in an unknown state: it is not lent again.
        redisFree(context_);
        // Keeps the destructor from pooling a connection that has just been freed.
        context_ = nullptr;
    }
    return RedisReply(reply);
}

RedisCluster::RedisCluster(Options options) : options_(std::move(options)) {
    // Must come before RefreshSlots, which takes the nodes it asks from this list. If none
    // answers, the slot map stays empty and NodeOf falls back on the first seed.
    known_ = options_.seeds;
    RefreshSlots();
}

// Frees only idle connections; every Lease must be gone by now, since it refers back to this
// object.
RedisCluster::~RedisCluster() {
    for (auto& [node, contexts] : pool_) {
        for (auto* context : contexts) {
            redisFree(context);
        }
    }
}

unsigned RedisCluster::Slot(const std::string& key) {
    // Only the part between the first '{' and the next '}' is hashed, when it is not empty.
    const auto open = key.find('{');
    // Keys that share such a part land in one slot: "{abc}:1" and "{abc}:2" both hash just "abc",
    // while "{}x" is hashed whole. The mask by 16383 is the remainder by 16384, the number of
    // slots.
    if (open != std::string::npos) {
        const auto close = key.find('}', open + 1);
        if (close != std::string::npos && close > open + 1) {
            return Crc16(key.data() + open + 1, close - open - 1) & 16383;
        }
    }
    return Crc16(key.data(), key.size()) & 16383;
}

milliseconds RedisCluster::CallTimeout() const {
    // Rounding up turns 0.3 ms into 1 ms, and the clamp does the same for a deadline already past.
    // The configured timeout must be at least 1 ms, as clamp needs its bounds in order.
    const auto left = std::chrono::ceil<milliseconds>(StoreDeadline::Left(options_.timeout));
    // A zero timeout would mean none at all.
    return std::clamp(left, milliseconds(1), options_.timeout);
}

redisContext* RedisCluster::Connect(const std::string& node, milliseconds timeout) {
    // The last colon separates the port, so a host that contains colons itself stays whole.
    const auto colon = node.rfind(':');
    if (colon == std::string::npos) {
        return nullptr;
    }
    const timeval tv = TimevalOf(timeout);
    redisContext* context = redisConnectWithTimeout(node.substr(0, colon).c_str(),
                                                    std::stoi(node.substr(colon + 1)), tv);
    if (context == nullptr) {
        return nullptr;
    }
    // hiredis can return a context that failed to connect, and it still has to be freed. The
    // second timeout bounds the commands sent later, not the connecting.
    if (context->err != 0 || redisSetTimeout(context, tv) != REDIS_OK) {
        redisFree(context);
        return nullptr;
    }
    return context;
}

void RedisCluster::GiveBack(const std::string& node, redisContext* context) {
    std::lock_guard lock(poolMutex_);
    auto& contexts = pool_[node];
    // At most 64 idle connections are kept for a node; further ones are closed.
    if (contexts.size() < 64) {
        contexts.push_back(context);
        return;
    }
    redisFree(context);
}

RedisCluster::Lease RedisCluster::LeaseNode(const std::string& node) {
    const milliseconds timeout = CallTimeout();
    redisContext* context = nullptr;
    {
        // The lock covers only the taking out, so a slow connect below does not hold up other
        // threads.
        std::lock_guard lock(poolMutex_);
        auto& contexts = pool_[node];
        if (!contexts.empty()) {
            context = contexts.back();
            contexts.pop_back();
        }
    }
    if (context == nullptr) {
        context = Connect(node, timeout);
    } else if (timeout < options_.timeout &&
               redisSetTimeout(context, TimevalOf(timeout)) != REDIS_OK) {
        redisFree(context);
        context = nullptr;
    }
    Lease lease(*this, node, context);
    lease.clipped_ = timeout < options_.timeout;
    return lease;
}

// Returns a copy, because the map may be replaced once the lock is gone. For a slot with no owner
// any known node will do to start with, as it can answer with a redirection. With no node known
// the name is empty and Connect refuses it.
std::string RedisCluster::NodeOf(unsigned slot) {
    std::shared_lock lock(slotsMutex_);
    if (!slots_[slot].empty()) {
        return slots_[slot];
    }
    return known_.empty() ? std::string() : known_.front();
}

RedisCluster::Lease RedisCluster::LeaseFor(unsigned slot) {
    return LeaseNode(NodeOf(slot));
}

void RedisCluster::RefreshSlots() {
    std::vector<std::string> candidates;
    {
        std::shared_lock lock(slotsMutex_);
        // Copied so that the nodes can be asked without the lock. The first usable answer ends the
        // search; if there is none, the old map stays.
        candidates = known_;
    }
    for (const auto& node : candidates) {
        auto lease = LeaseNode(node);
        auto reply = lease.Command({"CLUSTER", "SLOTS"});
        if (!reply || reply->type != REDIS_REPLY_ARRAY) {
            continue;
        }
        std::array<std::string, 16384> slots;
        std::vector<std::string> nodes;
        for (std::size_t i = 0; i < reply->elements; ++i) {
            const redisReply* range = reply->element[i];
            if (range->type != REDIS_REPLY_ARRAY || range->elements < 3) {
                continue;
            }
            // Elements 0 and 1 are the ends of the slot range, 2 is the primary and the rest are
            // replicas. Replicas are remembered too, so that they can be asked for the map when a
            // primary is down.
            for (std::size_t n = 2; n < range->elements; ++n) {
                const redisReply* entry = range->element[n];
                if (entry->type == REDIS_REPLY_ARRAY && entry->elements >= 2) {
                    nodes.push_back(std::string(entry->element[0]->str, entry->element[0]->len) +
                                    ":" + std::to_string(entry->element[1]->integer));
                }
            }
            const redisReply* primary = range->element[2];
            if (primary->type != REDIS_REPLY_ARRAY || primary->elements < 2) {
                continue;
            }
            const std::string owner(
                std::string(primary->element[0]->str, primary->element[0]->len) + ":" +
                std::to_string(primary->element[1]->integer));
            // Both ends belong to the range: 0 to 5460 fills 5461 slots. The second test keeps the
            // index inside the array.
            for (long long slot = range->element[0]->integer;
                 slot <= range->element[1]->integer && slot < 16384; ++slot) {
                slots[static_cast<std::size_t>(slot)] = owner;
            }
        }
        std::unique_lock lock(slotsMutex_);
        slots_ = std::move(slots);
        // The seeds stay on the list, after the nodes just learned, as a way back in if those stop
        // answering.
        for (const auto& seed : options_.seeds) {
            nodes.push_back(seed);
        }
        known_ = std::move(nodes);
        return;
    }
}

RedisReply RedisCluster::Command(const std::string& key, const std::vector<std::string>& args) {
    return Command(key, args, nullptr);
}

// `then` runs on the connection that gave the reply, before it returns to the pool. Error replies
// other than the four handled here also count as answers and go to the caller. After a lost
// connection the command is sent again, so it may run more than once.
RedisReply RedisCluster::Command(const std::string& key, const std::vector<std::string>& args,
                                 const std::function<void(Lease&)>& then) {
    const StoreDeadline deadline = StoreDeadline::Within(options_.failoverWait);
    const unsigned slot = Slot(key);
    std::string node = NodeOf(slot);
    bool asking = false;
    for (int attempt = 0;; ++attempt) {
        bool redirected = false;
        {
            auto lease = LeaseNode(node);
            // ASKING holds only for the next command on the same connection, so both go through
            // one lease with nothing in between.
            if (asking) {
                auto ok = lease.Command({"ASKING"});
                asking = false;
            }
            auto reply = lease.Command(args);
            if (reply && IsError(reply.get(), "MOVED")) {
                // MOVED means the slot has a new owner, so the map is read again, yet the next try
                // goes to the node named in the reply, even if the refresh failed. ASK concerns
                // this one command while the slot is being moved, so the map is left alone.
                node = RedirectTarget(reply.get());
                RefreshSlots();
                redirected = true;
            } else if (reply && IsError(reply.get(), "ASK")) {
                node = RedirectTarget(reply.get());
                asking = true;
                redirected = true;
            } else if (reply && !IsError(reply.get(), "TRYAGAIN") &&
                       !IsError(reply.get(), "CLUSTERDOWN")) {
                if (then) {
                    then(lease);
                }
                return reply;
            }
        }
        // Attempts 0 to 3 follow a redirection at once; the next one waits 80 ms first. The lease
        // has ended by here, so no connection is held during the pause.
        if (redirected && attempt < kImmediateRedirections) {
            continue;
        }
        if (!StoreDeadline::Pause(Backoff(attempt))) {
            break;
        }
        if (!redirected) {
            // The node is gone, its replica is taking over, or the slot is between owners: the
            // map is read again after the pause.
            RefreshSlots();
            node = NodeOf(slot);
        }
    }
    throw std::runtime_error("the Redis cluster does not answer for slot " + std::to_string(slot));
}

}  // namespace truco::server
