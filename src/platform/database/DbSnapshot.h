#pragma once

#include <string>
#include <utility>
#include <vector>

namespace truco {

// What a read of one node gave: whether it exists, its subtree as compact JSON text, and its
// version (opaque, for a conditional write). Children are listed in key order.
class DbSnapshot {
  public:
    DbSnapshot() = default;
    DbSnapshot(std::string key, std::string rawJson, std::string version);

    // The last segment of the path that was read ("" for the root).
    const std::string& Key() const { return key_; }
    // False when nothing is stored at the path (the raw text is then "null").
    bool Exists() const { return rawJson_ != "null"; }
    // The subtree as compact JSON: an array written is read back as the same array text.
    const std::string& GetRawJsonValue() const { return rawJson_; }
    // A string node's text without quotes; any other node's JSON text ("" when absent).
    std::string Value() const;
    // The direct children in key order, each as its own snapshot; none for a leaf.
    std::vector<DbSnapshot> Children() const;
    std::size_t ChildrenCount() const;
    // The version a conditional write compares against; "0" for a node that does not exist.
    const std::string& Version() const { return version_; }

  private:
    std::string key_;
    std::string rawJson_ = "null";
    std::string version_ = "0";
};

}  // namespace truco
