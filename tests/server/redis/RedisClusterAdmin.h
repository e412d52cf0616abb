#pragma once

#include <string>
#include <vector>

#include "store/RedisCluster.h"

namespace truco::server {

// The operator's side of a test cluster: which node is which, and slots moved from one primary
// to another in the steps a resharding takes, so that a test can stop between them.
class RedisClusterAdmin {
  public:
    struct Node {
        std::string id;
        std::string address;
        bool primary = false;
        bool failed = false;
        // A replica's primary's id.
        std::string primaryId;
    };
    // One slot on its way from its primary to another.
    struct Move {
        unsigned slot = 0;
        Node source;
        Node target;
    };

    explicit RedisClusterAdmin(std::vector<std::string> nodes);

    // Every node as a live node of the cluster sees them.
    std::vector<Node> Nodes();
    // The address of the primary that serves the slot now.
    std::string OwnerOf(unsigned slot);
    // The address of the primary's replica.
    std::string ReplicaOf(const std::string& primary);

    // Marks the slot as leaving its primary for another one.
    Move Begin(unsigned slot);
    // Moves the slot's keys (only `key` when given) to the target.
    void MoveKeys(const Move& move, const std::string& key = {});
    // Gives the slot to the target on every primary.
    void Finish(const Move& move);
    void MoveSlot(unsigned slot);

  private:
    RedisCluster::Lease AnyLiveNode();

    std::vector<std::string> seeds_;
    RedisCluster cluster_;
};

}  // namespace truco::server
