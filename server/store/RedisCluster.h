#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct redisContext;
struct redisReply;

namespace truco::server {

// One reply of a node, owned.
struct RedisReplyDeleter {
    void operator()(redisReply* reply) const;
};
using RedisReply = std::unique_ptr<redisReply, RedisReplyDeleter>;

// Talks to a Redis Cluster: finds the node that serves a key's slot from the cluster's slot
// map, follows MOVED (the slot has a new owner: the map is read again) and ASK (the slot is
// being moved: the one command goes to the target), and keeps a few connections per node.
// While a slot has no primary that answers (a replica is taking over a lost one) a command
// keeps trying, reading the map again between pauses that grow, until the deadline in force
// (see StoreDeadline); no call to a node outlasts that deadline either.
class RedisCluster {
  public:
    struct Options {
        // "host:port" of any nodes of the cluster; the rest are learnt from the slot map.
        std::vector<std::string> seeds;
        std::chrono::milliseconds timeout{2000};
        // How long a command keeps trying when no deadline is in force. A replica takes a lost
        // primary's place about a node timeout and a second or two after it went.
        std::chrono::milliseconds failoverWait{6000};
    };

    // A connection to one node, lent for a series of commands that must share it (WATCH and
    // MULTI); back to the pool when dropped, unless it broke.
    class Lease {
      public:
        Lease(RedisCluster& cluster, std::string node, redisContext* context);
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        // Sends one command; nothing when the connection broke (it is then dropped).
        RedisReply Command(const std::vector<std::string>& args);
        const std::string& Node() const { return node_; }

      private:
        friend class RedisCluster;

        RedisCluster& cluster_;
        std::string node_;
        redisContext* context_;
        // The connection's timeout was cut short for a deadline: restored before it goes back.
        bool clipped_ = false;
    };

    explicit RedisCluster(Options options);
    ~RedisCluster();
    RedisCluster(const RedisCluster&) = delete;
    RedisCluster& operator=(const RedisCluster&) = delete;

    static unsigned Slot(const std::string& key);

    // Runs one command on the node of the key's slot, following redirections; throws when the
    // cluster cannot be reached or keeps redirecting.
    RedisReply Command(const std::string& key, const std::vector<std::string>& args);
    // The same, then `then` on the connection that answered, before it serves anything else
    // (a WAIT counts the replicas that have its own connection's writes).
    RedisReply Command(const std::string& key, const std::vector<std::string>& args,
                       const std::function<void(Lease&)>& then);
    // A connection to the node that serves the slot now.
    Lease LeaseFor(unsigned slot);
    Lease LeaseNode(const std::string& node);
    // Reads the slot map again from any node that answers.
    void RefreshSlots();

  private:
    // The time a call to a node may take now: the timeout, or less when a deadline is near.
    std::chrono::milliseconds CallTimeout() const;
    redisContext* Connect(const std::string& node, std::chrono::milliseconds timeout);
    void GiveBack(const std::string& node, redisContext* context);
    std::string NodeOf(unsigned slot);

    Options options_;
    std::shared_mutex slotsMutex_;
    std::array<std::string, 16384> slots_;
    std::vector<std::string> known_;
    std::mutex poolMutex_;
    std::unordered_map<std::string, std::vector<redisContext*>> pool_;
};

}  // namespace truco::server
