/*
 * Keeps a row for each profile copy that has a place on a board, with a row key that sorts in the
 * board's order, so the first places come from a short range scan. Everything is in the row key,
 * the order as well as the copy's key; the row's value is just "true". Apply works out the rows of
 * the touched copies before and after a batch and writes only the difference. Top scans a board
 * and then reads the text of each copy found. BuildIfMissing writes the rows once for a table that
 * lacks them and leaves a mark.
 */
#include "store/LeaderboardIndex.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>

#include "store/TreeRows.h"

namespace truco::server {
namespace {

// Both numbers of an order key are written in 16 hex digits, so that the keys sort as bytes.
constexpr std::size_t kNumbersLength = 32;

// The fixed width makes byte order equal to number order: 9 ends in "09" and 16 in "10", both
// after leading zeros, whereas unpadded "10" would sort before "9".
std::string Hex64(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i) {
        hex[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return hex;
}

std::optional<std::int64_t> IntegerField(const nlohmann::json& copy, const std::string& name) {
    const auto found = copy.find(name);
    if (found == copy.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    // An unsigned number above the signed range would turn negative in the conversion, so it
    // counts as no integer at all.
    if (found->is_number_unsigned() &&
        found->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    return found->get<std::int64_t>();
}

NodePath BoardPath(const LeaderboardIndex::Board& board) {
    return NodePath{{"leaderboards", board.name}, true};
}

// Set once the boards' rows have been written for every copy.
const NodePath& KeptMark() {
    static const NodePath mark{{"leaderboards-kept"}, true};
    return mark;
}

// A path is a prefix of itself, and the root, having no keys, is a prefix of every path.
// TouchedCopies relies on both.
bool IsPrefixOf(const NodePath& shorter, const NodePath& longer) {
    return shorter.keys.size() <= longer.keys.size() &&
           std::equal(shorter.keys.begin(), shorter.keys.end(), longer.keys.begin());
}

}  // namespace

const std::vector<LeaderboardIndex::Board>& LeaderboardIndex::Boards() {
    // On the general board too the ties go by single-player games alone.
    static const std::vector<Board> boards = {
        {"general", "rankPoints", "gameSingle"},
        {"single", "winSingle", "gameSingle"},
        {"multi", "winMultiplayer", "gameMultiplayer"},
    };
    return boards;
}

// The pointer leads into the static list of boards, so it stays valid; an unknown name gives null.
const LeaderboardIndex::Board* LeaderboardIndex::Find(const std::string& name) {
    for (const auto& board : Boards()) {
        if (board.name == name) {
            return &board;
        }
    }
    return nullptr;
}

const NodePath& LeaderboardIndex::Copies() {
    static const NodePath copies{{"UsersTruco07032021"}, false};
    return copies;
}

std::optional<std::string> LeaderboardIndex::OrderKey(const Board& board,
                                                      const std::string& copyKey,
                                                      const nlohmann::json& copy) {
    if (!copy.is_object()) {
        return std::nullopt;
    }
    const auto score = IntegerField(copy, board.score);
    const auto tie = IntegerField(copy, board.tie);
    if (!score || !tie || *score <= 0) {
        return std::nullopt;
    }
    // Subtracting from the maximum puts high scores first: 10 gives a number ending in f5 and 9
    // one ending in f6. The score is above 0 here, so the subtraction cannot overflow.
    const auto descending =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() - *score);
    // Flipping the top bit lets signed numbers sort as unsigned ones: -1 becomes 7fff... and 0
    // becomes 8000..., so -1 still comes first.
    const auto ascending = static_cast<std::uint64_t>(*tie) ^ (std::uint64_t{1} << 63);
    return Hex64(descending) + Hex64(ascending) + copyKey;
}

std::string LeaderboardIndex::CopyKeyOf(const std::string& orderKey) {
    return orderKey.size() > kNumbersLength ? orderKey.substr(kNumbersLength) : std::string();
}

// Works from what the rows hold at the moment of the call, which is why Apply calls it on both
// sides of the batch. An absent copy gives no rows, and neither does text that fails to parse, as
// parse is told not to throw and OrderKey turns down anything but an object.
std::vector<std::string> LeaderboardIndex::RowsOf(RowTable& rows, const std::string& copyKey) {
    const auto text = TreeRows::Read(rows, Copies().Child(copyKey));
    if (!text) {
        return {};
    }
    const auto copy = nlohmann::json::parse(*text, nullptr, false);
    std::vector<std::string> keys;
    for (const auto& board : Boards()) {
        if (auto order = OrderKey(board, copyKey, copy)) {
            keys.push_back(TreeRows::RowKey(BoardPath(board).Child(*order)));
        }
    }
    return keys;
}

std::vector<std::string> LeaderboardIndex::TouchedCopies(RowTable& rows, const WriteBatch& batch) {
    std::set<std::string> touched;
    const NodePath& copies = Copies();
    for (const auto& write : batch.writes) {
        if (write.path.internal) {
            continue;
        }
        if (write.path.keys.size() > copies.keys.size() && IsPrefixOf(copies, write.path)) {
            // The key right below the copies' node is the copy's, however deep the write goes: a
            // write to one field of copy abc yields abc. The set drops repeats when a batch writes
            // several fields.
            touched.insert(write.path.keys[copies.keys.size()]);
        } else if (IsPrefixOf(write.path, copies)) {
            // The write replaces every copy at once.
            for (auto& key : TreeRows::ChildKeys(rows, copies)) {
                touched.insert(std::move(key));
            }
        }
    }
    return {touched.begin(), touched.end()};
}

CommitResult LeaderboardIndex::Apply(RowTable& rows, const WriteBatch& batch) {
    auto touched = TouchedCopies(rows, batch);
    std::map<std::string, std::vector<std::string>> before;
    for (const auto& key : touched) {
        // The old rows must be worked out before the batch is applied, since the scores they were
        // built from may be gone afterwards.
        before[key] = RowsOf(rows, key);
    }
    CommitResult result = TreeRows::Apply(rows, batch);
    if (!result.applied) {
        return result;
    }
    // A batch that replaces all copies can create some that were not there on the first pass. With
    // a and b stored and a and c written, the first pass finds a and b and this one adds c with no
    // old rows; try_emplace leaves the old rows of a alone.
    for (auto& key : TouchedCopies(rows, batch)) {
        before.try_emplace(std::move(key));
    }
    const std::string value = "true";
    for (const auto& [key, oldRows] : before) {
        const auto newRows = RowsOf(rows, key);
        // A row in both lists is left as it is, so a change that moves neither score nor tie
        // writes nothing to the boards.
        for (const auto& row : oldRows) {
            if (std::find(newRows.begin(), newRows.end(), row) == newRows.end()) {
                rows.Erase(row);
            }
        }
        for (const auto& row : newRows) {
            if (std::find(oldRows.begin(), oldRows.end(), row) == oldRows.end()) {
                rows.Put(row, value);
            }
        }
    }
    return result;
}

std::vector<BoardEntry> LeaderboardIndex::Top(RowTable& rows, const Board& board,
                                              std::size_t limit) {
    // The entries of a board follow its own row key and a byte 1, so the same key with a byte 2 is
    // the excluded end of the range.
    const std::string prefix = TreeRows::RowKey(BoardPath(board)) + '\x01';
    std::string end = prefix;
    end.back() = '\x02';
    std::vector<std::string> orderKeys;
    // The visitor stores an entry before it looks at the limit, so a limit of 0 has to be kept out
    // here or one place would come back.
    if (limit > 0) {
        rows.Scan(prefix, end, [&](const std::string& rowKey, const std::string&) {
            orderKeys.push_back(rowKey.substr(prefix.size()));
            return orderKeys.size() < limit;
        });
    }
    std::vector<BoardEntry> top;
    for (const auto& order : orderKeys) {
        const std::string key = CopyKeyOf(order);
        // An entry whose copy cannot be read is left out, so the answer may be shorter than the
        // limit.
        if (auto copy = TreeRows::Read(rows, Copies().Child(key))) {
            top.push_back({key, std::move(*copy)});
        }
    }
    return top;
}

void LeaderboardIndex::BuildIfMissing(RowTable& rows) {
    const std::string mark = TreeRows::RowKey(KeptMark());
    if (rows.Get(mark)) {
        return;
    }
    // Old entries go first: writing the current rows would not remove one made from an earlier
    // score.
    for (const auto& board : Boards()) {
        const std::string prefix = TreeRows::RowKey(BoardPath(board));
        rows.EraseRange(prefix + '\x01', prefix + '\x02');
    }
    for (const auto& key : TreeRows::ChildKeys(rows, Copies())) {
        for (const auto& row : RowsOf(rows, key)) {
            rows.Put(row, "true");
        }
    }
    // Written last, so that the mark stands only after the rows of all copies have been written.
    rows.Put(mark, "true");
}

}  // namespace truco::server
